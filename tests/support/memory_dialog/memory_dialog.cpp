#include "memory_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "control_ids.h"
#include "dialog_ops.h"
#include "find.h"
#include "load_events.h"
#include "load_job.h"
#include "memory_message_box.h"
#include "navigation.h"
#include "times_view.h"

namespace {

[[noreturn]] void NoSuchControl(const char* what, int id) {
  std::fprintf(stderr, "in-memory dialog: %s of control %d, which the dialog does not have\n", what,
               id);
  std::abort();
}

MemoryList& ListOf(DialogHandle dialog, int list_id, const char* what) {
  auto& lists = MemoryDialogOf(dialog).lists;
  auto found = lists.find(list_id);
  if (found == lists.end()) NoSuchControl(what, list_id);
  return found->second;
}

}  // namespace

std::map<int, MemoryList> TemplateLists() {
  return {{IDC_FUNCTIONS, {}}, {IDC_CHILDREN, {}}, {IDC_PARENTS, {}}};
}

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

DialogHandle HandleOf(MemoryDialog& dialog) { return &dialog; }

MemoryDialog& MemoryDialogOf(DialogHandle dialog) {
  if (!dialog) {
    std::fprintf(stderr, "in-memory dialog: no dialog handle\n");
    std::abort();
  }
  return *static_cast<MemoryDialog*>(dialog);
}

// The dialog operations.

namespace {

void EmptyList(DialogHandle dialog, int list_id) {
  MemoryList& list = ListOf(dialog, list_id, "EmptyList");
  list.items.clear();
  list.selected = -1;
}

void BeginListUpdate(DialogHandle dialog, int list_id, int expected_items) {
  MemoryList& list = ListOf(dialog, list_id, "BeginListUpdate");
  ++list.open_updates;
  list.expected_items = expected_items;
  list.appended_in_update = 0;
}

void EndListUpdate(DialogHandle dialog, int list_id) {
  --ListOf(dialog, list_id, "EndListUpdate").open_updates;
}

bool AppendListItem(DialogHandle dialog, int list_id, const char* text, ItemValue value) {
  MemoryList& list = ListOf(dialog, list_id, "AppendListItem");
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

void SelectFirstItem(DialogHandle dialog, int list_id) {
  MemoryList& list = ListOf(dialog, list_id, "SelectFirstItem");
  if (!list.items.empty()) list.selected = 0;
}

ListSelection GetListSelection(DialogHandle dialog, int list_id) {
  const MemoryList& list = ListOf(dialog, list_id, "GetListSelection");
  if (list.selected < 0) return {false, -1, 0};
  return {true, list.selected, list.items[static_cast<std::size_t>(list.selected)].value};
}

void SetControlText(DialogHandle dialog, int control_id, const char* text) {
  MemoryDialog& memory = MemoryDialogOf(dialog);
  auto found = memory.texts.find(control_id);
  if (found == memory.texts.end()) NoSuchControl("SetControlText", control_id);
  found->second = text;
  memory.text_log.emplace_back(control_id, text);
}

void FocusControl(DialogHandle dialog, int control_id) {
  MemoryDialogOf(dialog).focus = control_id;
}

void QueueRefill(DialogHandle dialog) {
  MemoryDialogOf(dialog).posted.push_back(MemoryEvent::kRefill);
}

void QueueFunctionsSelectionChange(DialogHandle dialog) {
  MemoryDialogOf(dialog).posted.push_back(MemoryEvent::kFunctionsSelectionChange);
}

void EndBrowserDialog(DialogHandle dialog, int result) {
  MemoryDialog& memory = MemoryDialogOf(dialog);
  memory.ended = true;
  memory.end_result = result;
}

void SetDialogCaption(DialogHandle dialog, const char* text) {
  MemoryDialogOf(dialog).caption = text;
}

void EnableControl(DialogHandle dialog, int control_id, bool enabled) {
  MemoryDialog& memory = MemoryDialogOf(dialog);
  if (memory.texts.count(control_id) == 0 && memory.lists.count(control_id) == 0) {
    NoSuchControl("EnableControl", control_id);
  }
  if (enabled) {
    memory.disabled.erase(control_id);
  } else {
    memory.disabled.insert(control_id);
  }
}

void HandlePendingDialogEvents(DialogHandle dialog) {
  MemoryDialog& memory = MemoryDialogOf(dialog);
  ++memory.pending_events_handled;
  if (memory.while_waiting.empty()) return;
  MemoryUserAction action = std::move(memory.while_waiting.front());
  memory.while_waiting.pop_front();
  action(memory);
}

FileChoice ChooseFile(DialogHandle owner, const char* title, std::string& path) {
  MemoryDialog& memory = MemoryDialogOf(owner);
  ++memory.file_dialogs_shown;
  memory.file_titles.emplace_back(title ? title : "");
  path.clear();
  if (memory.file_answers.empty()) return {false, 0};
  MemoryFileAnswer answer = std::move(memory.file_answers.front());
  memory.file_answers.pop_front();
  if (!answer.confirmed) return {false, answer.failure};
  path = std::move(answer.path);
  return {true, 0};
}

void SelectListItem(DialogHandle dialog, int list_id, int position) {
  MemoryList& list = ListOf(dialog, list_id, "SelectListItem");
  if (position < 0 || static_cast<std::size_t>(position) >= list.items.size()) {
    std::fprintf(stderr, "in-memory dialog: list %d has no item %d to select\n", list_id, position);
    std::abort();
  }
  list.selected = position;
}

void ClearListSelection(DialogHandle dialog, int list_id) {
  ListOf(dialog, list_id, "ClearListSelection").selected = -1;
}

void RingBell(DialogHandle dialog) { ++MemoryDialogOf(dialog).bells; }

void CopyToClipboard(DialogHandle dialog, const std::string& text) {
  MemoryDialogOf(dialog).clipboard = text;
}

int RunFindBox(DialogHandle owner) {
  MemoryDialog& memory = MemoryDialogOf(owner);
  ++memory.find_boxes_shown;
  MemoryFindAnswer answer{"", -1, true};
  if (!memory.find_answers.empty()) {
    answer = std::move(memory.find_answers.front());
    memory.find_answers.pop_front();
  }
  memory.find_box = std::make_shared<MemoryDialog>(FindBoxTemplate());
  MemoryDialog& box = *memory.find_box;
  OnFindBoxCreated(HandleOf(box));
  box.texts[IDC_FIND_TEXT] = answer.typed;
  OnFindTextChanged(HandleOf(box), answer.typed);
  if (answer.cancel) return -1;
  box.lists[IDC_FIND_LIST].selected = answer.choose;
  return FindBoxChoice(HandleOf(box));
}

bool TextFits(DialogHandle dialog, int control_id, const char* text) {
  const MemoryDialog& memory = MemoryDialogOf(dialog);
  if (memory.texts.count(control_id) == 0) NoSuchControl("TextFits", control_id);
  const auto room = memory.text_rooms.find(control_id);
  if (room == memory.text_rooms.end()) return true;
  const MemoryTextRoom& size = room->second;
  const std::string all = text;
  int rows = 0;
  for (std::size_t start = 0;;) {
    const std::size_t end = all.find("\r\n", start);
    const std::string line = all.substr(start, end == std::string::npos ? end : end - start);
    int code_points = 0;
    for (const char c : line) code_points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    rows += code_points == 0 ? 1 : (code_points + size.columns - 1) / size.columns;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return rows <= size.rows;
}
void RedrawListFigures(DialogHandle dialog) { ++MemoryDialogOf(dialog).figure_redraws; }

void StartLoad(DialogHandle dialog, LoadJob& job) {
  MemoryDialog& memory = MemoryDialogOf(dialog);
  ++memory.loads_started;
  if (memory.hold_loads) {
    memory.held_load = &job;
    return;
  }
  RunLoadJob(job);
  memory.posted.push_back(MemoryEvent::kLoadEnded);
}

// A read still held is read now, as waiting for a worker lets it finish.
void WaitForLoad(DialogHandle dialog, LoadJob& job) {
  MemoryDialog& memory = MemoryDialogOf(dialog);
  ++memory.load_waits;
  if (memory.held_load != &job) return;
  memory.held_load = nullptr;
  RunLoadJob(job);
}

void ShowTimesView(DialogHandle dialog) {
  MemoryTimesView& times = MemoryDialogOf(dialog).times;
  ++times.raised;
  if (times.open) return;
  times.open = true;
  times.selected = -1;
  FillTimesView(times.view, ListedFunctions());
}

void RefillTimesView(DialogHandle dialog) {
  MemoryTimesView& times = MemoryDialogOf(dialog).times;
  if (!times.open) return;
  ++times.refills;
  times.selected = -1;
  FillTimesView(times.view, ListedFunctions());
}

constexpr DialogOps kMemoryDialogOps = {
    EmptyList,
    BeginListUpdate,
    EndListUpdate,
    AppendListItem,
    SelectFirstItem,
    GetListSelection,
    SelectListItem,
    ClearListSelection,
    SetControlText,
    FocusControl,
    EnableControl,
    SetDialogCaption,
    QueueRefill,
    QueueFunctionsSelectionChange,
    HandlePendingDialogEvents,
    EndBrowserDialog,
    RingBell,
    CopyToClipboard,
    ChooseFile,
    RunFindBox,
    RecordMessageBox,
    RecordQuestion,
    TextFits,
    StartLoad,
    WaitForLoad,
    ShowTimesView,
    RefillTimesView,
    RedrawListFigures,
};

}  // namespace

const DialogOps& MemoryDialogOps() { return kMemoryDialogOps; }

MemoryDialog FindBoxTemplate() {
  MemoryDialog box;
  box.lists = {{IDC_FIND_LIST, {}}};
  box.texts = {{IDC_FIND_TEXT, ""}, {IDC_FIND_STATUS, ""}};
  return box;
}

// What a test does as the user and as the message loop.

bool OpenMemoryDialog(MemoryDialog& dialog, CallGraph graph, const std::string& path) {
  SetLoadedList(std::move(graph), path);
  return OnDialogCreated(HandleOf(dialog));
}

bool ChooseItem(MemoryDialog& dialog, int list_id, int position) {
  MemoryList& list = ListOf(HandleOf(dialog), list_id, "ChooseItem");
  if (position < 0 || static_cast<std::size_t>(position) >= list.items.size()) {
    std::fprintf(stderr, "in-memory dialog: list %d has no item %d\n", list_id, position);
    std::abort();
  }
  list.selected = position;
  return SendSelectionChange(dialog, list_id);
}

bool SendSelectionChange(MemoryDialog& dialog, int list_id) {
  return HandleCommand(HandleOf(dialog), list_id, CommandKind::kListSelectionChange);
}

void ClearSelection(MemoryDialog& dialog, int list_id) {
  ListOf(HandleOf(dialog), list_id, "ClearSelection").selected = -1;
}

bool DoubleClickItem(MemoryDialog& dialog, int list_id, int position) {
  ChooseItem(dialog, list_id, position);
  return HandleCommand(HandleOf(dialog), list_id, CommandKind::kListDoubleClick);
}

bool PressListKey(MemoryDialog& dialog, int list_id, ListKey key) {
  return OnListKey(HandleOf(dialog), list_id, key);
}

void TypeInList(MemoryDialog& dialog, int list_id, const std::string& text, std::uint32_t time_ms) {
  for (const char c : text) OnListCharacter(HandleOf(dialog), list_id, c, time_ms);
}

bool PressButton(MemoryDialog& dialog, int button_id) {
  return HandleCommand(HandleOf(dialog), button_id, CommandKind::kOther);
}

bool DeliverNextPosted(MemoryDialog& dialog) {
  if (dialog.posted.empty() || dialog.ended) return false;
  const MemoryEvent event = dialog.posted.front();
  dialog.posted.pop_front();
  switch (event) {
    case MemoryEvent::kRefill: Refill(HandleOf(dialog)); break;
    case MemoryEvent::kFunctionsSelectionChange:
      HandleCommand(HandleOf(dialog), IDC_FUNCTIONS, CommandKind::kListSelectionChange);
      break;
    case MemoryEvent::kLoadEnded: OnLoadEnded(HandleOf(dialog)); break;
  }
  return true;
}

int DeliverPosted(MemoryDialog& dialog) {
  int delivered = 0;
  while (DeliverNextPosted(dialog)) ++delivered;
  return delivered;
}

bool EndHeldLoad(MemoryDialog& dialog) {
  LoadJob* job = std::exchange(dialog.held_load, nullptr);
  if (!job) return false;
  RunLoadJob(*job);
  dialog.posted.push_back(MemoryEvent::kLoadEnded);
  return true;
}

void TickLoadProgress(MemoryDialog& dialog) { OnLoadProgress(HandleOf(dialog)); }

void AnswerFileDialog(MemoryDialog& dialog, std::string path) {
  dialog.file_answers.push_back({true, std::move(path), 0});
}

void CancelFileDialog(MemoryDialog& dialog) { dialog.file_answers.push_back({false, "", 0}); }

void FailFileDialog(MemoryDialog& dialog, unsigned long failure) {
  dialog.file_answers.push_back({false, "", failure});
}

void ClickTimesHeader(MemoryDialog& dialog, TimesColumn column) {
  MemoryTimesView& times = dialog.times;
  times.selected = OnTimesHeaderClick(times.view, ListedFunctions(), column, times.selected);
}

void ChooseTimesViewRow(MemoryDialog& dialog, int row) {
  dialog.times.selected = row;
  ChooseTimesRow(HandleOf(dialog), dialog.times.view, row);
}

void CloseTimesView(MemoryDialog& dialog) {
  dialog.times.open = false;
  dialog.times.view = TimesView{};
  dialog.times.selected = -1;
}

std::vector<std::string> TimesColumnTexts(const MemoryDialog& dialog, TimesColumn column) {
  std::vector<std::string> texts;
  const auto& listed = ListedFunctions();
  for (const int position : dialog.times.view.rows) {
    texts.push_back(TimesCellText(*listed[static_cast<std::size_t>(position)], column));
  }
  return texts;
}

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

const std::string& ControlText(const MemoryDialog& dialog, int control_id) {
  static const std::string kNone;
  auto found = dialog.texts.find(control_id);
  return found == dialog.texts.end() ? kNone : found->second;
}
