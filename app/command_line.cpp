#include "command_line.h"

#include <cstdio>
#include <cstdlib>

#include "open_report.h"
#include "unicode_names.h"

// The runtime of a GUI program builds __argc/__argv just as it does for main;
// the names are taken again from the wide command line, so that a report
// named outside the ANSI code page arrives whole.
std::vector<std::string> ProgramArguments() {
  std::vector<std::string> arguments = Utf8Arguments(__argc, __argv, true);
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

StartUpRequest ReadStartUpArguments(const std::vector<std::string>& arguments) {
  StartUpRequest request;
  std::size_t used = 0;
  if (!arguments.empty() && arguments[0] == "--base") {
    // --base BASE REPORT, REPORT included.
    if (arguments.size() < 3) {
      request.usage = true;
      return request;
    }
    request.compare = true;
    request.base_path = arguments[1];
    request.path = arguments[2];
    used = 3;
  } else if (!arguments.empty()) {
    request.path = arguments[0];
    used = 1;
  }
  // A second report (a wildcard that matched two files, say) would be left
  // unread without a word.
  if (arguments.size() > used) {
    request = StartUpRequest{};
    request.usage = true;
    request.unexpected = arguments[used];
  }
  return request;
}

bool FileExists(const char* path) {
  std::string reason;
  std::FILE* file = OpenReport(path, &reason);
  if (file == nullptr) return reason != kNoSuchFileReason;
  std::fclose(file);
  return true;
}
