#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "output_file.h"
#include "unicode_names.h"

bool OpenOutputFile(const std::string& path, OutputFile& file) {
  // A name no other file has: _O_EXCL fails rather than reuse one, so the
  // writer never writes into a file someone else made.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary =
        path + ".tmp" + std::to_string(_getpid()) + "-" + std::to_string(attempt);
    const int fd =
        _wopen(WideFromUtf8(temporary).c_str(),
               _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    file.stream = _fdopen(fd, "wb");
    if (!file.stream) {
      _close(fd);
      _wremove(WideFromUtf8(temporary).c_str());
      return false;
    }
    file.temporary = temporary;
    file.path = path;
    return true;
  }
  return false;
}

bool CloseOutputFile(OutputFile& file, bool keep) {
  const bool closed = std::fclose(file.stream) == 0;
  file.stream = nullptr;
  const std::wstring temporary = WideFromUtf8(file.temporary);
  // rename() on Windows refuses to replace an existing file; MoveFileEx does.
  if (keep && closed &&
      MoveFileExW(temporary.c_str(), WideFromUtf8(file.path).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  _wremove(temporary.c_str());
  return false;
}
