// calltree-print's two outputs, on the worked report and on names that JSON
// must escape.
#include "call_tree_format.h"

#include <gtest/gtest.h>

#include <string>

#include "call_graph_reader.h"
#include "json_text.h"
#include "tree_dump.h"

namespace {

// Parses small gprof reports and compares both printed forms, text and JSON, byte for byte, then
// tries the JSON string escaper on single names. Format does the reading and feeds one parsed list
// to both writers, so the two forms are checked against the same data. This report serves both
// format tests and packs in the odd cases: a root without a call count, a callee (printf) without
// an entry of its own, a function that calls itself and one without arcs. A change to it changes
// both expected outputs.
constexpr const char* kReport = R"(                                                 <spontaneous>
[1]    100.0    0.00    0.01                 main [1]
                0.00    0.00       1/1           foo [2]
                0.00    0.00       2/2           bar [3]
-----------------------------------------------
                0.00    0.00       1/1           main [1]
[2]      0.0    0.00    0.00       1         foo [2]
-----------------------------------------------
                0.00    0.00       2/2           main [1]
[3]      0.0    0.00    0.00       2         bar [3]
                0.00    0.00       5/5           printf [9]
                              14             bar [3]
-----------------------------------------------
[4]      0.0    0.00    0.00       1         unused [4]
)";

struct Formatted {
  std::string text;
  std::string json;
};

// The capture is declared before the list and so is destroyed after it: lines written while
// reading or while the list is freed stay out of the test's output. Both strings are complete
// before the list goes away.
Formatted Format(std::string_view report) {
  DiagnosticCapture capture;
  ListPtr list(ReadCallGraphText(report));
  return {FormatCallTreeText(list.get()), FormatCallTreeJson(list.get())};
}

// An entry's total comes from its primary line, so main, which has no count there, gets 0. printf
// has no entry and appears under "names" alone, its 5 taken from the total in "5/5". Names stand
// in order of first mention, which puts index 9 before 4.
TEST(CallTreeFormat, JsonHasTheDocumentedShape) {
  EXPECT_EQ(
      Format(kReport).json,
      R"({"functions":[)"
      R"({"index":1,"name":"main","total_calls":0,"parents":[],"children":[)"
      R"({"index":2,"name":"foo","calls":1},{"index":3,"name":"bar","calls":2}]},)"
      R"({"index":2,"name":"foo","total_calls":1,"parents":[{"index":1,"name":"main","calls":1}],"children":[]},)"
      R"({"index":3,"name":"bar","total_calls":2,"parents":[{"index":1,"name":"main","calls":2}],)"
      R"("children":[{"index":9,"name":"printf","calls":5},{"index":3,"name":"bar","calls":14}]},)"
      R"({"index":4,"name":"unused","total_calls":1,"parents":[],"children":[]}],)"
      R"("names":[{"index":1,"name":"main","total_calls":0},{"index":2,"name":"foo","total_calls":1},)"
      R"({"index":3,"name":"bar","total_calls":2},{"index":9,"name":"printf","total_calls":5},)"
      R"({"index":4,"name":"unused","total_calls":1}]})"
      "\n");
  // Without functions both arrays are still there, so a JSON parser accepts the output of an empty
  // report.
  EXPECT_EQ(Format("").json, "{\"functions\":[],\"names\":[]}\n");
}

// Calls are right-aligned in ten columns, and "/total" or blanks fill the next twelve, so names
// line up. For a cycle's "300+44850" the total shown is 300, the part before the plus.
TEST(CallTreeFormat, TextListsCallersAndCalleesAsGprofCountsThem) {
  // Arcs read "calls/total" with the total of the function called; calls of
  // a function to itself have none. Functions without arcs are left out.
  EXPECT_EQ(Format(kReport).text, R"(main [1]  total calls 0
  called by: none
  calls:
         1/1          foo [2]
         2/2          bar [3]

foo [2]  total calls 1
  called by:
         1/1          main [1]
  calls: none

bar [3]  total calls 2
  called by:
         2/2          main [1]
  calls:
         5/5          printf [9]
        14            bar [3]
)");
  EXPECT_EQ(Format("").text, "");

  // Nor do calls within a cycle; an unknown total (0) is left out too.
  EXPECT_EQ(Format(R"([3]     25.0    0.01    0.00     300+44850   <cycle 1 as a whole> [3]
                0.01    0.00   22500             is_odd <cycle 1> [5]
-----------------------------------------------
                               22500             is_even <cycle 1> [6]
[5]     25.0    0.01    0.00   22500         is_odd <cycle 1> [5]
                0.00    0.00       1/1           exit [7]
                0.00    0.00       2/0           abort [8]
)")
                .text,
            R"(<cycle 1 as a whole> [3]  total calls 300
  called by: none
  calls:
     22500            is_odd <cycle 1> [5]

is_odd <cycle 1> [5]  total calls 22500
  called by:
     22500            is_even <cycle 1> [6]
  calls:
         1/1          exit [7]
         2            abort [8]
)");
}

TEST(CallTreeFormat, JsonStringsAreEscapedAndValidUtf8) {
  struct Case {
    // A view with a length, because one case starts with a NUL byte that would end a C string.
    std::string_view bytes;
    const char* json;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string_view("\0\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"caf\xe9", R"("caf\ufffd")"},                          // Latin-1
      {"\x80\xbf", R"("\ufffd\ufffd")"},                      // lone continuation bytes
      {"\xc3", R"("\ufffd")"},                                // cut short at the end
      {"\xc3(", R"("\ufffd(")"},                              // cut short by another byte
      {"\xc0\xaf", R"("\ufffd\ufffd")"},                      // overlong "/"
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},            // a surrogate
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    // The escaper appends, so each case needs a fresh string.
    std::string out;
    AppendJsonString(out, c.bytes);
    EXPECT_EQ(out, c.json);
  }
}

}  // namespace
