/*
 * Backs the scale tests with a list walk, whole-file reads, temporary folders and child processes.
 * A child's output travels through two pipes, which DrainPipes empties into a ProgramResult before
 * the exit status is collected. Failures don't throw here: they show as an empty string, an empty
 * folder path or an exit status left at -1.
 */
#include "scale_support.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "diagnostics.h"

namespace {

// Reads both pipes to their end together, so neither child stream can fill
// its pipe and stall the child.
void DrainPipes(int out_fd, int err_fd, ProgramResult& result) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  char buffer[65536];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A closed writing end may be reported as POLLHUP without POLLIN, so any event leads to the
      // read, which then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so the finished stream no longer wakes the loop while
        // the other one is still open.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace

std::vector<const FunctionElement*> Elements(const FunctionElement* first) {
  std::vector<const FunctionElement*> elements;
  for (const FunctionElement* e = first; e; e = e->next) elements.push_back(e);
  return elements;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/calltree-scale-XXXXXX";
  // mkdtemp replaces the X's in place. If it fails, path_ stays empty and the destructor removes
  // nothing.
  if (mkdtemp(pattern.data())) {
    path_ = pattern;
  }
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, std::string_view bytes) const {
  std::string file = path_ + "/" + name;
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  ProgramResult result;
  int out_pipe[2];
  int err_pipe[2];
  int in_pipe[2];
  if (pipe(out_pipe) != 0) return result;
  if (pipe(err_pipe) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return result;
  }
  // Standard input is a pipe whose writing end is closed: the child reads
  // its end at once.
  if (pipe(in_pipe) != 0) {
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    return result;
  }
  // Built before the fork, so the child allocates nothing before execv. The pointers borrow from
  // program and args.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    dup2(in_pipe[0], STDIN_FILENO);
    close(in_pipe[0]);
    // Left open, this copy of the writing end would keep the child from ever seeing the end of its
    // input.
    close(in_pipe[1]);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    close(out_pipe[0]);
    close(err_pipe[0]);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit leaves the stdio buffers copied from the parent
    // unflushed.
    _exit(127);
  }
  close(in_pipe[0]);
  close(in_pipe[1]);
  // The parent's writing ends must go before DrainPipes, which would otherwise wait forever for
  // end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (child < 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
  }
  DrainPipes(out_pipe[0], err_pipe[0], result);
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal keeps the default of -1.
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

void QuietDiagnostics() { SetDiagnosticNotes(false); }
