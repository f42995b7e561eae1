// RunCommand over posix_spawn and waitpid. The program is started by its
// path, never looked up, with its words as they are: nothing is quoted or
// split on the way.
#include "run_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "program_search.h"

extern char** environ;

namespace {

// How much of a program's standard error RunResult keeps.
constexpr std::size_t kErrorsKept = 8192;

// Closes a file descriptor when it goes out of scope.
struct OwnedFd {
  int fd = -1;  // the open descriptor, or -1
  OwnedFd() = default;
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd >= 0) close(fd);
  }
};

// Owns the spawn file actions for the duration of one start.
struct SpawnActions {
  posix_spawn_file_actions_t actions{};  // what the child does before exec
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

std::uint32_t ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return 0;
}

// Waits for `pid`, asking `keep_running` every 10 ms when there is one.
// Returns false when it answered false and the program was killed.
bool WaitForExit(pid_t pid, const std::function<bool()>& keep_running, int& status) {
  for (;;) {
    const pid_t done = waitpid(pid, &status, keep_running ? WNOHANG : 0);
    if (done == pid) return true;
    if (done == -1 && errno != EINTR) return true;
    if (done != 0) continue;
    if (!keep_running()) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
      }
      return false;
    }
    const timespec pause = {0, 10000000L};  // 10 ms
    nanosleep(&pause, nullptr);
  }
}

std::string ReadErrors(int fd) {
  std::string errors(kErrorsKept, '\0');
  ssize_t got = pread(fd, errors.data(), errors.size(), 0);
  errors.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return errors;
}

}  // namespace

RunResult RunCommand(const RunRequest& request) {
  RunResult result;
  const bool redirect = !request.output_path.empty();
  OwnedFd output;
  if (redirect) {
    // O_CLOEXEC: the child gets the file as its standard output only, through
    // the dup2 below, never as a stray extra descriptor.
    output.fd = open(request.output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output.fd < 0) {
      // Starting the program anyway would lose its output without a word.
      result.failure = "Can not create " + request.output_path;
      return result;
    }
  }
  OwnedFd errors;
  if (request.capture_errors) {
    // An unnamed file, not a pipe: nothing has to drain it while the program runs.
    std::FILE* file = std::tmpfile();
    if (file) {
      errors.fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
      std::fclose(file);
    }
  }

  SpawnActions spawn;
  if (redirect) posix_spawn_file_actions_adddup2(&spawn.actions, output.fd, STDOUT_FILENO);
  if (errors.fd >= 0) posix_spawn_file_actions_adddup2(&spawn.actions, errors.fd, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Like a Windows child started without inherited handles: the caller's
  // other descriptors, CLOEXEC or not, stay with the caller.
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1);
#endif

  std::vector<std::string> words = {request.program};
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn, not posix_spawnp: the path is the program, with no search,
  // and a program that cannot be executed is reported through the result.
  if (request.program.empty() || posix_spawn(&pid, request.program.c_str(), &spawn.actions, nullptr,
                                             argv.data(), environ) != 0) {
    result.failure = "CreateProcess failed.";
    return result;
  }
  int status = 0;
  const bool ended = WaitForExit(pid, request.keep_running, status);
  result.status = ended ? RunStatus::kEnded : RunStatus::kStopped;
  result.exit_code = ExitCodeOf(status);
  if (errors.fd >= 0) result.errors = ReadErrors(errors.fd);
  return result;
}

std::string FindHelperProgram(const std::string& name) {
  std::string own_folder;
  std::vector<char> link(4096);
  const ssize_t size = readlink("/proc/self/exe", link.data(), link.size());
  if (size > 0 && static_cast<std::size_t>(size) < link.size()) {
    own_folder.assign(link.data(), static_cast<std::size_t>(size));
    own_folder.erase(own_folder.find_last_of('/') + 1);
  }
  const char* path = std::getenv("PATH");
  return FindProgramIn(own_folder, path ? path : "", name, PathRules{':', '/', false},
                       [](const std::string& candidate) {
                         struct stat info {};
                         return stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                                access(candidate.c_str(), X_OK) == 0;
                       });
}
