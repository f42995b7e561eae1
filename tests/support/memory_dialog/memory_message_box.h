// Message boxes without a window, for the in-memory dialog's show_message and
// ask_yes_no: each box is recorded, and "closed" at once; questions are
// answered from a script.
#pragma once

#include <string>
#include <vector>

struct MemoryMessageBox {
  std::string caption;  // the box's title
  std::string text;     // the message in it
};

inline bool operator==(const MemoryMessageBox& a, const MemoryMessageBox& b) {
  return a.caption == b.caption && a.text == b.text;
}

// A box with an OK button, and a question (true for Yes).
void RecordMessageBox(const char* caption, const char* text);
bool RecordQuestion(const char* caption, const char* text);

// Every box shown since the last ForgetMessageBoxes, oldest first,
// questions included.
const std::vector<MemoryMessageBox>& ShownMessageBoxes();
// Forgets the boxes shown and the answers not yet given.
void ForgetMessageBoxes();

// The answer to the next question: true for Yes. Unscripted questions are
// answered No.
void ScriptAnswer(bool yes);
