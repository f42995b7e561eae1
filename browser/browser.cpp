// The dialog's own events: its creation, and the commands of its controls,
// answered as the dialog procedure must.
#include "browser.h"

#include "call_tree_view.h"
#include "control_ids.h"
#include "file_commands.h"
#include "list_events.h"
#include "list_keys.h"
#include "load_events.h"

bool OnDialogCreated(Browser& browser) {
  const bool answer = RefillLists(browser);
  if (browser.report.first) browser.port.QueueFunctionsSelectionChange();
  // The reports named at start-up are read now that there is a window to
  // show them in.
  StartLoadNamedAtStartUp(browser);
  return answer;
}

bool HandleCommand(Browser& browser, int control_id, CommandKind kind) {
  const bool selection_change = kind == CommandKind::kListSelectionChange;
  const bool double_click = kind == CommandKind::kListDoubleClick;
  switch (control_id) {
    case IDC_FUNCTIONS: return selection_change && OnListSelectionChange(browser, control_id);
    case IDC_CHILDREN:
    case IDC_PARENTS:
      // The double-click's first click has already chosen the arc.
      if (double_click) {
        FollowSelectedArc(browser, control_id);
        return true;
      }
      return selection_change && OnListSelectionChange(browser, control_id);
    // Disabled while Run waits for a program or a report is read (Close
    // File then stops the read); keys could still reach them.
    case IDC_CLOSE_FILE:
      if (LoadIsInProgress(browser)) return CancelLoad(browser);
      return RunIsInProgress(browser) || CloseFile(browser);
    case IDC_OPEN_FILE:
      return RunIsInProgress(browser) || LoadIsInProgress(browser) ? true : OpenFile(browser);
    case IDC_RUN:
      return RunIsInProgress(browser) || LoadIsInProgress(browser) || RunProgram(browser);
    // Escape stops a read; Exit and the close box end the program even then.
    case IDC_EXIT:
      if (kind == CommandKind::kEscapeKey && LoadIsInProgress(browser)) return CancelLoad(browser);
      return ExitOrOfferToStop(browser);
    // The call trees from the function chosen last and of its callers.
    case IDM_CALL_TREE_FROM: OpenCallTree(browser, TreeDirection::kCallees); return true;
    case IDM_CALLERS_OF: OpenCallTree(browser, TreeDirection::kCallers); return true;
    default: return false;
  }
}
