#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "output_file_platform.h"
#include "unicode_names.h"

// Names cross as wide characters, so any name opens (see unicode_names.h).
std::FILE* CreateNewFile(const std::string& name, bool& exists) {
  const std::wstring wide = WideFromUtf8(name);
  const int fd = _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                        _S_IREAD | _S_IWRITE);
  exists = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  std::FILE* stream = _fdopen(fd, "wb");
  if (!stream) {
    _close(fd);
    _wremove(wide.c_str());
  }
  return stream;
}

// rename() on Windows refuses to replace an existing file; MoveFileEx does.
// (Not named ReplaceFile: <windows.h> makes that a macro.)
bool MoveFileOver(const std::string& from, const std::string& to) {
  return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveFile(const std::string& name) { _wremove(WideFromUtf8(name).c_str()); }

long ProcessId() { return static_cast<long>(_getpid()); }
