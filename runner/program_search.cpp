/*
 * Tries own_folder first, then the pieces of path_list from left to right, and stops at the first
 * candidate is_program accepts. Each folder is unquoted, then checked, then joined: a leading
 * quote would fail the absolute check, and joining needs a non-empty folder.
 */
#include "program_search.h"

namespace {

bool IsAbsoluteFolder(const std::string& folder, const PathRules& rules) {
  if (!rules.windows) return !folder.empty() && folder[0] == '/';
  auto is_separator = [](char c) { return c == '\\' || c == '/'; };
  // The separator is required because "C:tools" depends on that drive's current directory.
  const bool drive = folder.size() >= 3 && folder[1] == ':' && is_separator(folder[2]);
  const bool unc = folder.size() >= 2 && is_separator(folder[0]) && is_separator(folder[1]);
  return drive || unc;
}

std::string Unquoted(const std::string& folder, const PathRules& rules) {
  if (!rules.windows) return folder;
  std::string bare;
  for (const char c : folder) {
    if (c != '"') bare += c;
  }
  return bare;
}

std::string Joined(const std::string& folder, const std::string& file_name,
                   const PathRules& rules) {
  const char last = folder.back();
  // A drive root already ends in a separator: "C:\" gives "C:\gprof.exe", with no second
  // backslash.
  const bool ends_in_separator = last == rules.folder_separator || (rules.windows && last == '/');
  return ends_in_separator ? folder + file_name : folder + rules.folder_separator + file_name;
}

}  // namespace

std::string FindProgramIn(const std::string& own_folder, const std::string& path_list,
                          const std::string& file_name, const PathRules& rules,
                          const std::function<bool(const std::string&)>& is_program) {
  auto found_in = [&](const std::string& folder) {
    const std::string bare = Unquoted(folder, rules);
    if (!IsAbsoluteFolder(bare, rules)) return std::string();
    std::string candidate = Joined(bare, file_name, rules);
    return is_program(candidate) ? candidate : std::string();
  };
  std::string found = found_in(own_folder);
  for (std::size_t begin = 0; found.empty() && begin <= path_list.size();) {
    std::size_t end = path_list.find(rules.list_separator, begin);
    // Replaced before the + 1 below, which would wrap npos to 0 and restart the list. For "/a:/b"
    // begin goes 0, 3, 6, and 6 exceeds the size 5.
    if (end == std::string::npos) end = path_list.size();
    found = found_in(path_list.substr(begin, end - begin));
    begin = end + 1;
  }
  return found;
}
