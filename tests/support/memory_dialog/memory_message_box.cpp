#include "memory_message_box.h"

#include <deque>

namespace {

struct MessageBoxes {
  std::vector<MemoryMessageBox> shown;  // oldest first
  std::deque<bool> answers;             // for the next questions, oldest first
};

// Message boxes belong to no dialog of the tests, so the record is the process's.
MessageBoxes& Boxes() {
  static MessageBoxes boxes;
  return boxes;
}

}  // namespace

void RecordMessageBox(const char* caption, const char* text) {
  Boxes().shown.push_back({caption ? caption : "", text ? text : ""});
}

bool RecordQuestion(const char* caption, const char* text) {
  RecordMessageBox(caption, text);
  MessageBoxes& boxes = Boxes();
  if (boxes.answers.empty()) return false;
  const bool yes = boxes.answers.front();
  boxes.answers.pop_front();
  return yes;
}

const std::vector<MemoryMessageBox>& ShownMessageBoxes() { return Boxes().shown; }

void ForgetMessageBoxes() {
  Boxes().shown.clear();
  Boxes().answers.clear();
}

void ScriptAnswer(bool yes) { Boxes().answers.push_back(yes); }
