#include "memory_message_box.h"

#include "show_message.h"

namespace {

// Message boxes have no owner window, so the record is the process's.
std::vector<MemoryMessageBox>& Shown() {
  static std::vector<MemoryMessageBox> shown;
  return shown;
}

}  // namespace

void ShowMessage(const char* caption, const char* text) {
  Shown().push_back({caption ? caption : "", text ? text : ""});
}

const std::vector<MemoryMessageBox>& ShownMessageBoxes() { return Shown(); }

void ForgetMessageBoxes() { Shown().clear(); }
