#include "static_chain.h"

#include <cstdio>

namespace {

// A function of the report: a part (level 0) or a static of one file.
struct Node {
  std::int32_t level = 0;
  int file = 0;  // 0 for a, 1 for b
};

std::string NameOf(Node node) {
  if (node.level == 0) return node.file == 0 ? "part_a" : "part_b";
  return "step_" + std::to_string(node.level);
}

}  // namespace

std::string StaticChainReport(std::int32_t levels, bool b_first) {
  const int first_file = b_first ? 1 : 0;
  // Level L's entries (L from levels down to 0) sit at 2 * (levels - L) and
  // one after, file `first_file` first.
  const auto index = [levels, first_file](Node node) {
    return 2 * (levels - node.level) + (node.file == first_file ? 1 : 2);
  };
  std::string report =
      "Each sample counts as 0.01 seconds.\n\n"
      "index % time    self  children    called     name\n";
  report.reserve(report.size() + static_cast<std::size_t>(levels + 1) * 2 * 200);
  char line[160];
  const auto arc = [&](Node node) {
    std::snprintf(line, sizeof line, "                0.00    0.01       1/1           %s [%d]\n",
                  NameOf(node).c_str(), index(node));
    report += line;
  };
  for (std::int32_t level = levels; level >= 0; --level) {
    for (const int file : {first_file, 1 - first_file}) {
      const Node node{level, file};
      if (level == 0) {
        report += "                                                 <spontaneous>\n";
      } else {
        arc(Node{level - 1, file});
      }
      const char* self = level == 0 ? "0.00" : file == 0 ? "0.01" : "0.02";
      std::snprintf(line, sizeof line, "[%d]     1.0    %s    0.00       1         %s [%d]\n",
                    index(node), self, NameOf(node).c_str(), index(node));
      report += line;
      if (level < levels) arc(Node{level + 1, file});
      report += "-----------------------------------------------\n";
    }
  }
  return report;
}
