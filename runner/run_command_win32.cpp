// RunCommand over CreateProcessW: the program inherits the caller's handles
// only when its standard output goes to a file. Paths and command lines are
// UTF-8 (they come from the wide open-file dialog) and cross as wide text.
#include "run_command.h"

#include <windows.h>

#include <string>
#include <vector>

#include "show_message.h"
#include "unicode_names.h"

namespace {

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

}  // namespace

int RunCommand(const std::string& command_line, const std::string& output_path) {
  SECURITY_ATTRIBUTES inheritable{};
  inheritable.nLength = sizeof inheritable;
  inheritable.lpSecurityDescriptor = nullptr;
  inheritable.bInheritHandle = TRUE;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};

  const bool redirect = !output_path.empty();
  OwnedHandle output;
  if (redirect) {
    // Shared for reading and writing: the program's console children may
    // still hold the inherited handle when the caller opens the file to read
    // it, and a file opened without sharing would refuse that read.
    output.handle = CreateFileW(WideFromUtf8(output_path).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output.handle == INVALID_HANDLE_VALUE) {
      // Starting the program anyway would lose its output without a word.
      ShowMessage("Error", ("Can not create " + output_path).c_str());
      return 0;
    }
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output.handle;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }

  // CreateProcessW may write into the command line, so it gets its own copy.
  const std::wstring wide = WideFromUtf8(command_line);
  std::vector<wchar_t> writable(wide.begin(), wide.end());
  writable.push_back(L'\0');
  if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, redirect ? TRUE : FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    ShowMessage("Error", "CreateProcess failed.");
    return 0;
  }
  OwnedHandle process_handle(process.hProcess);
  OwnedHandle thread_handle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  return 1;
}
