// A stand-in for gprof.exe in the Run tests, also used under other names as
// a program to profile (and as a decoy that must not run): it writes a fixed
// call-graph report to its standard output (named sleeper.exe, it never
// ends instead) and, when CALLTREE_COMMAND_LOG
// names a file, appends how it was started:
//
//   program: <its own file name>
//   command line: <the command line as received>
//   argument: <each argument after the program name, as the runtime splits it>
//   <a blank line>
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// A small report in gprof's call-graph layout, with names that no real
// program of the tests has, so a test can tell which gprof wrote prof.log.
const char kReport[] =
    "\t\t\tCall graph\n"
    "\n"
    "\n"
    "granularity: each sample hit covers 4 byte(s) no time propagated\n"
    "\n"
    "index % time    self  children    called     name\n"
    "                                                 <spontaneous>\n"
    "[1]      0.0    0.00    0.00                 stand_in_main [1]\n"
    "                0.00    0.00       4/4           stand_in_parse [2]\n"
    "                0.00    0.00       9/12          stand_in_emit [3]\n"
    "-----------------------------------------------\n"
    "                0.00    0.00       4/4           stand_in_main [1]\n"
    "[2]      0.0    0.00    0.00       4         stand_in_parse [2]\n"
    "                0.00    0.00       3/12          stand_in_emit [3]\n"
    "-----------------------------------------------\n"
    "                0.00    0.00       3/12          stand_in_parse [2]\n"
    "                0.00    0.00       9/12          stand_in_main [1]\n"
    "[3]      0.0    0.00    0.00      12         stand_in_emit [3]\n"
    "-----------------------------------------------\n"
    "\n"
    "Index by function name\n"
    "\n"
    "   [3] stand_in_emit          [1] stand_in_main          [2] stand_in_parse\n";

std::string Ansi(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.pop_back();
  return out;
}

void RecordCommandLine() {
  char log_path[MAX_PATH];
  const DWORD size = GetEnvironmentVariableA("CALLTREE_COMMAND_LOG", log_path, MAX_PATH);
  if (size == 0 || size >= MAX_PATH) return;

  char module[MAX_PATH];
  const DWORD module_size = GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string name(module, module_size);
  name = name.substr(name.find_last_of("\\/") + 1);

  std::string record = "program: " + name + "\ncommand line: " + GetCommandLineA() + "\n";
  int argc = 0;
  // The runtime's split, without the wildcard expansion MinGW's startup may do.
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; argv && i < argc; ++i) record += "argument: " + Ansi(argv[i]) + "\n";
  LocalFree(argv);
  record += "\n";

  // Appended in one write, so records of programs run one after another
  // stay whole.
  std::FILE* log = std::fopen(log_path, "ab");
  if (!log) return;
  std::fwrite(record.data(), 1, record.size(), log);
  std::fclose(log);
}

}  // namespace

// Run as the program to profile (under any name but gprof.exe), it ends as
// one built with -pg does: with a new gmon.out in its current directory.
void WriteProfileUnlessGprof() {
  char module[MAX_PATH];
  const DWORD size = GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string name(module, size);
  name = name.substr(name.find_last_of("\\/") + 1);
  if (_stricmp(name.c_str(), "gprof.exe") == 0) return;
  if (std::FILE* profile = std::fopen("gmon.out", "wb")) {
    std::fprintf(profile, "stand-in profile %lu\n", static_cast<unsigned long>(GetTickCount()));
    std::fclose(profile);
  }
}

// Run as sleeper.exe, it never ends, as a program that hangs.
void SleepForeverIfSleeper() {
  char module[MAX_PATH];
  const DWORD size = GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string name(module, size);
  name = name.substr(name.find_last_of("\\/") + 1);
  if (_stricmp(name.c_str(), "sleeper.exe") == 0) Sleep(INFINITE);
}

int main() {
  RecordCommandLine();
  SleepForeverIfSleeper();
  WriteProfileUnlessGprof();
  std::fputs(kReport, stdout);
  return 0;
}
