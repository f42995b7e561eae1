#include "command_line.h"

#include <cstdio>
#include <cstdlib>

// The runtime of a GUI program builds __argc/__argv just as it does for main.
const char* GetArgument(int position) {
  if (position < 0 || position >= __argc) return nullptr;
  return __argv[position];
}

bool FileExists(const char* path) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}
