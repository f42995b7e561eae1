#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "output_file.h"
#include "output_file_platform.h"

namespace {

// The signals that end a run which the user (or the system) stops: they
// remove the temporary file first.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file's name, for the signal handler, which may read nothing
// but a fixed buffer and a flag: the process-wide state a handler forces.
// Both change only with the ending signals blocked.
char temporary_to_remove[PATH_MAX + 64];
volatile sig_atomic_t temporary_exists = 0;

// unlink() and raise() are async-signal-safe. With SA_RESETHAND the signal's
// action is the default again, so the process ends by that signal as it would
// have without the handler (the shell sees 128 + signal).
extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (temporary_exists) unlink(temporary_to_remove);
  raise(signal);
}

// Blocks the ending signals while it lives.
struct EndingSignalsBlocked {
  sigset_t previous{};
  EndingSignalsBlocked() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kEndingSignals) sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, &previous);
  }
  ~EndingSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;
};

// Installs the handler for each ending signal that has its default action; a
// signal the caller ignores (nohup) stays ignored.
void HandleEndingSignals() {
  for (const int signal : kEndingSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = RemoveTemporaryAndEnd;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESETHAND;
    sigaction(signal, &handler, nullptr);
  }
}

int ErrorOr(int fallback) { return errno ? errno : fallback; }

// The most links followed from one name, as the system follows (Linux: 40).
constexpr int kMostLinks = 40;

FileId IdOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The name the symbolic link `name` holds, relative to the link's folder
// made a name from here; false when `name` is no link.
bool ReadLink(const std::string& name, std::string& next) {
  struct stat status {};
  if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return false;
  char link[PATH_MAX];
  const ssize_t size = readlink(name.c_str(), link, sizeof link);
  if (size <= 0 || static_cast<std::size_t>(size) >= sizeof link) return false;
  const std::string_view text(link, static_cast<std::size_t>(size));
  const std::size_t slash = name.rfind('/');
  // Relative: in place of the link's own name.
  next =
      text.front() == '/' || slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  next += text;
  return true;
}

// The descriptor N that `name` names as an entry of this process's
// descriptor folder, /proc/PID/fd/N (also reached as /proc/self/fd/N,
// /dev/fd/N or a thread's /proc/PID/task/TID/fd/N); -1 for any other name.
int DescriptorNamed(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::string number = slash == std::string::npos ? name : name.substr(slash + 1);
  if (number.empty() || number.size() > 9 ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return -1;
  }
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : name.substr(0, slash);
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(folder.c_str(), nullptr),
                                                         &std::free);
  if (!real) return -1;
  const std::string_view found = real.get();
  const std::string own = "/proc/" + std::to_string(getpid());
  const bool descriptors =
      found == own + "/fd" ||
      (found.size() > own.size() + 9 && found.substr(0, own.size() + 6) == own + "/task/" &&
       found.substr(found.size() - 3) == "/fd");
  return descriptors ? std::atoi(number.c_str()) : -1;
}

}  // namespace

bool IdentifyFile(const std::string& name, FileId& id) {
  struct stat status {};
  if (stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  id = IdOf(status);
  return true;
}

bool IdentifyStandardInput(FileId& id) {
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  id = IdOf(status);
  return true;
}

int StandardStreamNamed(const std::string& name) {
  // By its name, each link of a chain in turn: /dev/stdout leads to
  // /proc/self/fd/1, whose own link names the file, pipe or terminal behind
  // the stream, which is not to be followed.
  std::string current = name;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    if (const int number = DescriptorNamed(current); number >= 0) return number;
    std::string next;
    if (!ReadLink(current, next)) break;
    current = std::move(next);
  }
  // The very file standard output or error writes to, by any other name.
  struct stat named {};
  if (stat(name.c_str(), &named) != 0) return -1;
  for (const int number : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat stream {};
    if (fstat(number, &stream) == 0 && stream.st_dev == named.st_dev &&
        stream.st_ino == named.st_ino) {
      return number;
    }
  }
  return -1;
}

std::FILE* OpenStandardStream(int number, int& error) {
  error = 0;
  // A duplicate shares the stream's offset and append mode, so the result
  // lands where the shell's next write to the stream would.
  const int flags = fcntl(number, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
    error = flags < 0 ? ErrorOr(EBADF) : EBADF;
    return nullptr;
  }
  const int fd = fcntl(number, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) {
    error = ErrorOr(EMFILE);
    return nullptr;
  }
  std::FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    error = ErrorOr(ENOMEM);
    close(fd);
  }
  return stream;
}

int FindLinkTarget(const std::string& name, std::string& target) {
  target = name;
  struct stat status {};
  if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
  // A link to an existing file: its real name.
  errno = 0;
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(name.c_str(), nullptr),
                                                         &std::free);
  if (real) {
    target = real.get();
    return 0;
  }
  if (errno == ELOOP) return ELOOP;
  // A dangling link: follow its text (relative to the link's folder), so the
  // file it names is created, as `>` creates it. A chain that never ends in a
  // name is a loop, which `>` refuses too.
  for (int hop = 0; hop < kMostLinks; ++hop) {
    std::string next;
    if (!ReadLink(target, next)) return 0;
    target = std::move(next);
  }
  return ELOOP;
}

std::FILE* OpenUnlessRegular(const std::string& name, int& error) {
  error = 0;
  struct stat status {};
  if (stat(name.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return nullptr;
  // No O_CREAT, no O_TRUNC: into what is there. A FIFO's open waits for its
  // reader, as the shell's `>` does. O_NOCTTY: a terminal named here does not
  // become the controlling one.
  const int fd = open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrorOr(EIO);
    return nullptr;
  }
  // Replaced by a regular file since the stat: that goes the regular way.
  if (fstat(fd, &status) != 0 || S_ISREG(status.st_mode)) {
    close(fd);
    return nullptr;
  }
  std::FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    error = ErrorOr(ENOMEM);
    close(fd);
  }
  return stream;
}

bool ExamineRegularFile(const std::string& name, bool& in_place) {
  in_place = false;
  struct stat status {};
  if (stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // Root may give the new file the old one's owner, and move it in a sticky
  // folder; anyone else writes another user's file in place.
  const uid_t user = geteuid();
  in_place = status.st_nlink > 1 || (user != 0 && status.st_uid != user);
  return true;
}

std::FILE* OpenExisting(const std::string& name, bool& regular, FileId& id, int& error) {
  error = 0;
  regular = false;
  // O_NONBLOCK: a FIFO put in its place fails with ENXIO rather than wait.
  const int fd = open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = ErrorOr(EIO);
    return nullptr;
  }
  struct stat status {};
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &status) != 0 || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = ErrorOr(EIO);
    close(fd);
    return nullptr;
  }
  regular = S_ISREG(status.st_mode);
  id = IdOf(status);
  std::FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    error = ErrorOr(ENOMEM);
    close(fd);
  }
  return stream;
}

int EmptyFile(std::FILE* stream) {
  struct stat status {};
  const int fd = fileno(stream);
  if (fstat(fd, &status) != 0) return ErrorOr(EIO);
  if (!S_ISREG(status.st_mode) || status.st_size == 0) return 0;
  return ftruncate(fd, 0) == 0 ? 0 : ErrorOr(EIO);
}

bool SetAsideRoom(std::FILE* stream, std::uint64_t from, std::uint64_t bytes) {
#if defined(__linux__)
  return fallocate(fileno(stream), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                   static_cast<off_t>(bytes)) == 0;
#else
  (void)stream;
  (void)from;
  (void)bytes;
  return false;
#endif
}

void GiveBackRoom(std::FILE* stream) {
  if (std::fflush(stream) != 0) return;
  const int fd = fileno(stream);
  struct stat status {};
  // Cutting a file to its own length frees the blocks past its end.
  if (fstat(fd, &status) == 0) static_cast<void>(ftruncate(fd, status.st_size));
}

std::FILE* CreateTemporaryFile(const std::string& name, int& error) {
  error = 0;
  const EndingSignalsBlocked blocked;
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = ErrorOr(EIO);
    return nullptr;
  }
  std::FILE* stream = fdopen(fd, "wb");
  if (!stream) {
    error = ErrorOr(ENOMEM);
    close(fd);
    unlink(name.c_str());
    return nullptr;
  }
  // A name too long for the buffer cannot be removed by a signal; every name
  // open() takes fits unless the path is longer than PATH_MAX.
  if (name.size() < sizeof temporary_to_remove) {
    std::memcpy(temporary_to_remove, name.c_str(), name.size() + 1);
    temporary_exists = 1;
    HandleEndingSignals();
  }
  return stream;
}

void ForgetTemporaryFile() {
  const EndingSignalsBlocked blocked;
  temporary_exists = 0;
}

bool TakeAttributes(std::FILE* stream, const std::string& from) {
  struct stat old {};
  if (stat(from.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return true;
  const int fd = fileno(stream);
  // The permission bits only: set-user-ID and set-group-ID do not carry over
  // to a text, as writing into the file with `>` clears them.
  mode_t mode = old.st_mode & 0777;
  // The owner first (a change of owner would clear bits set before). Only
  // root may give a file away; anyone may keep a group they belong to.
  if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
      fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // The file is in the user's own group, which the old bits for the group
    // were not meant for: group and others get none.
    mode &= 0700;
  }
  return fchmod(fd, mode) == 0;
}

// rename() replaces the target in one step.
int MoveFileOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : ErrorOr(EIO);
}

void RemoveFile(const std::string& name) { unlink(name.c_str()); }

long ProcessId() { return static_cast<long>(getpid()); }

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }
