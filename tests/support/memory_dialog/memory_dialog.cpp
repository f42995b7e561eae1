/*
 * Plays the window system for the browser logic: the operations the logic calls change or count
 * plain records, and the helpers after them play the user and the message loop by calling the
 * logic's handlers. A helper sets the record first, such as a list's selection, then calls a
 * handler with the Browser found through the dialog's `browser` pointer, and the handler comes
 * back through the operations. Queued work waits in `posted` until a test delivers it, so nothing
 * queued runs inside the call that queued it. File dialogs, find boxes and pending user actions
 * take their answers from queues that a test fills beforehand, oldest first.
 */
#include "memory_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "control_ids.h"
#include "find.h"
#include "list_events.h"
#include "load_events.h"
#include "load_job.h"
#include "memory_message_box.h"
#include "navigation.h"
#include "times_view.h"

namespace {

// Being [[noreturn]], it lets the lookups below use their iterator straight after the check.
[[noreturn]] void NoSuchControl(const char* what, int id) {
  std::fprintf(stderr, "in-memory dialog: %s of control %d, which the dialog does not have\n", what,
               id);
  std::abort();
}

// Looks up with find, not operator[], which would add an empty list for a wrong id and hide the
// mistake. The reference stays valid while other lists are added, as std::map does not move its
// elements.
MemoryList& ListOf(MemoryDialog& dialog, int list_id, const char* what) {
  auto& lists = dialog.lists;
  auto found = lists.find(list_id);
  if (found == lists.end()) NoSuchControl(what, list_id);
  return found->second;
}

}  // namespace

std::map<int, MemoryList> TemplateLists() {
  return {{IDC_FUNCTIONS, {}}, {IDC_CHILDREN, {}}, {IDC_PARENTS, {}}};
}

// The keys matter as much as the texts: SetControlText and TextFits abort for an id that is not
// here, and EnableControl for one that is neither here nor among the lists. A control added to the
// dialog needs an entry.
std::map<int, std::string> TemplateTexts() {
  return {
      {IDC_OPEN_FILE, "&Open File"},
      {IDC_RUN, "&Run"},
      {IDC_CLOSE_FILE, "&Close File"},
      {IDC_EXIT, "&Exit"},
      {IDC_PARENTS_GROUP, "Parents"},
      {IDC_FUNCTIONS_GROUP, "Functions"},
      {IDC_CHILDREN_GROUP, "Children"},
      {IDC_FUNCTION_PANEL, "Function Info"},
      {IDC_FUNCTION_TEXT, "Open an input file first!"},
      {IDC_ARC_PANEL, "Parent/Child Info"},
      {IDC_ARC_TEXT, "Not implemented yet!"},
  };
}

Browser& BrowserOf(MemoryDialog& dialog) {
  if (!dialog.browser) {
    std::fprintf(stderr, "in-memory dialog: no browser made on it\n");
    std::abort();
  }
  return *dialog.browser;
}

// `dialog` is declared before `browser` in the struct, so it is fully built when the Browser's
// constructor receives it.
MemoryBrowser::MemoryBrowser(const ProgramRunner& runner, StartUpReports named)
    : browser(dialog, runner, std::move(named)) {
  // Set only once the Browser exists; until then an operation that goes through BrowserOf aborts.
  dialog.browser = &browser;
}

// The dialog's operations.

void MemoryDialog::EmptyList(int list_id) {
  MemoryList& list = ListOf(*this, list_id, "EmptyList");
  list.items.clear();
  // A position kept from the old items would make GetListSelection index past the end of the
  // emptied list.
  list.selected = -1;
}

void MemoryDialog::BeginListUpdate(int list_id, int expected_items) {
  MemoryList& list = ListOf(*this, list_id, "BeginListUpdate");
  ++list.open_updates;
  list.expected_items = expected_items;
  // The count restarts at each begin, so after the update it can be compared with
  // `expected_items`, which is only recorded and reserves nothing.
  list.appended_in_update = 0;
}

void MemoryDialog::EndListUpdate(int list_id) {
  --ListOf(*this, list_id, "EndListUpdate").open_updates;
}

bool MemoryDialog::AppendListItem(int list_id, const char* text, ItemValue value) {
  MemoryList& list = ListOf(*this, list_id, "AppendListItem");
  // Tested before the item is added, so a refused item changes `refused` alone. With `room` 2 the
  // third append fails; with 0 the first does; a negative `room` sets no limit.
  if (list.room >= 0 && list.items.size() >= static_cast<std::size_t>(list.room)) {
    ++list.refused;
    return false;
  }
  list.items.push_back({text, value});
  if (list.open_updates > 0) {
    ++list.appended_in_update;
  } else {
    ++list.appended_outside_update;
  }
  return true;
}

void MemoryDialog::SelectFirstItem(int list_id) {
  MemoryList& list = ListOf(*this, list_id, "SelectFirstItem");
  // An empty list keeps its selection as it was. No selection change is sent from here; the logic
  // queues one itself through QueueFunctionsSelectionChange.
  if (!list.items.empty()) list.selected = 0;
}

ListSelection MemoryDialog::GetListSelection(int list_id) {
  const MemoryList& list = ListOf(*this, list_id, "GetListSelection");
  if (list.selected < 0) return {false, -1, 0};
  // Not range-checked: code that writes `selected` directly must keep it at -1 or below
  // items.size().
  return {true, list.selected, list.items[static_cast<std::size_t>(list.selected)].value};
}

void MemoryDialog::SetControlText(int control_id, const char* text) {
  MemoryDialog& memory = *this;
  auto found = memory.texts.find(control_id);
  if (found == memory.texts.end()) NoSuchControl("SetControlText", control_id);
  found->second = text;
  // The log also keeps texts that were overwritten later, which `texts` cannot show.
  memory.text_log.emplace_back(control_id, text);
}

void MemoryDialog::FocusControl(int control_id) { focus = control_id; }

// Requests are not merged: two calls give two refills when delivered.
void MemoryDialog::QueueRefill() { posted.push_back(MemoryEvent::kRefill); }

void MemoryDialog::QueueFunctionsSelectionChange() {
  posted.push_back(MemoryEvent::kFunctionsSelectionChange);
}

void MemoryDialog::EndBrowserDialog(int result) {
  MemoryDialog& memory = *this;
  // Only marks the end. Work still in `posted` stays there, and DeliverNextPosted refuses to
  // deliver it from now on.
  memory.ended = true;
  memory.end_result = result;
}

void MemoryDialog::SetDialogCaption(const char* text) { caption = text; }

void MemoryDialog::EnableControl(int control_id, bool enabled) {
  MemoryDialog& memory = *this;
  if (memory.texts.count(control_id) == 0 && memory.lists.count(control_id) == 0) {
    NoSuchControl("EnableControl", control_id);
  }
  if (enabled) {
    memory.disabled.erase(control_id);
  } else {
    memory.disabled.insert(control_id);
  }
}

void MemoryDialog::HandlePendingDialogEvents() {
  MemoryDialog& memory = *this;
  ++memory.pending_events_handled;
  if (memory.while_waiting.empty()) return;
  // Taken off the queue before it runs, because the action may lead back here or add further
  // actions; left at the front, it would run again. One call runs one action, so three actions and
  // two calls leave one waiting.
  MemoryUserAction action = std::move(memory.while_waiting.front());
  memory.while_waiting.pop_front();
  action(memory);
}

FileChoice MemoryDialog::ChooseFile(const char* title, std::string& path) {
  MemoryDialog& memory = *this;
  ++memory.file_dialogs_shown;
  // A null title must be replaced, as a std::string cannot be built from a null pointer.
  memory.file_titles.emplace_back(title ? title : "");
  // Cleared first, so that a path from an earlier choice does not survive a cancelled or failed
  // dialog.
  path.clear();
  if (memory.file_answers.empty()) return {false, 0};
  MemoryFileAnswer answer = std::move(memory.file_answers.front());
  memory.file_answers.pop_front();
  if (!answer.confirmed) return {false, answer.failure};
  path = std::move(answer.path);
  return {true, 0};
}

void MemoryDialog::SelectListItem(int list_id, int position) {
  MemoryList& list = ListOf(*this, list_id, "SelectListItem");
  if (position < 0 || static_cast<std::size_t>(position) >= list.items.size()) {
    std::fprintf(stderr, "in-memory dialog: list %d has no item %d to select\n", list_id, position);
    std::abort();
  }
  list.selected = position;
}

void MemoryDialog::ClearListSelection(int list_id) {
  ListOf(*this, list_id, "ClearListSelection").selected = -1;
}

void MemoryDialog::RingBell() { ++bells; }

void MemoryDialog::CopyToClipboard(const std::string& text) { clipboard = text; }

int MemoryDialog::RunFindBox() {
  MemoryDialog& memory = *this;
  ++memory.find_boxes_shown;
  // Without a scripted answer the box acts as if Escape was pressed with nothing typed.
  MemoryFindAnswer answer{"", -1, true};
  if (!memory.find_answers.empty()) {
    answer = std::move(memory.find_answers.front());
    memory.find_answers.pop_front();
  }
  // Each run starts from a fresh box, which `find_box` keeps after the return for a test to
  // inspect. The box has no browser of its own, so the handlers below get this dialog's.
  memory.find_box = std::make_shared<MemoryDialog>(FindBoxTemplate());
  MemoryDialog& box = *memory.find_box;
  OnFindBoxCreated(BrowserOf(memory), box);
  // Written straight into the record, as typing does not pass through SetControlText; the box's
  // `text_log` therefore holds only what the logic set.
  box.texts[IDC_FIND_TEXT] = answer.typed;
  OnFindTextChanged(BrowserOf(memory), box, answer.typed);
  // Escape comes after the typing was handled, so a cancelled box still shows the matches for its
  // text.
  if (answer.cancel) return -1;
  // `choose` is not checked here: it must be -1 or a position among the matches that the typed
  // text left in the list.
  box.lists[IDC_FIND_LIST].selected = answer.choose;
  return FindBoxChoice(box);
}

void MemoryDialog::ShowMessage(const char* caption, const char* text) {
  RecordMessageBox(caption, text);
}

bool MemoryDialog::AskYesNo(const char* caption, const char* text) {
  return RecordQuestion(caption, text);
}

// Adds up the rows each line takes and compares the sum with the room; a control without an entry
// in `text_rooms` fits everything. With 10 columns and 3 rows, a line of 12 characters, an empty
// line and "xyz" take 2 + 1 + 1 = 4 rows and do not fit.
bool MemoryDialog::TextFits(int control_id, const char* text) {
  const MemoryDialog& memory = *this;
  if (memory.texts.count(control_id) == 0) NoSuchControl("TextFits", control_id);
  const auto room = memory.text_rooms.find(control_id);
  if (room == memory.text_rooms.end()) return true;
  const MemoryTextRoom& size = room->second;
  const std::string all = text;
  int rows = 0;
  for (std::size_t start = 0;;) {
    // Only "\r\n" ends a line; a lone "\n" counts as a column. A text ending in "\r\n" has an
    // empty last line, so "a\r\n" takes 2 rows.
    const std::size_t end = all.find("\r\n", start);
    const std::string line = all.substr(start, end == std::string::npos ? end : end - start);
    int code_points = 0;
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so a two-byte character
    // counts once.
    for (const char c : line) code_points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // Divides rounding up, with an empty line still taking one row. `columns` must be above 0.
    rows += code_points == 0 ? 1 : (code_points + size.columns - 1) / size.columns;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return rows <= size.rows;
}
void MemoryDialog::RedrawListFigures() { ++figure_redraws; }

void MemoryDialog::StartLoad(LoadJob& job) {
  MemoryDialog& memory = *this;
  ++memory.loads_started;
  if (memory.hold_loads) {
    // Only the pointer is kept, so the job must live until EndHeldLoad or WaitForLoad has read it.
    memory.held_load = &job;
    return;
  }
  RunLoadJob(job);
  // The read is already done, but its end is queued rather than handled here, so the caller
  // returns before OnLoadEnded runs, as with a worker thread.
  memory.posted.push_back(MemoryEvent::kLoadEnded);
}

// A read still held is read now, as waiting for a worker lets it finish.
void MemoryDialog::WaitForLoad(LoadJob& job) {
  MemoryDialog& memory = *this;
  ++memory.load_waits;
  // A job that is not held was read in StartLoad or EndHeldLoad, so nothing is left to wait for.
  if (memory.held_load != &job) return;
  // Cleared so that a later EndHeldLoad does not read the job a second time. Unlike there, no
  // kLoadEnded is queued here.
  memory.held_load = nullptr;
  RunLoadJob(job);
}

void MemoryDialog::ShowTimesView() {
  ++times.raised;
  // A view already open is only brought to the front: it keeps its rows, order and selection.
  if (times.open) return;
  times.open = true;
  times.selected = -1;
  FillTimesView(BrowserOf(*this), times.view);
}

void MemoryDialog::RefillTimesView() {
  if (!times.open) return;
  ++times.refills;
  // The selection is a row number, which need not mean the same function once the rows are filled
  // anew.
  times.selected = -1;
  FillTimesView(BrowserOf(*this), times.view);
}

// Replaces the rows even when the view is already open, and selects the first row if there is one.
void MemoryDialog::ShowCallTreeView(CallTreeView&& view) {
  ++call_tree.shown;
  call_tree.open = true;
  call_tree.view = std::move(view);
  call_tree.selected = call_tree.view.rows.empty() ? -1 : 0;
}

void MemoryDialog::CloseCallTreeView() {
  if (!call_tree.open) return;
  call_tree.open = false;
  call_tree.view = CallTreeView{};
  call_tree.selected = -1;
}

// Replaces both maps of a default dialog, so the main dialog's ids abort here as unknown.
// `browser` stays null.
MemoryDialog FindBoxTemplate() {
  MemoryDialog box;
  box.lists = {{IDC_FIND_LIST, {}}};
  box.texts = {{IDC_FIND_TEXT, ""}, {IDC_FIND_STATUS, ""}};
  return box;
}

// What a test does as the user and as the message loop.

bool OpenMemoryDialog(MemoryDialog& dialog, CallGraph graph, const std::string& path) {
  Browser& browser = BrowserOf(dialog);
  ShowReport(browser, std::move(graph), path);
  // Work queued during creation is still in `posted` on return; a test calls DeliverPosted to see
  // its effect.
  return OnDialogCreated(browser);
}

bool ChooseItem(MemoryDialog& dialog, int list_id, int position) {
  MemoryList& list = ListOf(dialog, list_id, "ChooseItem");
  if (position < 0 || static_cast<std::size_t>(position) >= list.items.size()) {
    std::fprintf(stderr, "in-memory dialog: list %d has no item %d\n", list_id, position);
    std::abort();
  }
  // The selection has to change before the command goes out, as a list box reports a choice it has
  // already made.
  list.selected = position;
  return SendSelectionChange(dialog, list_id);
}

bool SendSelectionChange(MemoryDialog& dialog, int list_id) {
  return HandleCommand(BrowserOf(dialog), list_id, CommandKind::kListSelectionChange);
}

void ClearSelection(MemoryDialog& dialog, int list_id) {
  // Sends no command; follow it with SendSelectionChange to let the logic react to an empty
  // selection.
  ListOf(dialog, list_id, "ClearSelection").selected = -1;
}

bool DoubleClickItem(MemoryDialog& dialog, int list_id, int position) {
  ChooseItem(dialog, list_id, position);
  return HandleCommand(BrowserOf(dialog), list_id, CommandKind::kListDoubleClick);
}

bool PressListKey(MemoryDialog& dialog, int list_id, ListKey key) {
  return OnListKey(BrowserOf(dialog), list_id, key);
}

void TypeInList(MemoryDialog& dialog, int list_id, const std::string& text, std::uint32_t time_ms) {
  // Sends one byte at a time, so a character of several UTF-8 bytes arrives as several calls.
  for (const char c : text) OnListCharacter(BrowserOf(dialog), list_id, c, time_ms);
}

bool PressButton(MemoryDialog& dialog, int button_id) {
  // Goes straight to the logic without looking at `disabled`; a test of a disabled button must
  // check that set itself.
  return HandleCommand(BrowserOf(dialog), button_id, CommandKind::kOther);
}

bool DeliverNextPosted(MemoryDialog& dialog) {
  if (dialog.posted.empty() || dialog.ended) return false;
  const MemoryEvent event = dialog.posted.front();
  // Removed before it is handled, since handlers may queue more work behind it.
  dialog.posted.pop_front();
  switch (event) {
    case MemoryEvent::kRefill: RefillLists(BrowserOf(dialog)); break;
    case MemoryEvent::kFunctionsSelectionChange:
      HandleCommand(BrowserOf(dialog), IDC_FUNCTIONS, CommandKind::kListSelectionChange);
      break;
    case MemoryEvent::kLoadEnded: OnLoadEnded(BrowserOf(dialog)); break;
  }
  return true;
}

// Stops early when a delivered event ends the dialog; the rest then stays in `posted` and is not
// counted.
int DeliverPosted(MemoryDialog& dialog) {
  int delivered = 0;
  while (DeliverNextPosted(dialog)) ++delivered;
  return delivered;
}

bool EndHeldLoad(MemoryDialog& dialog) {
  // Takes the job and clears the record in one step, so a second call returns false.
  LoadJob* job = std::exchange(dialog.held_load, nullptr);
  if (!job) return false;
  RunLoadJob(*job);
  dialog.posted.push_back(MemoryEvent::kLoadEnded);
  return true;
}

void TickLoadProgress(MemoryDialog& dialog) { OnLoadProgress(BrowserOf(dialog)); }

void AnswerFileDialog(MemoryDialog& dialog, std::string path) {
  dialog.file_answers.push_back({true, std::move(path), 0});
}

void CancelFileDialog(MemoryDialog& dialog) { dialog.file_answers.push_back({false, "", 0}); }

void FailFileDialog(MemoryDialog& dialog, unsigned long failure) {
  dialog.file_answers.push_back({false, "", failure});
}

void ClickTimesHeader(MemoryDialog& dialog, TimesColumn column) {
  MemoryTimesView& times = dialog.times;
  // Sorting moves the rows, so the old row number is passed in and the one returned takes its
  // place.
  times.selected = OnTimesHeaderClick(BrowserOf(dialog), times.view, column, times.selected);
}

void ChooseTimesViewRow(MemoryDialog& dialog, int row) {
  dialog.times.selected = row;
  ChooseTimesRow(BrowserOf(dialog), dialog.times.view, row);
}

void CloseTimesView(MemoryDialog& dialog) {
  // The counts `raised` and `refills` survive the closing, and the next ShowTimesView fills the
  // view afresh.
  dialog.times.open = false;
  dialog.times.view = TimesView{};
  dialog.times.selected = -1;
}

void FilterTimesView(MemoryDialog& dialog, const std::string& filter, bool whole_cycles) {
  MemoryTimesView& times = dialog.times;
  times.selected =
      SetTimesFilter(BrowserOf(dialog), times.view, filter, whole_cycles, times.selected);
}

std::vector<std::string> TimesColumnTexts(MemoryDialog& dialog, TimesColumn column) {
  std::vector<std::string> texts;
  const Browser& browser = BrowserOf(dialog);
  const auto& listed = browser.navigation.listed;
  // Rows hold positions in the browser's `listed`, not functions: rows 2, 0 read listed[2], then
  // listed[0]. They hold good only while `listed` is the one the view was filled from.
  for (const int position : dialog.times.view.rows) {
    texts.push_back(TimesCellText(browser, *listed[static_cast<std::size_t>(position)], column));
  }
  return texts;
}

void PressCallTreeKey(MemoryDialog& dialog, CallTreeKey key, int row) {
  MemoryCallTreeView& tree = dialog.call_tree;
  // A negative `row` leaves the selection alone, so keys can be pressed one after another from
  // wherever the last one led.
  if (row >= 0) tree.selected = row;
  tree.selected = OnCallTreeKey(BrowserOf(dialog), tree.view, key, tree.selected);
}

void ClickCallTreeHeader(MemoryDialog& dialog, CallTreeColumn column) {
  MemoryCallTreeView& tree = dialog.call_tree;
  tree.selected = OnCallTreeHeaderClick(BrowserOf(dialog), tree.view, column, tree.selected);
}

std::vector<std::string> CallTreeColumnTexts(MemoryDialog& dialog, CallTreeColumn column) {
  std::vector<std::string> texts;
  const CallTreeView& view = dialog.call_tree.view;
  for (std::size_t row = 0; row < view.rows.size(); ++row) {
    texts.push_back(CallTreeCellText(BrowserOf(dialog), view, static_cast<int>(row), column));
  }
  return texts;
}

// `choose` counts within the matches for `typed`, not within the functions list.
void AnswerFindBox(MemoryDialog& dialog, std::string typed, int choose) {
  dialog.find_answers.push_back({std::move(typed), choose, false});
}

void CancelFindBox(MemoryDialog& dialog) { dialog.find_answers.push_back({"", -1, true}); }

std::vector<std::string> ItemTexts(const MemoryDialog& dialog, int list_id) {
  std::vector<std::string> texts;
  auto found = dialog.lists.find(list_id);
  if (found == dialog.lists.end()) NoSuchControl("ItemTexts", list_id);
  for (const MemoryListItem& item : found->second.items) texts.push_back(item.text);
  return texts;
}

std::vector<ItemValue> ItemValues(const MemoryDialog& dialog, int list_id) {
  std::vector<ItemValue> values;
  auto found = dialog.lists.find(list_id);
  if (found == dialog.lists.end()) NoSuchControl("ItemValues", list_id);
  for (const MemoryListItem& item : found->second.items) values.push_back(item.value);
  return values;
}

// Unlike ItemTexts, does not abort for an unknown id, so a wrong id reads as an empty text.
// `kNone` is static because a reference to it is returned and must outlive the call.
const std::string& ControlText(const MemoryDialog& dialog, int control_id) {
  static const std::string kNone;
  auto found = dialog.texts.find(control_id);
  return found == dialog.texts.end() ? kNone : found->second;
}
