// RunCommand over posix_spawnp and waitpid. The command line is split into
// words by the Windows runtime's rules, so the browser forms one command line
// for both platforms (a quoted program path, "gprof \"PATH\" ").
#include "run_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "command_line_words.h"
#include "show_message.h"

extern char** environ;

namespace {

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

void WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
}

}  // namespace

int RunCommand(const std::string& command_line, const std::string& output_path) {
  const bool redirect = !output_path.empty();
  OwnedFd output;
  if (redirect) {
    // O_CLOEXEC: the child gets the file as its standard output only, through
    // the dup2 below, never as a stray extra descriptor.
    output.fd = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output.fd < 0) {
      // Starting the program anyway would lose its output without a word.
      ShowMessage("Error", ("Can not create " + output_path).c_str());
      return 0;
    }
  }

  SpawnActions spawn;
  if (redirect) posix_spawn_file_actions_adddup2(&spawn.actions, output.fd, STDOUT_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Like a Windows child started without inherited handles: the caller's
  // other descriptors, CLOEXEC or not, stay with the caller.
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1);
#endif

  std::vector<std::string> words = SplitCommandLine(command_line);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawnp searches PATH for a bare name and reports a program that
  // cannot be executed through its result.
  if (words.empty() ||
      posix_spawnp(&pid, argv[0], &spawn.actions, nullptr, argv.data(), environ) != 0) {
    ShowMessage("Error", "CreateProcess failed.");
    return 0;
  }
  WaitForExit(pid);
  return 1;
}
