#include "out_of_memory.h"

#include <new>
#include <string>

#include "browser_texts.h"
#include "diagnostics.h"
#include "dialog_port.h"

namespace {

constexpr const char* kShowingOutOfMemoryMessage =
    "\nError: Memory allocation error while showing the report\n";

}  // namespace

void QuitShowingOutOfMemory(DialogPort& port) {
  try {
    const std::string lines = std::string(kShowingOutOfMemoryMessage) + "Quitting...\n";
    port.ShowMessage(kErrorCaption, MessageBoxText(lines).c_str());
  } catch (const std::bad_alloc&) {
    // Not even the box's text could be had: the diagnostics still say it.
  }
  QuitOutOfMemory(kShowingOutOfMemoryMessage);
}
