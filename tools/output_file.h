// Writing a result to a named file without ever leaving a half-written one
// under that name: the text goes to a new temporary file beside it, which
// replaces the file only once it is written and closed whole.
#pragma once

#include <cstdio>
#include <string>

struct OutputFile {
  std::FILE* stream = nullptr;  // the temporary file, open for writing in binary mode
  std::string temporary;        // its name (UTF-8)
  std::string path;             // the name it takes on success (UTF-8)
};

// Creates a temporary file beside `path` (a name in UTF-8): a new file that
// did not exist before. false when none can be made.
bool OpenOutputFile(const std::string& path, OutputFile& file);

// Closes the temporary file and, when `keep` and the close succeeds, moves it
// over `path`, replacing any file there; otherwise removes it. false when the
// result did not reach `path`.
bool CloseOutputFile(OutputFile& file, bool keep);
