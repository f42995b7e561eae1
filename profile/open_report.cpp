// OpenReport and the file's snapshots. The name is UTF-8; on Windows it is
// opened as wide characters, since the narrow fopen takes names in the ANSI
// code page, and the reasons come from GetLastError, which tells a file held
// by another program from one that is refused.
#include "open_report.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include <io.h>
#else
#include <sys/stat.h>
#endif

#include "unicode_names.h"

namespace {

constexpr const char* kFolder = "it is a folder";
constexpr const char* kPermissionDenied = "permission denied";

#ifdef _WIN32
// The system's own text of `error` without its final full stop and line end.
std::string SystemText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string said = length != 0 ? Utf8FromWide(text) : "";
  if (text) LocalFree(text);
  while (!said.empty() &&
         (said.back() == '\n' || said.back() == '\r' || said.back() == '.' || said.back() == ' ')) {
    said.pop_back();
  }
  return said.empty() ? "error " + std::to_string(error) : said;
}

std::string WindowsReason(DWORD error, const std::wstring& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return kNoSuchFileReason;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "it is in use by another program";
    case ERROR_ACCESS_DENIED: {
      // A folder is refused as access denied.
      const DWORD attributes = GetFileAttributesW(path.c_str());
      const bool folder =
          attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
      return folder ? kFolder : kPermissionDenied;
    }
    default: return SystemText(error);
  }
}

// The errno value of the same failure, 0 for those that have none.
int WindowsErrno(DWORD error, const std::wstring& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED: return WindowsReason(error, path) == kFolder ? EISDIR : EACCES;
    default: return 0;
  }
}
#endif

}  // namespace

std::string ErrnoReason(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return kNoSuchFileReason;
    case EISDIR: return kFolder;
    case EACCES:
    case EPERM: return kPermissionDenied;
    default: return std::strerror(error);
  }
}

std::FILE* OpenReport(const char* path, std::string* reason, int* error) {
#ifdef _WIN32
  const std::wstring wide = WideFromUtf8(path);
  std::FILE* stream = _wfopen(wide.c_str(), L"rb");
  if (!stream) {
    const DWORD code = GetLastError();
    if (reason) *reason = WindowsReason(code, wide);
    if (error) *error = WindowsErrno(code, wide);
  }
  return stream;
#else
  std::FILE* stream = std::fopen(path, "rb");
  if (!stream) {
    const int code = errno;
    if (reason) *reason = ErrnoReason(code);
    if (error) *error = code;
    return nullptr;
  }
  // fopen opens a folder for reading; only reading it fails.
  struct stat status {};
  if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(stream);
    if (reason) *reason = kFolder;
    if (error) *error = EISDIR;
    return nullptr;
  }
  return stream;
#endif
}

FileSnapshot SnapshotOf(std::FILE* stream) {
  FileSnapshot snapshot;
#ifdef _WIN32
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  BY_HANDLE_FILE_INFORMATION info{};
  if (file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return snapshot;
  }
  snapshot.regular = true;
  snapshot.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  snapshot.modified =
      static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                info.ftLastWriteTime.dwLowDateTime);
#else
  struct stat status {};
  if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return snapshot;
  snapshot.regular = true;
  snapshot.size = static_cast<std::uint64_t>(status.st_size);
  snapshot.modified =
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
#endif
  return snapshot;
}

bool ChangedWhileRead(const FileSnapshot& before, std::uint64_t bytes_read,
                      const FileSnapshot& after) {
  if (!before.regular) return false;
  // More bytes than noted with the file itself unchanged is a file whose size
  // says nothing (as under /proc), not a change.
  return bytes_read < before.size || !after.regular || after.size != before.size ||
         after.modified != before.modified;
}
