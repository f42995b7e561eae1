/*
 * Creates, renames and removes files through POSIX calls, with names passed on unchanged.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "output_file_platform.h"

std::FILE* CreateNewFile(const std::string& name, bool& exists) {
  // O_EXCL makes a taken name fail with EEXIST; OpenOutputFile then tries the next one.
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  exists = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    // The file was created just above, so it must not stay behind empty.
    close(fd);
    unlink(name.c_str());
  }
  return stream;
}

// rename() replaces the target in one step.
bool MoveFileOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void RemoveFile(const std::string& name) { unlink(name.c_str()); }

long ProcessId() { return static_cast<long>(getpid()); }
