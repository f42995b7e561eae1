#include "command_line.h"

#include <cstdio>
#include <cstdlib>

#include "open_report.h"
#include "unicode_names.h"

// The runtime of a GUI program builds __argc/__argv just as it does for main;
// the names are taken again from the wide command line, so that a report
// named outside the ANSI code page arrives whole.
std::string GetArgument(int position) {
  const std::vector<std::string> arguments = Utf8Arguments(__argc, __argv, true);
  if (position < 0 || static_cast<std::size_t>(position) >= arguments.size()) return {};
  return arguments[static_cast<std::size_t>(position)];
}

bool FileExists(const char* path) {
  std::string reason;
  std::FILE* file = OpenReport(path, &reason);
  if (file == nullptr) return reason != kNoSuchFileReason;
  std::fclose(file);
  return true;
}
