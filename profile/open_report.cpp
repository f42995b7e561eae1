// OpenReport: the name is UTF-8; on Windows it is opened as wide characters,
// since the narrow fopen takes names in the ANSI code page.
#include "call_graph_reader.h"
#include "unicode_names.h"

std::FILE* OpenReport(const char* path) {
#ifdef _WIN32
  return _wfopen(WideFromUtf8(path).c_str(), L"rb");
#else
  return std::fopen(path, "rb");
#endif
}
