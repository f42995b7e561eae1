#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "output_file.h"

bool OpenOutputFile(const std::string& path, OutputFile& file) {
  // A name no other file has: O_EXCL fails rather than reuse one, so the
  // writer never writes into a file someone else made.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary =
        path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    file.stream = fdopen(fd, "wb");
    if (!file.stream) {
      close(fd);
      unlink(temporary.c_str());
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
  if (keep && closed && std::rename(file.temporary.c_str(), file.path.c_str()) == 0) return true;
  unlink(file.temporary.c_str());
  return false;
}
