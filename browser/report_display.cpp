// How the window shows the report on show and its comparison, for every
// event that changes them (commands, the end of a read, Ctrl+B): the caption,
// the panels before a function is chosen, and what a read's result does.
#include "report_display.h"

#include <string>
#include <utility>

#include "browser_state.h"
#include "browser_texts.h"
#include "control_ids.h"
#include "list_order.h"

void ShowBrowserCaption(Browser& browser) {
  const ShownComparison* shown = browser.comparison.get();
  if (!shown) {
    if (ShowsEmptyReport(browser)) {
      browser.port.SetDialogCaption(EmptyReportCaption(FileNameOf(browser.report_path)).c_str());
    } else if (browser.report.first && !browser.report_path.empty()) {
      browser.port.SetDialogCaption(ReportCaption(FileNameOf(browser.report_path)).c_str());
    } else {
      browser.port.SetDialogCaption(kDialogCaption);
    }
    return;
  }
  browser.port.SetDialogCaption(
      ComparisonCaption(FileNameOf(browser.report_path), FileNameOf(shown->base_path)).c_str());
}

bool ShowsEmptyReport(const Browser& browser) {
  return !browser.report_path.empty() && browser.navigation.listed.empty();
}

void ShowComparisonChanged(Browser& browser) {
  ShowBrowserCaption(browser);
  // Gone functions and arcs come and go with the comparison; the times
  // view refills with Functions.
  ArrangeListsAfterComparisonChange(browser);
  browser.port.RedrawListFigures();
}

void ShowHints(Browser& browser) {
  browser.port.SetControlText(IDC_FUNCTION_PANEL, kFunctionPanelTitle);
  browser.port.SetControlText(IDC_ARC_PANEL, kArcPanelTitle);
  browser.port.SetControlText(IDC_FUNCTION_TEXT, kOpenFileHint);
  browser.port.SetControlText(IDC_ARC_TEXT, kChooseArcHint);
}

ReadStatus TakeReadReport(Browser& browser, const char* path, ReadResult&& read, CallGraph& graph) {
  switch (read.status) {
    case ReadStatus::kRead: graph = std::move(read.graph); break;
    // The user asked for it: nothing to say.
    case ReadStatus::kCancelled: break;
    case ReadStatus::kNoCallGraph:
      browser.port.ShowMessage(kErrorCaption, NoCallGraphText(path).c_str());
      break;
    // The reader's message says it quits; the browser goes on, so it says why.
    case ReadStatus::kCannotOpen:
      browser.port.ShowMessage(kErrorCaption, CannotOpenText(path, read.reason).c_str());
      break;
    case ReadStatus::kChanged:
    case ReadStatus::kOutOfMemory:
      browser.port.ShowMessage(kErrorCaption, MessageBoxText(read.message).c_str());
      break;
  }
  return read.status;
}
