// RunCommand over CreateProcessW: the program is started by its path (never
// found by the search of process creation, which looks in the current
// directory) and inherits the caller's handles only when its standard output
// or standard error goes to a file. While it runs, the wait wakes for the
// thread's messages so that the caller's windows keep answering. Paths and
// command lines are UTF-8 (they come from the wide open-file dialog) and
// cross as wide text.
#include "run_command.h"

#include <windows.h>

#include <string>
#include <vector>

#include "command_line_words.h"
#include "program_search.h"
#include "unicode_names.h"

namespace {

// How much of a program's standard error RunResult keeps.
constexpr DWORD kErrorsKept = 8192;
// How often keep_running is asked when no message arrives.
constexpr DWORD kPollMs = 100;

// Closes a kernel handle when it goes out of scope.
struct OwnedHandle {
  HANDLE handle = INVALID_HANDLE_VALUE;  // the open handle, or INVALID_HANDLE_VALUE
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE opened) : handle(opened) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
  }
};

// A temporary file for a program's standard error, removed when closed; a
// pipe would need draining while the program runs.
HANDLE CreateErrorsFile(SECURITY_ATTRIBUTES& inheritable) {
  wchar_t folder[MAX_PATH + 1] = L"";
  wchar_t name[MAX_PATH + 1] = L"";
  if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"ctr", 0, name) == 0) {
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

std::string ReadErrors(HANDLE file) {
  std::string errors(kErrorsKept, '\0');
  DWORD got = 0;
  // The program wrote through the same file object: read from its start.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  if (!ReadFile(file, errors.data(), kErrorsKept, &got, nullptr)) got = 0;
  errors.resize(got);
  return errors;
}

// Waits for `process`; false when keep_running answered false and the
// program was ended.
bool WaitForExit(HANDLE process, const std::function<bool()>& keep_running) {
  if (!keep_running) {
    WaitForSingleObject(process, INFINITE);
    return true;
  }
  for (;;) {
    // MWMO_INPUTAVAILABLE: also wake for messages already in the queue that
    // an earlier look at it left there.
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &process, kPollMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED) return true;
    if (!keep_running()) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, INFINITE);
      return false;
    }
  }
}

}  // namespace

RunResult RunCommand(const RunRequest& request) {
  RunResult result;
  SECURITY_ATTRIBUTES inheritable{};
  inheritable.nLength = sizeof inheritable;
  inheritable.lpSecurityDescriptor = nullptr;
  inheritable.bInheritHandle = TRUE;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};

  const bool redirect = !request.output_path.empty();
  OwnedHandle output;
  if (redirect) {
    // Shared for reading and writing: the program's console children may
    // still hold the inherited handle when the caller opens the file to read
    // it, and a file opened without sharing would refuse that read.
    output.handle = CreateFileW(WideFromUtf8(request.output_path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output.handle == INVALID_HANDLE_VALUE) {
      // Starting the program anyway would lose its output without a word.
      result.failure = "Can not create " + request.output_path;
      return result;
    }
  }
  OwnedHandle errors;
  if (request.capture_errors) errors.handle = CreateErrorsFile(inheritable);
  const bool capture = errors.handle != INVALID_HANDLE_VALUE;
  const bool inherit = redirect || capture;
  if (inherit) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = redirect ? output.handle : GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = capture ? errors.handle : GetStdHandle(STD_ERROR_HANDLE);
  }

  // Quoted by the rules the program's runtime splits it by; CreateProcessW
  // may write into the command line, so it gets its own copy.
  const std::wstring wide = WideFromUtf8(CommandLineOf(request.program, request.arguments));
  std::vector<wchar_t> writable(wide.begin(), wide.end());
  writable.push_back(L'\0');
  if (request.program.empty() ||
      !CreateProcessW(WideFromUtf8(request.program).c_str(), writable.data(), nullptr, nullptr,
                      inherit ? TRUE : FALSE, 0, nullptr, nullptr, &startup, &process)) {
    result.failure = "CreateProcess failed.";
    return result;
  }
  OwnedHandle process_handle(process.hProcess);
  OwnedHandle thread_handle(process.hThread);
  const bool ended = WaitForExit(process.hProcess, request.keep_running);
  result.status = ended ? RunStatus::kEnded : RunStatus::kStopped;
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  result.exit_code = exit_code;
  if (capture) result.errors = ReadErrors(errors.handle);
  return result;
}

std::string FindHelperProgram(const std::string& name) {
  // Room for a long path; the module's file name never holds more.
  std::vector<wchar_t> module(32768);
  const DWORD size = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
  std::string own_folder;
  if (size > 0 && size < module.size()) {
    own_folder = Utf8FromWide(module.data());
    own_folder.erase(own_folder.find_last_of("\\/") + 1);
  }
  std::string path_list;
  const DWORD path_size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (path_size > 0) {
    std::vector<wchar_t> path(path_size);
    const DWORD got = GetEnvironmentVariableW(L"PATH", path.data(), path_size);
    if (got > 0 && got < path_size) path_list = Utf8FromWide(path.data());
  }
  return FindProgramIn(own_folder, path_list, name + ".exe", PathRules{';', '\\', true},
                       [](const std::string& candidate) {
                         const DWORD attributes =
                             GetFileAttributesW(WideFromUtf8(candidate).c_str());
                         return attributes != INVALID_FILE_ATTRIBUTES &&
                                (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
                       });
}
