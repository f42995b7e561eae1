// count-lines FILE: prints the number of "\n" in FILE, read in 1 MiB blocks
// and searched with memchr. The yardstick of the whole-process timings in
// measure-speed.sh: reading a report's bytes and looking at each of them
// once is the least any answer about the report can cost.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: count-lines FILE\n");
    return 2;
  }
  const int file = open(argv[1], O_RDONLY);
  if (file < 0) {
    std::perror(argv[1]);
    return 1;
  }
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  const std::unique_ptr<char[]> block(new char[kBlock]);
  unsigned long long lines = 0;
  for (;;) {
    const ssize_t got = read(file, block.get(), kBlock);
    if (got < 0) {
      std::perror(argv[1]);
      return 1;
    }
    if (got == 0) break;
    const char* at = block.get();
    const char* const end = at + got;
    while ((
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))))) {
      ++lines;
      ++at;
    }
  }
  close(file);
  std::printf("%llu\n", lines);
  return 0;
}
