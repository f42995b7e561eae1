// The dialog operations as the logic calls them: each passes its call on to
// the table that the dialog handed to SetDialogOps.
#include "dialog_ops.h"

#include "show_message.h"

namespace {

// The dialog's operations belong to the process, as its one dialog does.
DialogOps& Ops() {
  // Value-initialised, so each pointer is null until SetDialogOps fills the table; the functions
  // below call through it without a check, so SetDialogOps has to come first. Being local to the
  // function, the table is built on first use, whatever the order in which other files' statics
  // are set up.
  static DialogOps ops{};
  return ops;
}

}  // namespace

// Copies the whole table, so the caller's struct need not outlive the call; a later call replaces
// every entry at once. No lock guards the copy against a call running on another thread.
void SetDialogOps(const DialogOps& ops) { Ops() = ops; }

void EmptyList(DialogHandle dialog, int list_id) { Ops().empty_list(dialog, list_id); }

// Nothing here pairs the two calls: a caller that stops early, say after AppendListItem returned
// false, still has to call EndListUpdate for the same list.
void BeginListUpdate(DialogHandle dialog, int list_id, int expected_items) {
  Ops().begin_list_update(dialog, list_id, expected_items);
}

void EndListUpdate(DialogHandle dialog, int list_id) { Ops().end_list_update(dialog, list_id); }

bool AppendListItem(DialogHandle dialog, int list_id, const char* text, ItemValue value) {
  return Ops().append_list_item(dialog, list_id, text, value);
}

void SelectFirstItem(DialogHandle dialog, int list_id) { Ops().select_first_item(dialog, list_id); }

ListSelection GetListSelection(DialogHandle dialog, int list_id) {
  return Ops().get_list_selection(dialog, list_id);
}

void SelectListItem(DialogHandle dialog, int list_id, int position) {
  Ops().select_list_item(dialog, list_id, position);
}

void ClearListSelection(DialogHandle dialog, int list_id) {
  Ops().clear_list_selection(dialog, list_id);
}

void SetControlText(DialogHandle dialog, int control_id, const char* text) {
  Ops().set_control_text(dialog, control_id, text);
}

void FocusControl(DialogHandle dialog, int control_id) { Ops().focus_control(dialog, control_id); }

void EnableControl(DialogHandle dialog, int control_id, bool enabled) {
  Ops().enable_control(dialog, control_id, enabled);
}

void SetDialogCaption(DialogHandle dialog, const char* text) {
  Ops().set_dialog_caption(dialog, text);
}

void QueueRefill(DialogHandle dialog) { Ops().queue_refill(dialog); }

void QueueFunctionsSelectionChange(DialogHandle dialog) {
  Ops().queue_functions_selection_change(dialog);
}

// Commands can run inside this call, so what the caller read before it, such as a selection, may
// have changed when it returns.
void HandlePendingDialogEvents(DialogHandle dialog) { Ops().handle_pending_dialog_events(dialog); }

void EndBrowserDialog(DialogHandle dialog, int result) { Ops().end_browser_dialog(dialog, result); }

void RingBell(DialogHandle dialog) { Ops().ring_bell(dialog); }

void CopyToClipboard(DialogHandle dialog, const std::string& text) {
  Ops().copy_to_clipboard(dialog, text);
}

FileChoice ChooseFile(DialogHandle owner, const char* title, std::string& path) {
  return Ops().choose_file(owner, title, path);
}

int RunFindBox(DialogHandle owner) { return Ops().run_find_box(owner); }

bool TextFits(DialogHandle dialog, int control_id, const char* text) {
  return Ops().text_fits(dialog, control_id, text);
}

// Takes no dialog handle, so it can be called before a dialog exists; the table's function finds
// the owner itself.
void ShowMessage(const char* caption, const char* text) { Ops().show_message(caption, text); }

bool AskYesNo(const char* caption, const char* text) { return Ops().ask_yes_no(caption, text); }

// `job` goes on by reference, not as a copy: it has to stay alive until the worker is done with
// it, which WaitForLoad waits for.
void StartLoad(DialogHandle dialog, LoadJob& job) { Ops().start_load(dialog, job); }

void WaitForLoad(DialogHandle dialog, LoadJob& job) { Ops().wait_for_load(dialog, job); }

void ShowTimesView(DialogHandle dialog) { Ops().show_times_view(dialog); }

void RefillTimesView(DialogHandle dialog) { Ops().refill_times_view(dialog); }

void RedrawListFigures(DialogHandle dialog) { Ops().redraw_list_figures(dialog); }
