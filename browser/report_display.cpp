// How the window shows the report on show and its comparison, for every
// event that changes them (commands, the end of a read, Ctrl+B): the caption,
// the panels before a function is chosen, and what a read's result does.
#include <string>
#include <utility>

#include "browser.h"
#include "browser_events.h"
#include "browser_state.h"
#include "browser_texts.h"
#include "control_ids.h"
#include "navigation.h"
#include "show_message.h"

void ShowBrowserCaption(DialogHandle dialog) {
  const ShownComparison* shown = ComparisonOnShow();
  if (!shown) {
    if (ShowsEmptyReport()) {
      SetDialogCaption(dialog, EmptyReportCaption(FileNameOf(LoadedReportPath())).c_str());
    } else {
      SetDialogCaption(dialog, kDialogCaption);
    }
    return;
  }
  SetDialogCaption(
      dialog,
      ComparisonCaption(FileNameOf(LoadedReportPath()), FileNameOf(shown->base_path)).c_str());
}

bool ShowsEmptyReport() { return !LoadedReportPath().empty() && ListedFunctions().empty(); }

void ShowComparisonChanged(DialogHandle dialog) {
  ShowBrowserCaption(dialog);
  RedrawListFigures(dialog);
  RefillTimesView(dialog);
}

void ShowHints(DialogHandle dialog) {
  SetControlText(dialog, IDC_FUNCTION_PANEL, kFunctionPanelTitle);
  SetControlText(dialog, IDC_ARC_PANEL, kArcPanelTitle);
  SetControlText(dialog, IDC_FUNCTION_TEXT, kOpenFileHint);
  SetControlText(dialog, IDC_ARC_TEXT, kChooseArcHint);
}

ReadStatus TakeReadReport(const char* path, ReadResult&& read, CallGraph& graph) {
  switch (read.status) {
    case ReadStatus::kRead: graph = std::move(read.graph); break;
    // The user asked for it: nothing to say.
    case ReadStatus::kCancelled: break;
    case ReadStatus::kNoCallGraph: ShowMessage(kErrorCaption, NoCallGraphText(path).c_str()); break;
    // The reader's message says it quits; the browser goes on, so it says why.
    case ReadStatus::kCannotOpen:
      ShowMessage(kErrorCaption, CannotOpenText(path, read.reason).c_str());
      break;
    case ReadStatus::kChanged:
    case ReadStatus::kOutOfMemory:
      ShowMessage(kErrorCaption, MessageBoxText(read.message).c_str());
      break;
  }
  return read.status;
}
