// The commands of the dialog's controls, answered as the dialog procedure must.
#include "browser.h"
#include "browser_events.h"
#include "control_ids.h"
#include "list_keys.h"

bool HandleCommand(DialogHandle dialog, int control_id, CommandKind kind) {
  const bool selection_change = kind == CommandKind::kListSelectionChange;
  const bool double_click = kind == CommandKind::kListDoubleClick;
  switch (control_id) {
    case IDC_FUNCTIONS: return selection_change && OnListSelectionChange(dialog, control_id);
    case IDC_CHILDREN:
    case IDC_PARENTS:
      // The double-click's first click has already chosen the arc.
      if (double_click) {
        FollowSelectedArc(dialog, control_id);
        return true;
      }
      return selection_change && OnListSelectionChange(dialog, control_id);
    // Disabled while Run waits for a program; keys could still reach them.
    case IDC_CLOSE_FILE: return RunIsInProgress() || CloseFile(dialog);
    case IDC_OPEN_FILE: return RunIsInProgress() ? true : OpenFile(dialog);
    case IDC_RUN: return RunIsInProgress() || RunProgram(dialog);
    case IDC_EXIT: return ExitOrOfferToStop(dialog);
    default: return false;
  }
}
