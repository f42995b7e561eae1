// The comparison with a base report in the window: Ctrl+B starts and ends it.
#include <string>

#include "browser.h"
#include "browser_events.h"
#include "browser_state.h"
#include "browser_texts.h"
#include "load_events.h"

bool ToggleBaseReport(DialogHandle dialog) {
  // The report on show is about to be replaced by Run's, or another report
  // is being read.
  if (RunIsInProgress() || LoadIsInProgress()) {
    RingBell(dialog);
    return true;
  }
  if (ComparisonOnShow()) {
    DropBaseReport();
    ShowComparisonChanged(dialog);
    return true;
  }
  if (!LoadedList()) {
    RingBell(dialog);
    return true;
  }
  std::string path;
  // Read on a worker, the report on show answering meanwhile; a base that
  // cannot be read is reported then, and nothing else changes.
  if (ChooseFileOrSay(dialog, path, kBaseFileDialogTitle)) StartLoadingBase(dialog, path);
  return true;
}
