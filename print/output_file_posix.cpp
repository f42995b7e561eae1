#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

bool IdentifyFile(const std::string& name, FileId& id) {
  struct stat status {};
  if (stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  id = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  return true;
}

bool IdentifyStandardInput(FileId& id) {
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  id = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  return true;
}

// Asks with the effective ids, as open() would decide: for root a file
// without write permission is writable, as it is to root's `>`; a read-only
// file system refuses everyone.
int WriteAccessError(const std::string& name) {
  struct stat status {};
  if (stat(name.c_str(), &status) != 0) return 0;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  return faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : ErrorOr(EACCES);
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
  // Replaced by a regular file since the stat: that goes the temporary's way.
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

std::string LinkTarget(const std::string& name) {
  struct stat status {};
  if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
  // A link to an existing file: its real name. realpath() also reads the
  // links of /proc (/dev/stdout) that name open files rather than paths.
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(name.c_str(), nullptr),
                                                         &std::free);
  if (real) return real.get();
  // A dangling link: follow its text (relative to the link's folder), so the
  // file it names is created, as `>` creates it. After 40 links the open
  // fails with ELOOP.
  std::string current = name;
  for (int hop = 0; hop < 40; ++hop) {
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    char link[PATH_MAX];
    const ssize_t size = readlink(current.c_str(), link, sizeof link);
    if (size <= 0 || static_cast<std::size_t>(size) >= sizeof link) break;
    const std::string_view text(link, static_cast<std::size_t>(size));
    const std::size_t slash = current.rfind('/');
    // Relative: in place of the link's own name.
    current.erase(text.front() == '/' || slash == std::string::npos ? 0 : slash + 1);
    current += text;
  }
  return current;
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
