#include "output_file.h"

#include <cerrno>

#include "output_file_platform.h"

OutputCheck CheckOutputFile(const std::string& path, const char* report, int& error) {
  // Same file system and file, so another name of the report (a link, a hard
  // link, "./prof.log") is caught as well as the name itself.
  FileId output;
  FileId input;
  if (IdentifyFile(path, output) &&
      (report ? IdentifyFile(report, input) : IdentifyStandardInput(input))) {
    if (output.device == input.device && output.file == input.file) return OutputCheck::kIsReport;
  }
  error = WriteAccessError(path);
  return error ? OutputCheck::kNotWritable : OutputCheck::kWritable;
}

int OpenOutputFile(const std::string& path, OutputFile& file) {
  int error = 0;
  if (std::FILE* device = OpenUnlessRegular(path, error)) {
    file.stream = device;
    file.target = path;
    return 0;
  }
  if (error) return error;
  const std::string target = LinkTarget(path);
  // A name no other file has: creating it fails rather than reuse one, so the
  // writer never writes into a file someone else made.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary =
        target + ".tmp" + std::to_string(ProcessId()) + "-" + std::to_string(attempt);
    std::FILE* stream = CreateTemporaryFile(temporary, error);
    if (stream) {
      TakeAttributes(stream, target);
      file.stream = stream;
      file.temporary = temporary;
      file.target = target;
      return 0;
    }
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

int CloseOutputFile(OutputFile& file, bool keep) {
  int error = std::fclose(file.stream) == 0 ? 0 : (errno ? errno : EIO);
  file.stream = nullptr;
  if (file.temporary.empty()) return keep ? error : 0;
  if (keep && !error) error = MoveFileOver(file.temporary, file.target);
  if (!keep || error) RemoveFile(file.temporary);
  ForgetTemporaryFile();
  return keep ? error : 0;
}
