// The dialog's port over the Win32 list box and dialog item calls.
#include "dialog_ops_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "call_tree_view_win32.h"
#include "choose_file_win32.h"
#include "control_ids.h"
#include "dialog_messages_win32.h"
#include "find_dialog_win32.h"
#include "list_headers_win32.h"
#include "load_worker_win32.h"
#include "navigation_ops_win32.h"
#include "show_message_win32.h"
#include "text_fits_win32.h"
#include "times_view_win32.h"
#include "unicode_names.h"

namespace {

// Room reserved per item by LB_INITSTORAGE; longer texts only cost the list
// box a reallocation.
constexpr int kBytesPerItem = 32;

// The size of a block of item texts; a longer text has a block of its own.
constexpr std::size_t kTextBlock = std::size_t{1} << 20;

void Reserve(std::vector<OwnerListItem>& items, std::size_t count) {
  try {
    items.reserve(count);
  } catch (const std::bad_alloc&) {
    // The items are appended one by one, as far as there is room.
  }
}

}  // namespace

bool IsGroupBox(HWND control) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  return lstrcmpiW(name, L"Button") == 0 &&
         (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

void Win32DialogPort::Attach(HWND window) {
  window_ = window;
  if (!owner_) return;
  functions_ = GetDlgItem(window, IDC_FUNCTIONS);
  children_ = GetDlgItem(window, IDC_CHILDREN);
  parents_ = GetDlgItem(window, IDC_PARENTS);
}

HWND Win32DialogPort::Control(int control_id) const {
  switch (control_id) {
    case IDC_FUNCTIONS:
      if (functions_) return functions_;
      break;
    case IDC_CHILDREN:
      if (children_) return children_;
      break;
    case IDC_PARENTS:
      if (parents_) return parents_;
      break;
    default: break;
  }
  return GetDlgItem(window_, control_id);
}

Win32DialogPort::OwnerList* Win32DialogPort::OwnerListOf(int list_id) {
  if (!owner_) return nullptr;
  switch (list_id) {
    case IDC_FUNCTIONS: return &functions_items_;
    case IDC_CHILDREN: return &children_items_;
    case IDC_PARENTS: return &parents_items_;
    default: return nullptr;
  }
}

const Win32DialogPort::OwnerList* Win32DialogPort::OwnerListOf(HWND list) const {
  if (!owner_ || !list) return nullptr;
  if (list == functions_) return &functions_items_;
  if (list == children_) return &children_items_;
  if (list == parents_) return &parents_items_;
  return nullptr;
}

const char* Win32DialogPort::KeepText(OwnerList& owned, const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  if (owned.texts_room - owned.texts_used < size) {
    const std::size_t room = std::max(size, kTextBlock);
    owned.texts.reserve(owned.texts.size() + 1);
    owned.texts.push_back(std::make_unique<char[]>(room));
    owned.texts_used = 0;
    owned.texts_room = room;
  }
  char* kept = owned.texts.back().get() + owned.texts_used;
  std::memcpy(kept, text, size);
  owned.texts_used += size;
  return kept;
}

const OwnerListItem* Win32DialogPort::ListItemAt(HWND list, int position) const {
  const OwnerList* owned = OwnerListOf(list);
  if (!owned || position < 0 || static_cast<std::size_t>(position) >= owned->items.size()) {
    return nullptr;
  }
  return &owned->items[static_cast<std::size_t>(position)];
}

void Win32DialogPort::EmptyList(int list_id) {
  if (OwnerList* owned = OwnerListOf(list_id)) {
    // The memory of a million items goes back at once; inside a bulk
    // change, room for the items announced is taken again.
    std::vector<OwnerListItem>().swap(owned->items);
    owned->texts.clear();
    owned->texts_used = owned->texts_room = 0;
    if (owned->updating) Reserve(owned->items, owned->expected);
  }
  // One message empties the list in linear time; deleting item 0 until none
  // is left shifts the remaining items each time, which makes emptying a
  // list of 200,000 items take seconds. A list without data of its own
  // (the browser's three) has nothing to free item by item, and sends no
  // WM_DELETEITEM for each.
  SendMessageW(Control(list_id), LB_RESETCONTENT, 0, 0);
}

void Win32DialogPort::BeginListUpdate(int list_id, int expected_items) {
  HWND list = Control(list_id);
  // With redraw on, a list box repaints after every change: emptying or
  // filling thousands of items then takes seconds instead of milliseconds.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  if (OwnerList* owned = OwnerListOf(list_id)) {
    owned->updating = true;
    owned->expected = expected_items > 0 ? static_cast<std::size_t>(expected_items) : 0;
    Reserve(owned->items, owned->expected);
    return;
  }
  if (expected_items > 0) {
    SendMessageW(list, LB_INITSTORAGE, expected_items,
                 static_cast<LPARAM>(expected_items) * kBytesPerItem);
  }
}

void Win32DialogPort::EndListUpdate(int list_id) {
  HWND list = Control(list_id);
  if (OwnerList* owned = OwnerListOf(list_id)) {
    owned->updating = false;
    // One message for all the items appended: the list box of an owner-drawn
    // list without data stores nothing per item.
    SendMessageW(list, LB_SETCOUNT, owned->items.size(), 0);
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on repaints nothing by itself.
  InvalidateRect(list, nullptr, TRUE);
  // The calls column is as wide as the new items' widest text.
  if (owner_) ShowListHeader(*owner_, list_id);
}

bool Win32DialogPort::AppendListItem(int list_id, const char* text, ItemValue value) {
  HWND list = Control(list_id);
  if (OwnerList* owned = OwnerListOf(list_id)) {
    try {
      owned->items.push_back({KeepText(*owned, text), value});
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (!owned->updating) SendMessageW(list, LB_SETCOUNT, owned->items.size(), 0);
    return true;
  }
  // The lists are unsorted, so LB_ADDSTRING appends at the end. It answers
  // LB_ERR or LB_ERRSPACE when the list box has no room for the copy of the
  // text, which happens with millions of items in a 32-bit process.
  // The UTF-16 copy of a name of megabytes may not fit either; that too
  // leaves the list without the item.
  std::wstring wide;
  try {
    wide = ShownWide(text);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const LRESULT position =
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  if (position < 0) return false;
  if (SendMessageW(list, LB_SETITEMDATA, position, value) == LB_ERR) {
    // An item without its value would carry nothing to choose: take it back.
    SendMessageW(list, LB_DELETESTRING, position, 0);
    return false;
  }
  return true;
}

bool Win32DialogPort::AppendLastingListItem(int list_id, const char* text, ItemValue value) {
  OwnerList* owned = OwnerListOf(list_id);
  if (!owned) return AppendListItem(list_id, text, value);
  // The text outlives the item, so the item points at it: a million names
  // are not copied (about 0.1 s under Wine) nor their blocks freed.
  try {
    owned->items.push_back({text, value});
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!owned->updating) SendMessageW(Control(list_id), LB_SETCOUNT, owned->items.size(), 0);
  return true;
}

void Win32DialogPort::SelectFirstItem(int list_id) {
  // LB_SETCURSEL sends no LBN_SELCHANGE; on an empty list it changes nothing.
  SendMessageW(Control(list_id), LB_SETCURSEL, 0, 0);
}

ListSelection Win32DialogPort::GetListSelection(int list_id) {
  HWND list = Control(list_id);
  LRESULT position = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (position == LB_ERR) return {false, 0, 0};
  if (const OwnerListItem* item = ListItemAt(list, static_cast<int>(position))) {
    return {true, static_cast<int>(position), item->value};
  }
  LRESULT value = SendMessageW(list, LB_GETITEMDATA, position, 0);
  return {true, static_cast<int>(position), static_cast<ItemValue>(value)};
}

void Win32DialogPort::SetControlText(int control_id, const char* text) {
  HWND control = Control(control_id);
  if (!control) return;
  std::wstring wide = ShownWide(text);
  if (IsGroupBox(control)) {
    // A caption's "&" would underline the letter after it: "&&" shows one.
    std::wstring doubled;
    doubled.reserve(wide.size());
    for (const wchar_t unit : wide) {
      doubled += unit;
      if (unit == L'&') doubled += L'&';
    }
    wide = std::move(doubled);
  }
  SetWindowTextW(control, wide.c_str());
}

void Win32DialogPort::FocusControl(int control_id) { SetFocus(Control(control_id)); }

void Win32DialogPort::QueueRefill() { PostMessageW(window_, kRefillMessage, 0, 0); }

void Win32DialogPort::QueueFunctionsSelectionChange() {
  PostMessageW(window_, WM_COMMAND, MAKEWPARAM(IDC_FUNCTIONS, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Control(IDC_FUNCTIONS)));
}

void Win32DialogPort::EndBrowserDialog(int result) { EndDialog(window_, result); }

void Win32DialogPort::SetDialogCaption(const char* text) {
  SetWindowTextW(window_, ShownWide(text).c_str());
}

void Win32DialogPort::EnableControl(int control_id, bool enabled) {
  EnableWindow(GetDlgItem(window_, control_id), enabled ? TRUE : FALSE);
}

void Win32DialogPort::HandlePendingDialogEvents() {
  // The dialog's own message loop waits behind the running command, so this
  // is its loop meanwhile: keys go through IsDialogMessage (Escape becomes
  // IDCANCEL, Tab moves the focus), everything else is dispatched; messages
  // that other programs send are answered inside PeekMessage.
  HWND window = window_;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the modal loop that the wait interrupted.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void Win32DialogPort::RedrawListFigures() {
  for (const int list_id : {IDC_FUNCTIONS, IDC_CHILDREN, IDC_PARENTS}) {
    InvalidateRect(Control(list_id), nullptr, TRUE);
  }
  if (owner_) ShowListHeaders(*owner_);
  win32::RedrawTimesView(window_);
}

void Win32DialogPort::SelectListItem(int list_id, int position) {
  win32::SelectListItem(Control(list_id), position);
}

void Win32DialogPort::ClearListSelection(int list_id) {
  win32::ClearListSelection(Control(list_id));
}

void Win32DialogPort::RingBell() { win32::RingBell(); }

void Win32DialogPort::CopyToClipboard(const std::string& text) {
  win32::CopyToClipboard(window_, text);
}

FileChoice Win32DialogPort::ChooseFile(const char* title, std::string& path) {
  return win32::ChooseFile(window_, title, path);
}

int Win32DialogPort::RunFindBox() { return owner_ ? win32::RunFindBox(*owner_) : -1; }

void Win32DialogPort::ShowMessage(const char* caption, const char* text) {
  win32::ShowMessage(window_, caption, text);
}

bool Win32DialogPort::AskYesNo(const char* caption, const char* text) {
  return win32::AskYesNo(window_, caption, text);
}

bool Win32DialogPort::TextFits(int control_id, const char* text) {
  return win32::TextFits(window_, control_id, text);
}

void Win32DialogPort::StartLoad(LoadJob& job) { win32::StartLoad(window_, job); }

void Win32DialogPort::WaitForLoad(LoadJob& job) { win32::WaitForLoad(window_, job); }

void Win32DialogPort::ShowTimesView() {
  if (owner_) win32::ShowTimesView(*owner_);
}

void Win32DialogPort::RefillTimesView() { win32::RefillTimesView(window_); }

void Win32DialogPort::ShowCallTreeView(CallTreeView&& view) {
  if (owner_) win32::ShowCallTreeView(*owner_, std::move(view));
}

void Win32DialogPort::CloseCallTreeView() {
  if (window_) win32::CloseCallTreeView(window_);
}
