#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "output_file.h"
#include "output_file_platform.h"
#include "unicode_names.h"

namespace {

// The errno value of a failed Win32 call, for the C library's strerror().
int ErrnoFrom(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    // CON in a process without a console.
    case ERROR_INVALID_HANDLE: return ENXIO;
    default: return EIO;
  }
}

bool IdentifyHandle(HANDLE handle, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  id = {info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return true;
}

}  // namespace

bool IdentifyFile(const std::string& name, FileId& id) {
  // No access asked for: only the file's information is read, even of a file
  // that is open elsewhere.
  const HANDLE handle = CreateFileW(WideFromUtf8(name).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool identified = IdentifyHandle(handle, id);
  CloseHandle(handle);
  return identified;
}

bool IdentifyStandardInput(FileId& id) {
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  return handle && handle != INVALID_HANDLE_VALUE && IdentifyHandle(handle, id);
}

// A file with the read-only attribute (attrib +r) refuses to be replaced, as
// it refuses to be written.
int WriteAccessError(const std::string& name) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  return (attributes & FILE_ATTRIBUTE_READONLY) ? EACCES : 0;
}

// A device (NUL, CON, COM1, a pipe) is told from a file by opening it: every
// folder has the reserved device names, so no file test finds them.
std::FILE* OpenUnlessRegular(const std::string& name, int& error) {
  error = 0;
  const HANDLE handle =
      CreateFileW(WideFromUtf8(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Only a file that is not there yet is made through a temporary file: a
  // file in use, or CON with no console, fails here.
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) error = ErrnoFrom(code);
    return nullptr;
  }
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    error = errno ? errno : EIO;
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "wb");
  if (!stream) {
    error = errno ? errno : ENOMEM;
    _close(fd);
  }
  return stream;
}

// Links are left to MoveFileEx, which replaces a link itself.
std::string LinkTarget(const std::string& name) { return name; }

// Names cross as wide characters, so any name opens (see unicode_names.h).
// Console events end the process in a thread of their own while this one
// holds the file open, so the temporary is not removed on Ctrl+C.
std::FILE* CreateTemporaryFile(const std::string& name, int& error) {
  error = 0;
  const std::wstring wide = WideFromUtf8(name);
  const int fd = _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) {
    error = errno ? errno : EIO;
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "wb");
  if (!stream) {
    error = errno ? errno : ENOMEM;
    _close(fd);
    _wremove(wide.c_str());
  }
  return stream;
}

void ForgetTemporaryFile() {}

// The new file takes the folder's inherited permissions, as any new file.
bool TakeAttributes(std::FILE*, const std::string&) { return true; }

// rename() on Windows refuses to replace an existing file; MoveFileEx does.
// (Not named ReplaceFile: <windows.h> makes that a macro.)
int MoveFileOver(const std::string& from, const std::string& to) {
  return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0
             ? 0
             : ErrnoFrom(GetLastError());
}

void RemoveFile(const std::string& name) { _wremove(WideFromUtf8(name).c_str()); }

long ProcessId() { return static_cast<long>(_getpid()); }

void IgnoreFileSizeSignal() {}
