// An in-memory "Function Call Tree" dialog: the dialog's port (dialog_port.h)
// over plain records, so the browser logic runs and is checked without a
// window system.
//
// A test owns a MemoryBrowser: a MemoryDialog and the Browser made on it,
// as ShowCallTree makes a Win32 dialog and its Browser. Work that the logic
// queues is kept in `posted` until the test delivers it, in order, as the
// dialog's message loop would. The helpers below act as a user and as the
// dialog procedure do: choosing an item sets the selection and then sends
// the list's selection-change command.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "browser.h"
#include "call_graph.h"
#include "call_tree_view.h"
#include "dialog_port.h"
#include "function_list.h"
#include "list_keys.h"
#include "times_view.h"

struct MemoryListItem {
  std::string text;  // what the list shows
  ItemValue value;   // what the item carries
};

struct MemoryList {
  std::vector<MemoryListItem> items;  // in the order appended; lists do not sort
  int selected = -1;                  // position of the selected item, -1 for none
  int open_updates = 0;               // BeginListUpdate calls not yet ended
  int expected_items = 0;             // what the last BeginListUpdate announced
  int appended_in_update = 0;         // items appended since the last BeginListUpdate
  int appended_outside_update = 0;    // items appended while no update was open
  int room = -1;    // items the list can hold before appending fails; -1 for no limit
  int refused = 0;  // appends that failed for want of room
};

// Work queued behind the current event.
enum class MemoryEvent {
  kRefill,                    // QueueRefill: RefillLists
  kFunctionsSelectionChange,  // QueueFunctionsSelectionChange
  kLoadEnded,                 // a read that start_load began has ended: OnLoadEnded
};

// One scripted answer of the open-file dialog.
struct MemoryFileAnswer {
  bool confirmed;         // false: the user cancels or the dialog fails
  std::string path;       // the file confirmed
  unsigned long failure;  // when not confirmed: 0 for Cancel, else the dialog's error code
};

struct MemoryDialog;
// What the user does while a program of Run runs: one action for each time
// the logic lets the dialog handle its pending events.
using MemoryUserAction = std::function<void(MemoryDialog&)>;

// One scripted use of the find box: the text typed, then Enter with the
// match at `choose` selected (-1: none selected), or Escape.
struct MemoryFindAnswer {
  std::string typed;
  int choose = -1;
  bool cancel = false;
};

// The room of a static text or group box for TextFits, by a fixed-width rule:
// every code point takes one column, a line longer than `columns` wraps to
// the next row (a group box caption has one row), and the text fits when it
// takes at most `rows` rows.
struct MemoryTextRoom {
  int columns;
  int rows;
};

// The "Functions by time" view beside the dialog.
struct MemoryTimesView {
  bool open = false;  // shown and not closed since
  int raised = 0;     // ShowTimesView calls: opened, or brought to the front
  int refills = 0;    // RefillTimesView calls while it was open
  TimesView view;     // its rows and their order
  int selected = -1;  // the row selected, -1 for none
};

// The call tree view beside the dialog.
struct MemoryCallTreeView {
  bool open = false;  // shown and not closed since
  int shown = 0;      // ShowCallTreeView calls: opened, re-rooted or brought to the front
  CallTreeView view;  // its rows
  int selected = -1;  // the row selected, -1 for none
};

// The dialog as its template creates it: the three list boxes, empty, and the
// texts of the buttons, group boxes and static texts.
std::map<int, MemoryList> TemplateLists();
std::map<int, std::string> TemplateTexts();

// The operations abort the test program, naming the id, when given a list or
// control id that the dialog does not have. Message boxes are recorded as
// memory_message_box.h says.
struct MemoryDialog : DialogPort {
  std::map<int, MemoryList> lists = TemplateLists();   // by list id
  std::map<int, std::string> texts = TemplateTexts();  // by control id
  std::string caption = "Function Call Tree";          // the dialog's own title
  std::set<int> disabled;                              // controls that are disabled
  std::vector<std::pair<int, std::string>> text_log;   // every SetControlText (id, text), in order
  std::deque<MemoryEvent> posted;                      // queued work, oldest first
  int focus = 0;                               // control with the keyboard focus, 0 for none
  std::deque<MemoryFileAnswer> file_answers;   // what the next open-file dialogs answer
  int file_dialogs_shown = 0;                  // ChooseFile calls, answered or not
  std::vector<std::string> file_titles;        // their titles, "" for the system's own
  std::deque<MemoryUserAction> while_waiting;  // run by HandlePendingDialogEvents, oldest first
  int pending_events_handled = 0;              // HandlePendingDialogEvents calls
  bool ended = false;                          // whether EndBrowserDialog was called
  int end_result = -1;                         // the result it was given
  int bells = 0;                               // RingBell calls
  std::string clipboard;                       // what CopyToClipboard put there last
  std::deque<MemoryFindAnswer> find_answers;   // what the next find boxes do; none: Escape
  int find_boxes_shown = 0;                    // RunFindBox calls
  std::shared_ptr<MemoryDialog> find_box;      // the last find box, as it was left
  std::map<int, MemoryTextRoom> text_rooms;    // room of controls for TextFits; none: unlimited
  // Reads of reports (start_load): read at once on the test's thread, their
  // end queued as kLoadEnded; with `hold_loads`, kept in `held_load` until
  // EndHeldLoad or wait_for_load reads them, so a test sees the read under way.
  bool hold_loads = false;
  LoadJob* held_load = nullptr;  // the read started and not yet read
  int loads_started = 0;         // start_load calls
  int load_waits = 0;            // wait_for_load calls
  MemoryTimesView times;         // the "Functions by time" view
  MemoryCallTreeView call_tree;  // the call tree view
  int figure_redraws = 0;        // RedrawListFigures calls
  // The browser made on this dialog, which its find box and times view show
  // and the helpers below drive; nullptr for a find box.
  Browser* browser = nullptr;

  void EmptyList(int list_id) override;
  void BeginListUpdate(int list_id, int expected_items) override;
  void EndListUpdate(int list_id) override;
  bool AppendListItem(int list_id, const char* text, ItemValue value) override;
  void SelectFirstItem(int list_id) override;
  ListSelection GetListSelection(int list_id) override;
  void SelectListItem(int list_id, int position) override;
  void ClearListSelection(int list_id) override;
  void SetControlText(int control_id, const char* text) override;
  void FocusControl(int control_id) override;
  void EnableControl(int control_id, bool enabled) override;
  void SetDialogCaption(const char* text) override;
  void QueueRefill() override;
  void QueueFunctionsSelectionChange() override;
  void HandlePendingDialogEvents() override;
  void EndBrowserDialog(int result) override;
  void RingBell() override;
  void CopyToClipboard(const std::string& text) override;
  FileChoice ChooseFile(const char* title, std::string& path) override;
  int RunFindBox() override;
  void ShowMessage(const char* caption, const char* text) override;
  bool AskYesNo(const char* caption, const char* text) override;
  bool TextFits(int control_id, const char* text) override;
  void StartLoad(LoadJob& job) override;
  void WaitForLoad(LoadJob& job) override;
  void ShowTimesView() override;
  void RefillTimesView() override;
  void ShowCallTreeView(CallTreeView&& view) override;
  void CloseCallTreeView() override;
  void RedrawListFigures() override;
};

// A browser dialog in memory, made as ShowCallTree makes one: the dialog,
// and the Browser made on it, which the dialog reaches as a Win32 dialog
// reaches its own through DWLP_USER. Both end together.
struct MemoryBrowser {
  explicit MemoryBrowser(const ProgramRunner& runner, StartUpReports named = {});
  MemoryBrowser(const MemoryBrowser&) = delete;
  MemoryBrowser& operator=(const MemoryBrowser&) = delete;
  ~MemoryBrowser() = default;

  MemoryDialog dialog;
  Browser browser;
};

// A find box as its template creates it: the list of matches and the texts.
MemoryDialog FindBoxTemplate();

// The browser made on `dialog`; the test program aborts for a dialog that
// has none.
Browser& BrowserOf(MemoryDialog& dialog);

// What ShowCallTree and the creation message do: `graph`, read from `path`,
// goes on show, the lists are refilled and, with a list, the choice of its
// first function is queued. Returns the creation's answer.
bool OpenMemoryDialog(MemoryDialog& dialog, CallGraph graph,
                      const std::string& path = "report.txt");

// A user's choice in a list: selects the item at `position` and sends the
// list's selection-change command. Returns HandleCommand's answer.
bool ChooseItem(MemoryDialog& dialog, int list_id, int position);
// The selection-change command alone, with the selection as it is.
bool SendSelectionChange(MemoryDialog& dialog, int list_id);
void ClearSelection(MemoryDialog& dialog, int list_id);

// A double-click on an item: its first click chooses the item, as ChooseItem
// does, then the list reports the double-click. Returns HandleCommand's answer.
bool DoubleClickItem(MemoryDialog& dialog, int list_id, int position);
// A navigation key pressed in a list (see list_keys.h).
bool PressListKey(MemoryDialog& dialog, int list_id, ListKey key);
// Characters typed in a list, all at `time_ms`.
void TypeInList(MemoryDialog& dialog, int list_id, const std::string& text, std::uint32_t time_ms);

// A click on a button. Returns HandleCommand's answer.
bool PressButton(MemoryDialog& dialog, int button_id);

// Delivers the oldest queued event; false when none is queued or the dialog
// has ended. DeliverPosted delivers until the queue is empty (work queued
// meanwhile included) and returns how many were delivered.
bool DeliverNextPosted(MemoryDialog& dialog);
int DeliverPosted(MemoryDialog& dialog);

// A held read (see hold_loads): reads it and queues its end; false when
// none is held.
bool EndHeldLoad(MemoryDialog& dialog);
// What the dialog's timer does a few times a second while a report is read.
void TickLoadProgress(MemoryDialog& dialog);

// In the "Functions by time" view: a click on a column's header (the
// selected row follows its function), Enter on row `row` (selected first),
// Escape; and the texts of one column, row by row.
void ClickTimesHeader(MemoryDialog& dialog, TimesColumn column);
void ChooseTimesViewRow(MemoryDialog& dialog, int row);
void CloseTimesView(MemoryDialog& dialog);
// Typing `filter` in the view's filter box, with its "Whole cycles" check
// box set to `whole_cycles` (the selected row follows its function).
void FilterTimesView(MemoryDialog& dialog, const std::string& filter, bool whole_cycles);
std::vector<std::string> TimesColumnTexts(MemoryDialog& dialog, TimesColumn column);

// In the call tree view: a key with row `row` selected (-1: as selected
// now), a click on a column's header; and the texts of one column, row by row.
void PressCallTreeKey(MemoryDialog& dialog, CallTreeKey key, int row = -1);
void ClickCallTreeHeader(MemoryDialog& dialog, CallTreeColumn column);
std::vector<std::string> CallTreeColumnTexts(MemoryDialog& dialog, CallTreeColumn column);

// Scripts the next find box.
void AnswerFindBox(MemoryDialog& dialog, std::string typed, int choose = -1);
void CancelFindBox(MemoryDialog& dialog);

// Scripts the next open-file dialog. Unscripted dialogs are cancelled.
void AnswerFileDialog(MemoryDialog& dialog, std::string path);
void CancelFileDialog(MemoryDialog& dialog);
// The next open-file dialog fails with error code `failure` (not a Cancel).
void FailFileDialog(MemoryDialog& dialog, unsigned long failure);

// The texts and values of a list's items, in order.
std::vector<std::string> ItemTexts(const MemoryDialog& dialog, int list_id);
std::vector<ItemValue> ItemValues(const MemoryDialog& dialog, int list_id);
// The text of a control, "" for an id the dialog does not have.
const std::string& ControlText(const MemoryDialog& dialog, int control_id);
