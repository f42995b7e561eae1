// What HandleCommand answers for each control and kind of command: the
// dialog procedure returns it as is.
#include <string>

#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "control_ids.h"

namespace {

struct CommandCase {
  int control;
  CommandKind kind;
  bool answer;       // HandleCommand's answer
  bool sets_texts;   // whether the command changed a text of the dialog
  int file_dialogs;  // open-file dialogs it showed (each one cancelled here)
  bool ends;         // whether it ended the dialog
};

class HandleCommandTest : public BrowserTest {};

TEST_F(HandleCommandTest, AnswersAsTheDialogProcedureMust) {
  constexpr auto kSelection = CommandKind::kListSelectionChange;
  constexpr auto kOther = CommandKind::kOther;
  const CommandCase cases[] = {
      // Lists: only the selection change is handled. Functions has its first
      // item selected; Parents and Children have no item.
      {IDC_FUNCTIONS, kSelection, true, true, 0, false},
      {IDC_FUNCTIONS, kOther, false, false, 0, false},
      {IDC_CHILDREN, kSelection, true, false, 0, false},
      {IDC_CHILDREN, kOther, false, false, 0, false},
      {IDC_PARENTS, kSelection, true, false, 0, false},
      {IDC_PARENTS, kOther, false, false, 0, false},
      // Buttons: any command.
      {IDC_CLOSE_FILE, kOther, true, true, 0, false},
      {IDC_CLOSE_FILE, kSelection, true, true, 0, false},
      {IDC_OPEN_FILE, kOther, false, false, 1, false},
      {IDC_OPEN_FILE, kSelection, false, false, 1, false},
      {IDC_RUN, kOther, true, false, 1, false},
      {IDC_RUN, kSelection, true, false, 1, false},
      {IDC_EXIT, kOther, true, false, 0, true},
      {IDC_EXIT, kSelection, true, false, 0, true},
      {IDC_EXIT, CommandKind::kEscapeKey, true, false, 0, true},  // no read to stop
      // Everything else.
      {IDC_FUNCTIONS_GROUP, kOther, false, false, 0, false},
      {IDC_FUNCTION_PANEL, kOther, false, false, 0, false},
      {IDC_ARC_TEXT, kSelection, false, false, 0, false},
      {0, kOther, false, false, 0, false},
      {999, kSelection, false, false, 0, false},
  };
  for (const CommandCase& command : cases) {
    SCOPED_TRACE("control " + std::to_string(command.control) +
                 (command.kind == kSelection ? " selection change" : " other"));
    MemoryBrowser made(FakeProgramRunner());
    MemoryDialog& fresh = made.dialog;
    OpenMemoryDialog(fresh, Load(WorkedCase()));
    const std::size_t texts_set = fresh.text_log.size();

    EXPECT_EQ(HandleCommand(made.browser, command.control, command.kind), command.answer);

    EXPECT_EQ(fresh.text_log.size() != texts_set, command.sets_texts);
    EXPECT_EQ(fresh.file_dialogs_shown, command.file_dialogs);
    EXPECT_EQ(fresh.ended, command.ends);
    if (command.ends) {
      EXPECT_EQ(fresh.end_result, 0);
    }
  }
}

}  // namespace
