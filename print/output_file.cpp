#include "output_file.h"

#include <algorithm>
#include <cerrno>

#include "output_file_platform.h"

namespace {

bool IsReport(const OutputFile& file, const FileId& id) {
  return std::any_of(file.reports.begin(), file.reports.end(), [&id](const FileId& report) {
    return report.device == id.device && report.file == id.file;
  });
}

// Whether the name `path` leads to names a report now: the same file system
// and file, so another name of the report (a link, a hard link, "./prof.log")
// is caught as well as the name itself.
bool LeadsToReport(const OutputFile& file, const std::string& path) {
  FileId id;
  return IdentifyFile(path, id) && IsReport(file, id);
}

// The folder part of `name`, with its final separator; "" for a name in the
// current folder.
std::string FolderOf(const std::string& name) {
#ifdef _WIN32
  const std::size_t end = name.find_last_of("/\\:");
#else
  const std::size_t end = name.rfind('/');
#endif
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// A temporary file beside `file.target`, under a short name of its own
// whatever the target's length (a name near the system's limit still has
// room), which no other file has: creating it fails rather than reuse one,
// so the writer never writes into a file someone else made. 0, or why it
// cannot be made.
int CreateTemporaryBeside(OutputFile& file) {
  const std::string folder = FolderOf(file.target);
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string name = folder + ".calltree-print-" + std::to_string(ProcessId()) + "-" +
                       std::to_string(attempt) + ".tmp";
    if (std::FILE* stream = CreateTemporaryFile(name, error)) {
      TakeAttributes(stream, file.target);
      file.stream = stream;
      file.temporary = std::move(name);
      return 0;
    }
  }
  return error;
}

// The written stream's close: 0, or why what was written did not all land.
int CloseStream(OutputFile& file) {
  if (!file.stream) return 0;
  if (file.room > file.written) GiveBackRoom(file.stream);
  const int error = std::fclose(file.stream) == 0 ? 0 : (errno ? errno : EIO);
  file.stream = nullptr;
  return error;
}

}  // namespace

OutputStatus PrepareOutputFile(const std::string& path, const std::vector<const char*>& reports,
                               OutputFile& file, int& error) {
  error = 0;
  file = OutputFile{};
  file.path = path;
  for (const char* report : reports) {
    FileId id;
    if (report ? IdentifyFile(report, id) : IdentifyStandardInput(id)) file.reports.push_back(id);
  }
  if (LeadsToReport(file, path)) return OutputStatus::kIsReport;
  // Standard output or error by any name: into the stream the shell set up,
  // never a file put in place of what the stream writes to.
  if (const int number = StandardStreamNamed(path); number >= 0) {
    file.way = OutputWay::kStream;
    file.target = path;
    file.stream = OpenStandardStream(number, error);
    return file.stream ? OutputStatus::kReady : OutputStatus::kCannotWrite;
  }
  error = FindLinkTarget(path, file.target);
  if (error) return OutputStatus::kCannotWrite;
  if ((file.stream = OpenUnlessRegular(file.target, error))) {
    file.way = OutputWay::kDevice;
    return OutputStatus::kReady;
  }
  if (error) return OutputStatus::kCannotWrite;
  bool in_place = false;
  const bool exists = ExamineRegularFile(file.target, in_place);
  if (exists) {
    // What `>` refuses (a read-only file, a read-only file system) is refused
    // whichever way the file would be written.
    bool regular = false;
    FileId id;
    std::FILE* probe = OpenExisting(file.target, regular, id, error);
    if (!probe) return OutputStatus::kCannotWrite;
    std::fclose(probe);
  }
  if (!in_place) {
    error = CreateTemporaryBeside(file);
    if (!error) {
      file.way = OutputWay::kReplace;
      return OutputStatus::kReady;
    }
    // A new file cannot be made where no temporary one can.
    if (!exists) return OutputStatus::kCannotWrite;
    error = 0;
  }
  file.way = OutputWay::kInPlace;
  return OutputStatus::kReady;
}

OutputStatus OpenOutputStream(OutputFile& file, int& error) {
  error = 0;
  if (file.way != OutputWay::kInPlace) return OutputStatus::kReady;
  // Where FILE leads now, as `>` would open it, found before anything in it
  // is cut: a FILE made a link to the report during the read is refused.
  bool regular = false;
  FileId id;
  std::FILE* stream = OpenExisting(file.path, regular, id, error);
  if (!stream) return OutputStatus::kCannotWrite;
  if (regular && IsReport(file, id)) {
    std::fclose(stream);
    return OutputStatus::kIsReport;
  }
  error = EmptyFile(stream);
  if (error) {
    std::fclose(stream);
    return OutputStatus::kCannotWrite;
  }
  file.stream = stream;
  return OutputStatus::kReady;
}

void NoteWrite(OutputFile& file, std::size_t bytes) {
  if (file.way != OutputWay::kReplace || !file.stream) return;
  file.written += bytes;
  if (file.written <= file.room || file.room_refused) return;
  // Steps as large as what is written so far, from 1 MiB up to 64 MiB: a few
  // calls for any output, and never much more than it set aside.
  constexpr std::uint64_t kLeast = std::uint64_t{1} << 20;
  constexpr std::uint64_t kMost = std::uint64_t{64} << 20;
  const std::uint64_t step =
      std::max(file.written - file.room, std::clamp(file.room, kLeast, kMost));
  if (SetAsideRoom(file.stream, file.room, step)) {
    file.room += step;
  } else {
    file.room_refused = true;
  }
}

OutputStatus CloseOutputFile(OutputFile& file, bool keep, int& error) {
  error = CloseStream(file);
  if (file.way != OutputWay::kReplace || file.temporary.empty()) {
    return keep && error ? OutputStatus::kCannotWrite : OutputStatus::kReady;
  }
  OutputStatus status = error ? OutputStatus::kCannotWrite : OutputStatus::kReady;
  if (keep && !error) {
    // Where FILE leads now, right before its target is replaced: the target
    // decided before the read, and no report.
    std::string target;
    if (LeadsToReport(file, file.path) || LeadsToReport(file, file.target)) {
      status = OutputStatus::kIsReport;
    } else if (FindLinkTarget(file.path, target) != 0 || target != file.target) {
      status = OutputStatus::kChanged;
    } else {
      error = MoveFileOver(file.temporary, file.target);
      if (error) status = OutputStatus::kCannotWrite;
    }
  }
  if (!keep || status != OutputStatus::kReady) RemoveFile(file.temporary);
  ForgetTemporaryFile();
  file.temporary.clear();
  return keep ? status : OutputStatus::kReady;
}
