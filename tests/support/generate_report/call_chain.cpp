/*
 * Builds the text in one pass, each entry but the last naming its successor as its only child.
 */
#include "call_chain.h"

std::string CallChainEntries(std::int32_t length) {
  std::string text;
  text.reserve(static_cast<std::size_t>(length) * 60);
  for (std::int32_t i = 1; i <= length; ++i) {
    const std::string n = std::to_string(i);
    text.append("-----\n[").append(n).append("] 1.0 0.01 0.00 ");
    // Nothing calls f1, so its line has no call count: "f1 [1]", then "1 f2 [2]".
    text.append(i == 1 ? "" : "1 ").append("f").append(n).append(" [").append(n).append("]\n");
    if (i < length) {
      const std::string m = std::to_string(i + 1);
      text.append(" 0.01 0.00 1/1 f").append(m).append(" [").append(m).append("]\n");
    }
  }
  return text + "-----\n";
}
