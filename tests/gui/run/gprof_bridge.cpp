// gprof.exe for Wine: lets a Windows program that runs "gprof ..." wait for
// the Linux cross gprof (i686-w64-mingw32-gprof) and receive its output.
//
// A Linux program started with CreateProcessA under Wine gets no process
// handle, so nothing can wait for it, and its output does not reach the
// redirected standard output. This program is an ordinary Windows process
// instead: it maps its own standard handles to Unix descriptors, turns
// Windows paths among its arguments into Unix paths, and has Wine's ntdll
// run the Linux gprof in its current directory with those descriptors as
// standard output and error, waiting for it to end.
//
// The Linux program is $CALLTREE_UNIX_GPROF when set, else
// i686-w64-mingw32-gprof, looked up on the Unix PATH.
// Exit status: 0 when it ran and exited with 0, 1 otherwise, 2 when this is
// not Wine.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using NtStatus = LONG;

// Wine-only exports. __wine_unix_spawnvp forks and execs argv (UTF-8 Unix
// strings) from the Unix side of this process and, with wait = 1, waits.
using UnixSpawnvp = NtStatus(WINAPI*)(char* const* argv, int wait);
// Gives a Unix descriptor (a duplicate, open in this process) for a handle.
using HandleToFd = NtStatus(CDECL*)(HANDLE handle, unsigned int access, int* unix_fd,
                                    unsigned int* options);
// The Unix path of a Windows path, UTF-8, allocated on the process heap.
using UnixFileName = char*(CDECL*)(const WCHAR* dos_path);

struct WineCalls {
  UnixSpawnvp spawnvp;      // ntdll's __wine_unix_spawnvp
  HandleToFd handle_to_fd;  // ntdll's wine_server_handle_to_fd
  UnixFileName unix_name;   // kernel32's wine_get_unix_file_name
};

bool FindWineCalls(WineCalls& calls) {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
  if (!ntdll || !kernel32) return false;
  calls.spawnvp = reinterpret_cast<UnixSpawnvp>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "__wine_unix_spawnvp")));
  calls.handle_to_fd = reinterpret_cast<HandleToFd>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_server_handle_to_fd")));
  calls.unix_name = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_unix_file_name")));
  return calls.spawnvp && calls.handle_to_fd && calls.unix_name;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// The Unix path for `path`, or "" when Wine cannot map it.
std::string UnixPath(const WineCalls& calls, const std::wstring& path) {
  char* unix_path = calls.unix_name(path.c_str());
  if (!unix_path) return {};
  std::string out = unix_path;
  HeapFree(GetProcessHeap(), 0, unix_path);
  return out;
}

// An argument that names a Windows file ("C:\...", "C:name", "dir\file").
// Relative names without a backslash mean the same on both sides, because
// the Linux program runs in this process's current directory.
bool LooksLikeWindowsPath(const std::wstring& arg) {
  const bool drive = arg.size() >= 2 && arg[1] == L':' &&
                     ((arg[0] >= L'A' && arg[0] <= L'Z') || (arg[0] >= L'a' && arg[0] <= L'z'));
  return drive || arg.find(L'\\') != std::wstring::npos;
}

// The Unix descriptor behind a standard handle, or -1 when it has none (no
// handle, or a console): the Linux program then keeps the one it inherits.
int UnixFdOf(const WineCalls& calls, DWORD which) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
  int fd = -1;
  if (calls.handle_to_fd(handle, FILE_WRITE_DATA, &fd, nullptr) != 0) return -1;
  return fd;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD size = GetEnvironmentVariableW(name, buffer, 1024);
  return size > 0 && size < 1024 ? std::wstring(buffer, size) : std::wstring();
}

}  // namespace

int main() {
  WineCalls calls{};
  if (!FindWineCalls(calls)) {
    std::fprintf(stderr, "gprof.exe: this gprof bridge runs only under Wine\n");
    return 2;
  }

  // The runtime's own argument split, without wildcard expansion.
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return 1;

  wchar_t cwd[MAX_PATH];
  const DWORD cwd_size = GetCurrentDirectoryW(MAX_PATH, cwd);
  const std::string unix_cwd =
      cwd_size > 0 && cwd_size < MAX_PATH ? UnixPath(calls, cwd) : std::string();
  if (unix_cwd.empty()) {
    std::fprintf(stderr, "gprof.exe: cannot map the current directory to a Unix path\n");
    return 1;
  }

  std::wstring gprof = Environment(L"CALLTREE_UNIX_GPROF");
  if (gprof.empty()) gprof = L"i686-w64-mingw32-gprof";

  // bash rather than sh: dash takes only one-digit descriptors in 1>&N.
  std::string script = "cd -- \"$1\" && shift && exec \"$0\" \"$@\"";
  const int out_fd = UnixFdOf(calls, STD_OUTPUT_HANDLE);
  const int err_fd = UnixFdOf(calls, STD_ERROR_HANDLE);
  if (out_fd >= 0) script += " 1>&" + std::to_string(out_fd);
  if (err_fd >= 0) script += " 2>&" + std::to_string(err_fd);

  std::vector<std::string> words = {"/bin/bash", "-c", script, Utf8(gprof), unix_cwd};
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    std::string unix_arg = LooksLikeWindowsPath(arg) ? UnixPath(calls, arg) : std::string();
    words.push_back(unix_arg.empty() ? Utf8(arg) : unix_arg);
  }
  LocalFree(argv);

  std::vector<char*> unix_argv;
  unix_argv.reserve(words.size() + 1);
  for (std::string& word : words) unix_argv.push_back(word.data());
  unix_argv.push_back(nullptr);
  // Standard error may be the same file as our own stderr; flush before the
  // Linux program writes to it.
  std::fflush(stderr);
  return calls.spawnvp(unix_argv.data(), 1) == 0 ? 0 : 1;
}
