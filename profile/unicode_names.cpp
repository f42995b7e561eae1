#include "unicode_names.h"

#ifdef _WIN32
#include <windows.h>

namespace {

// The runtime's own splitting of the wide command line, wildcards and all
// (msvcrt; the narrow __argv would be in the ANSI code page).
struct StartupInfo {
  int new_mode;
};

}  // namespace

// The runtime exports it by this name, which the C++ standard reserves for
// the implementation: here the implementation is what is being called.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int wildcards,
                              StartupInfo* info);

std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  UINT code_page = CP_UTF8;
  // The strict flag makes malformed UTF-8 fail with length 0, which selects the ANSI code page
  // below: a lone byte 0xE9 takes that path.
  int length = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) {
    code_page = CP_ACP;
    length = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  }
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::wstring ShownWide(std::string_view text) {
  std::wstring wide = WideFromUtf8(text);
  // Every mark is in the Basic Multilingual Plane: one UTF-16 unit each.
  for (wchar_t& unit : wide) {
    if (unit >= 0x061C && IsDirectionMark(unit)) unit = static_cast<wchar_t>(kDirectionMarkShown);
  }
  return wide;
}

std::string Utf8FromWide(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // With -1 as input size the length includes the terminating NUL, so 1 means empty text and 0 a
  // failure. 报告.log gives 11, and 10 bytes remain after pop_back.
  if (length <= 1) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  utf8.pop_back();  // the terminating NUL
  return utf8;
}

std::vector<std::string> Utf8Arguments(int argc, char** argv, bool wildcards) {
  int wide_argc = 0;
  wchar_t** wide_argv = nullptr;
  wchar_t** wide_env = nullptr;
  StartupInfo info{0};
  std::vector<std::string> arguments;
  if (__wgetmainargs(&wide_argc, &wide_argv, &wide_env, wildcards ? 1 : 0, &info) == 0 &&
      wide_argv) {
    for (int i = 0; i < wide_argc; ++i) arguments.push_back(Utf8FromWide(wide_argv[i]));
    return arguments;
  }
  // Reached when the runtime gives no wide arguments; argv's bytes are then copied without
  // conversion.
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}
#else
std::vector<std::string> Utf8Arguments(int argc, char** argv, bool) {
  return std::vector<std::string>(argv, argv + argc);
}
#endif
