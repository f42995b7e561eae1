// Diagnostic batches: lines kept while a batch is open go out whole, in
// order, when it ends or when the process quits for want of memory; dropping
// a list writes its "Dropping" lines in a few writes, not one per function.
#include "diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "call_graph_reader.h"
#include "function_list.h"
#include "tree_dump.h"

namespace {

TEST(DiagnosticBatch, KeepsLinesUntilTheOutermostBatchEnds) {
  DiagnosticCapture capture;
  Diagnostic("before\n");
  {
    DiagnosticBatch outer;
    Diagnostic("Dropping %s\n", "a");
    {
      DiagnosticBatch inner;
      Diagnostic("Dropping %s\n", "b");
    }
    EXPECT_EQ(capture.Text(), "before\n");
    Diagnostic("Dropping %s\n", std::string(100000, 'c').c_str());  // more than one piece
  }
  Diagnostic("after\n");
  EXPECT_EQ(capture.Text(),
            "before\nDropping a\nDropping b\nDropping " + std::string(100000, 'c') + "\nafter\n");
}

// Notes ("Dropping ...") can be turned off; what went wrong is written still,
// in its place among the notes.
TEST(DiagnosticNotes, AreWrittenUnlessTurnedOff) {
  DiagnosticCapture capture;
  DiagnosticNote("Dropping %s\n", "a");
  SetDiagnosticNotes(false);
  {
    DiagnosticBatch batch;
    DiagnosticNote("Dropping %s\n", "b");
    Diagnostic("cannot open x\n");
  }
  CallGraph none = ReadCallGraphText("                0.00    0.00       1/1           f [2]\n");
  SetDiagnosticNotes(true);
  DiagnosticNote("Dropping %s\n", "c");
  EXPECT_EQ(capture.Text(), "Dropping a\ncannot open x\nDropping c\n");
}

TEST(DiagnosticBatchDeathTest, QuittingWritesTheBatchFirst) {
  EXPECT_EXIT(
      {
        SetDiagnosticStream(stderr);
        DiagnosticBatch batch;
        Diagnostic("Dropping a\n");
        QuitOutOfMemory("Error: out of memory\n");
      },
      ::testing::ExitedWithCode(1), "^Dropping a\nError: out of memory\nQuitting...\n$");
}

#ifdef __GLIBC__
// A stream without a buffer of its own that counts the writes it receives,
// as the unbuffered standard output of calltree.exe does.
struct CountingStream {
  std::string text;
  int writes = 0;
};

ssize_t CountWrite(void* cookie, const char* data, size_t size) {
  auto* stream = static_cast<CountingStream*>(cookie);
  stream->text.append(data, size);
  ++stream->writes;
  return static_cast<ssize_t>(size);
}

TEST(DiagnosticBatch, DroppingAListWritesItsLinesInAFewWrites) {
  FunctionElement* first = nullptr;
  FunctionElement* last = nullptr;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    FunctionElement* element = NewFunctionElement();
    element->name = "function_" + std::to_string(i);
    expected += "Dropping " + element->name + "\n";
    (last ? last->next : first) = element;
    element->prev = last;
    last = element;
  }
  CountingStream counted;
  cookie_io_functions_t functions = {};
  functions.write = CountWrite;
  std::FILE* stream = fopencookie(&counted, "w", functions);
  ASSERT_NE(stream, nullptr);
  std::setvbuf(stream, nullptr, _IONBF, 0);
  SetDiagnosticStream(stream);

  DropFunctionList(first);

  SetDiagnosticStream(nullptr);
  std::fclose(stream);
  EXPECT_EQ(counted.text, expected);
  // About 100 KB of lines: two pieces, where one write per line makes 5,000.
  EXPECT_LE(counted.writes, 3);
}
#endif

}  // namespace
