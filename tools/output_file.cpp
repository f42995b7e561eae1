#include "output_file.h"

#include "output_file_platform.h"

bool OpenOutputFile(const std::string& path, OutputFile& file) {
  // A name no other file has: creating it fails rather than reuse one, so the
  // writer never writes into a file someone else made.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary =
        path + ".tmp" + std::to_string(ProcessId()) + "-" + std::to_string(attempt);
    bool exists = false;
    std::FILE* stream = CreateNewFile(temporary, exists);
    if (stream) {
      file.stream = stream;
      file.temporary = temporary;
      file.path = path;
      return true;
    }
    if (!exists) return false;
  }
  return false;
}

bool CloseOutputFile(OutputFile& file, bool keep) {
  const bool closed = std::fclose(file.stream) == 0;
  file.stream = nullptr;
  if (keep && closed && MoveFileOver(file.temporary, file.path)) return true;
  RemoveFile(file.temporary);
  return false;
}
