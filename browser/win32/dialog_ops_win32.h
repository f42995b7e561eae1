// The dialog's port (dialog_port.h) over Win32: the list box and dialog item
// calls on one dialog window, the browser's or its find box's. The dialog
// and its controls are wide windows: texts go in as UTF-16, converted from
// the logic's UTF-8.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog_port.h"

struct BrowserWindow;  // browser_window_win32.h

// An item of one of the browser dialog's three lists, as the port keeps it:
// the lists hold no data of their own (LBS_NODATA), only their item count.
struct OwnerListItem {
  const char* text;  // the name shown, UTF-8: the port's copy, or the caller's lasting text
  ItemValue value;   // what the item carries
};

class Win32DialogPort final : public DialogPort {
 public:
  // The port of a dialog not yet created (message boxes then have no owner):
  // of the browser dialog of `owner`, which its find box and times view
  // show, or (nullptr) of another dialog, a find box.
  explicit Win32DialogPort(BrowserWindow* owner = nullptr) : owner_(owner) {}

  // The dialog has been created as `window`. The browser dialog's lists are
  // looked up once, here: GetDlgItem asks the window server for the
  // dialog's children on every call (about 0.15 ms under Wine), and the
  // browser appends items one call at a time, so that a refill of 20,000
  // functions took seconds that way.
  void Attach(HWND window);
  HWND window() const { return window_; }
  // The control `control_id`: a remembered list without asking the window
  // server, any other control through GetDlgItem.
  HWND Control(int control_id) const;
  // Item `position` of `list`, one of the browser dialog's three lists;
  // nullptr for no such item or another list.
  const OwnerListItem* ListItemAt(HWND list, int position) const;

  void EmptyList(int list_id) override;
  void BeginListUpdate(int list_id, int expected_items) override;
  void EndListUpdate(int list_id) override;
  bool AppendListItem(int list_id, const char* text, ItemValue value) override;
  bool AppendLastingListItem(int list_id, const char* text, ItemValue value) override;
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

 private:
  BrowserWindow* owner_;      // the browser dialog's record; nullptr for a find box
  HWND window_ = nullptr;     // the dialog; nullptr before it is created
  HWND functions_ = nullptr;  // list box IDC_FUNCTIONS of the browser dialog
  HWND children_ = nullptr;   // list box IDC_CHILDREN
  HWND parents_ = nullptr;    // list box IDC_PARENTS

  // What each of the three lists shows, item by item, and whether a bulk
  // change is open (its count is given to the list box at its end).
  struct OwnerList {
    std::vector<OwnerListItem> items;
    // Copies of the items' texts, one after another in large blocks: the
    // callers' texts may be temporaries, and one block per megabyte costs
    // no heap block per item.
    std::vector<std::unique_ptr<char[]>> texts;
    std::size_t texts_used = 0;  // bytes taken in the last block
    std::size_t texts_room = 0;  // its size
    bool updating = false;
    std::size_t expected = 0;  // items the open bulk change announced
  };
  OwnerList functions_items_;
  OwnerList children_items_;
  OwnerList parents_items_;
  // The owner data of list `list_id`, or nullptr for a list that keeps its
  // own items (the find box's).
  OwnerList* OwnerListOf(int list_id);
  // A copy of `text` among the texts of `owned`; throws std::bad_alloc.
  static const char* KeepText(OwnerList& owned, const char* text);
  const OwnerList* OwnerListOf(HWND list) const;
};

// Whether `control` is a group box (a "Button" of style BS_GROUPBOX).
bool IsGroupBox(HWND control);
