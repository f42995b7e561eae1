#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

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

// A stream over `handle`, which it then owns (closed with it); nullptr
// with `error` when none can be made, the handle closed.
std::FILE* StreamFromHandle(HANDLE handle, int& error) {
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

// The temporary file a console event (Ctrl+C, Ctrl+Break, the console
// closed) must remove. The handler runs in a thread of its own, so it reads
// only a fixed buffer, written whole before the state says there is a file:
// the process-wide state such a handler forces.
wchar_t temporary_to_remove[32768];
enum : LONG { kNoTemporary = 0, kTemporaryExists = 1, kTemporaryBeingMade = 2 };
volatile LONG temporary_state = kNoTemporary;

// FALSE: the next handler, in the end the system's, then ends the process;
// the file, removed while open, is gone once the process ends. An event that
// comes while the file is being made waits until it is made (or not), so no
// file is left that the handler did not yet know of.
BOOL WINAPI RemoveTemporaryOnEvent(DWORD) {
  for (;;) {
    const LONG state = InterlockedCompareExchange(&temporary_state, kNoTemporary, kTemporaryExists);
    if (state == kTemporaryExists) DeleteFileW(temporary_to_remove);
    if (state != kTemporaryBeingMade) return FALSE;
    Sleep(1);
  }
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

int StandardStreamNamed(const std::string& name) {
  // The very file standard output or error writes to: its volume and index.
  FileId named;
  if (!IdentifyFile(name, named)) return -1;
  for (const int number : {1, 2}) {
    const HANDLE handle = GetStdHandle(number == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    FileId stream;
    if (handle && handle != INVALID_HANDLE_VALUE && IdentifyHandle(handle, stream) &&
        stream.device == named.device && stream.file == named.file) {
      return number;
    }
  }
  return -1;
}

// A duplicate handle shares the stream's file pointer, so the result lands
// where the next write to the stream would.
std::FILE* OpenStandardStream(int number, int& error) {
  error = 0;
  const HANDLE handle = GetStdHandle(number == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  HANDLE duplicate = nullptr;
  if (!handle || handle == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    error = EBADF;
    return nullptr;
  }
  return StreamFromHandle(duplicate, error);
}

// Links are left to MoveFileEx, which replaces a link itself.
int FindLinkTarget(const std::string& name, std::string& target) {
  target = name;
  return 0;
}

// A device (NUL, CON, COM1, a pipe) is told from a file by opening it: every
// folder has the reserved device names, so no file test finds them.
std::FILE* OpenUnlessRegular(const std::string& name, int& error) {
  error = 0;
  const std::wstring wide = WideFromUtf8(name);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = EISDIR;
    return nullptr;
  }
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Only a file that is not there yet is made through a temporary file: a
  // file in use, a read-only one (attrib +r) or CON with no console fails
  // here.
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND) error = ErrnoFrom(code);
    return nullptr;
  }
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  return StreamFromHandle(handle, error);
}

// A file of more than one hard link (fsutil hardlink) is written in place, so
// every name shows the result; the owner and the rights are the folder's
// for any new file, which leaves the others to the temporary file.
bool ExamineRegularFile(const std::string& name, bool& in_place) {
  in_place = false;
  const HANDLE handle = CreateFileW(WideFromUtf8(name).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool regular = GetFileType(handle) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(handle, &info) &&
                       !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(handle);
  in_place = regular && info.nNumberOfLinks > 1;
  return regular;
}

// A file with the read-only attribute (attrib +r) refuses to be written, and
// so to be replaced (Wine lets root open it for writing all the same).
std::FILE* OpenExisting(const std::string& name, bool& regular, FileId& id, int& error) {
  error = 0;
  const std::wstring wide = WideFromUtf8(name);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    error = EACCES;
    return nullptr;
  }
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = ErrnoFrom(GetLastError());
    return nullptr;
  }
  regular = IdentifyHandle(handle, id);
  return StreamFromHandle(handle, error);
}

int EmptyFile(std::FILE* stream) {
  const int fd = _fileno(stream);
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) return 0;
  return _chsize_s(fd, 0);
}

// NTFS finds a file's room as it grows without a cost worth a call here.
bool SetAsideRoom(std::FILE*, std::uint64_t, std::uint64_t) { return false; }

void GiveBackRoom(std::FILE*) {}

// Names cross as wide characters, so any name opens (see unicode_names.h).
// FILE_SHARE_DELETE lets a console event remove the file while it is open.
std::FILE* CreateTemporaryFile(const std::string& name, int& error) {
  error = 0;
  const std::wstring wide = WideFromUtf8(name);
  // The handler is in place and knows the name before the file exists: an
  // event between making the file and recording it would leave it behind.
  const bool guarded = wide.size() < std::size(temporary_to_remove);
  if (guarded) {
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, temporary_to_remove);
    // A full barrier: the handler sees the name whole once it sees the state.
    InterlockedExchange(&temporary_state, kTemporaryBeingMade);
    SetConsoleCtrlHandler(RemoveTemporaryOnEvent, TRUE);
  }
  const HANDLE handle =
      CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  std::FILE* stream = nullptr;
  if (handle == INVALID_HANDLE_VALUE) {
    error = ErrnoFrom(GetLastError());
  } else {
    stream = StreamFromHandle(handle, error);
    if (!stream) DeleteFileW(wide.c_str());
  }
  if (guarded) InterlockedExchange(&temporary_state, stream ? kTemporaryExists : kNoTemporary);
  return stream;
}

void ForgetTemporaryFile() { InterlockedExchange(&temporary_state, kNoTemporary); }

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
