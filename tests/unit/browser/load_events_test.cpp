// Reading a report while the dialog answers (load_events.h), over the
// in-memory dialog with its reads held: what the dialog says and allows
// while a report is read, and what a cancel, an exit or the end of the read
// does to the report on show.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "browser_texts.h"
#include "control_ids.h"
#include "list_keys.h"
#include "load_events.h"
#include "load_job.h"
#include "memory_message_box.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kLoading = "Function Call Tree - Loading other.txt\u2026 - Escape cancels";

// Everything of the dialog a read could change.
struct Shown {
  std::map<int, std::vector<std::string>> lists;
  std::map<int, int> selected;
  std::map<int, std::string> texts;
  const FunctionElement* list;
  const FunctionElement* current;
};

bool operator==(const Shown& a, const Shown& b) {
  return a.lists == b.lists && a.selected == b.selected && a.texts == b.texts && a.list == b.list &&
         a.current == b.current;
}

class LoadEventsTest : public BrowserTest {
 protected:
  // The worked case on show with main chosen and its first child described,
  // then Open File on other.txt, its read held.
  void StartOpeningOther() {
    ShowWorkedCaseInUse();
    before = Now();
    dialog.hold_loads = true;
    AnswerFileDialog(dialog, WriteFile("other.txt", GprofReport(OtherCase())));
    ForgetMessageBoxes();
    PressButton(dialog, IDC_OPEN_FILE);
    ASSERT_NE(dialog.held_load, nullptr);
  }

  Shown Now() const {
    Shown shown{{}, {}, dialog.texts, browser.report.first, browser.current_function};
    for (const auto& [id, list] : dialog.lists) {
      shown.lists[id] = ItemTexts(dialog, id);
      shown.selected[id] = list.selected;
    }
    return shown;
  }

  // The dialog as after any read: its caption names the report on show (or
  // none), every button enabled.
  void ExpectIdle() {
    EXPECT_FALSE(LoadIsInProgress(browser));
    EXPECT_EQ(dialog.caption, browser.report.first
                                  ? "Function Call Tree - " + FileNameOf(browser.report_path)
                                  : std::string("Function Call Tree"));
    EXPECT_THAT(dialog.disabled, IsEmpty());
  }

  Shown before{};
};

// While the read runs, the caption names the report and follows the bytes
// read; Open File, Run and the find box wait, and the report on show stays
// in use. Then the new report goes on show and its first function is chosen.
TEST_F(LoadEventsTest, WhileAReportIsReadTheReportOnShowStaysInUse) {
  ASSERT_NO_FATAL_FAILURE(StartOpeningOther());
  EXPECT_EQ(dialog.caption, kLoading);
  EXPECT_EQ(dialog.disabled, (std::set<int>{IDC_OPEN_FILE, IDC_RUN}));
  EXPECT_EQ(dialog.focus, IDC_FUNCTIONS);
  EXPECT_EQ(Now(), before);

  ReadProgress& progress = dialog.held_load->progress;
  progress.total_bytes = 2000;
  progress.bytes_read = 849;
  TickLoadProgress(dialog);
  EXPECT_EQ(dialog.caption, "Function Call Tree - Loading other.txt\u2026 42% - Escape cancels");

  const int file_dialogs = dialog.file_dialogs_shown;
  PressButton(dialog, IDC_OPEN_FILE);
  PressButton(dialog, IDC_RUN);
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kFind);
  EXPECT_EQ(dialog.file_dialogs_shown, file_dialogs);
  EXPECT_EQ(dialog.find_boxes_shown, 0);
  EXPECT_EQ(dialog.bells, 1);
  ChooseFunction("foo");
  EXPECT_EQ(browser.current_function->name, "foo");

  ASSERT_TRUE(EndHeldLoad(dialog));
  EXPECT_THAT(dialog.posted, ElementsAre(MemoryEvent::kLoadEnded));
  DeliverPosted(dialog);
  ExpectIdle();
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("start", "parse"));
  EXPECT_EQ(browser.current_function->name, "start");
  EXPECT_EQ(dialog.focus, IDC_FUNCTIONS);
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
}

struct CancelCase {
  const char* label;
  int control;
  CommandKind kind;
  bool read_ends_first;  // the read had ended, its end not yet handled, when the user cancelled
};

const CancelCase kCancelCases[] = {
    {"escape", IDC_EXIT, CommandKind::kEscapeKey, false},
    {"close_file", IDC_CLOSE_FILE, CommandKind::kOther, false},
    {"escape_after_the_last_byte", IDC_EXIT, CommandKind::kEscapeKey, true},
    {"close_file_after_the_last_byte", IDC_CLOSE_FILE, CommandKind::kOther, true},
};

// Each case on a browser of its own.
class LoadCancelTest : public LoadEventsTest, public ::testing::WithParamInterface<CancelCase> {};

// Escape and Close File stop the read: the report on show stays exactly as
// it was, nothing is said, and the dialog is as before the read; so too when
// the cancel comes after the last byte was read.
TEST_P(LoadCancelTest, CancelLeavesTheReportOnShowAsItWas) {
  const CancelCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartOpeningOther());
  if (c.read_ends_first) EndHeldLoad(dialog);

  EXPECT_TRUE(HandleCommand(browser, c.control, c.kind));
  EXPECT_FALSE(dialog.ended);
  if (!c.read_ends_first) {
    EXPECT_EQ(dialog.caption, "Function Call Tree - Stopping the load of other.txt\u2026");
    EXPECT_EQ(dialog.disabled, (std::set<int>{IDC_OPEN_FILE, IDC_RUN}));
    EXPECT_TRUE(EndHeldLoad(dialog));
  }
  EXPECT_EQ(DeliverPosted(dialog), 1);

  ExpectIdle();
  EXPECT_EQ(Now(), before);
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  EXPECT_THAT(dialog.posted, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cancels, LoadCancelTest, ::testing::ValuesIn(kCancelCases),
                         [](const ::testing::TestParamInfo<CancelCase>& info) {
                           return std::string(info.param.label);
                         });

// Exit and the close box while a report is read end the dialog at once: the
// read is stopped and waited for, and its end is never handled.
TEST_F(LoadEventsTest, ExitWhileAReportIsReadStopsTheReadAndEnds) {
  ASSERT_NO_FATAL_FAILURE(StartOpeningOther());
  EXPECT_TRUE(PressButton(dialog, IDC_EXIT));
  EXPECT_TRUE(dialog.ended);
  EXPECT_EQ(dialog.end_result, 0);
  // Asked to stop, not waited for: the worker may be freeing a large report.
  EXPECT_EQ(dialog.load_waits, 0);
  ASSERT_NE(dialog.held_load, nullptr);
  EXPECT_TRUE(dialog.held_load->progress.cancel);
  EXPECT_FALSE(LoadIsInProgress(browser));
  EXPECT_THAT(dialog.posted, IsEmpty());
  // Its end, should it come before the process ends, changes nothing.
  ASSERT_TRUE(EndHeldLoad(dialog));
  DeliverPosted(dialog);
  EXPECT_FALSE(LoadIsInProgress(browser));
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
}

// The report named at start-up is read once the dialog is up, which shows
// its empty lists and the caption meanwhile; a report that cannot be read
// is said so then, in a box owned by the dialog, and the browser stays empty.
TEST_F(LoadEventsTest, StartUpReadsTheNamedReportOnceTheDialogIsUp) {
  const std::string other = WriteFile("other.txt", GprofReport(OtherCase()));
  dialog.hold_loads = true;
  browser.when_shown.report = other;
  OpenMemoryDialog(dialog, CallGraph{}, "");
  EXPECT_EQ(dialog.caption, kLoading);
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), IsEmpty());
  ASSERT_TRUE(EndHeldLoad(dialog));
  DeliverPosted(dialog);
  ExpectIdle();
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("start", "parse"));
  EXPECT_EQ(browser.current_function->name, "start");
}

TEST_F(LoadEventsTest, StartUpSaysSoWhenTheNamedReportCannotBeRead) {
  const std::string missing = (directory / "gone.txt").string();
  browser.when_shown.report = missing;
  OpenMemoryDialog(dialog, CallGraph{}, "");
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  DeliverPosted(dialog);
  EXPECT_THAT(ShownMessageBoxes(),
              ElementsAre(MemoryMessageBox{"Error", "Can not open " + missing + ": no such file"}));
  ExpectIdle();
  EXPECT_EQ(browser.report.first, nullptr);
}

}  // namespace
