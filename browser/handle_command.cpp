// The commands of the dialog's controls, answered as the dialog procedure must.
#include "browser.h"
#include "browser_events.h"
#include "control_ids.h"
#include "list_keys.h"
#include "load_events.h"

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
    // Disabled while Run waits for a program or a report is read (Close
    // File then stops the read); keys could still reach them.
    case IDC_CLOSE_FILE:
      if (LoadIsInProgress()) return CancelLoad(dialog);
      return RunIsInProgress() || CloseFile(dialog);
    case IDC_OPEN_FILE: return RunIsInProgress() || LoadIsInProgress() ? true : OpenFile(dialog);
    case IDC_RUN: return RunIsInProgress() || LoadIsInProgress() || RunProgram(dialog);
    // Escape stops a read; Exit and the close box end the program even then.
    case IDC_EXIT:
      if (kind == CommandKind::kEscapeKey && LoadIsInProgress()) return CancelLoad(dialog);
      return ExitOrOfferToStop(dialog);
    default: return false;
  }
}
