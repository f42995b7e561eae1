// The dialog operations over Win32, as the program hands them to the browser
// logic (SetDialogOps) at start, before any box or the dialog is shown.
#pragma once

#include <string>

#include "dialog_ops.h"

const DialogOps& Win32DialogOps();

// The operations that the other files of this folder implement, for the table.
namespace win32 {
void SelectListItem(DialogHandle dialog, int list_id, int position);  // navigation_ops_win32.cpp
void ClearListSelection(DialogHandle dialog, int list_id);
void RingBell(DialogHandle dialog);
void CopyToClipboard(DialogHandle dialog, const std::string& text);
FileChoice ChooseFile(DialogHandle owner, const char* title,
                      std::string& path);                 // choose_file_win32.cpp
int RunFindBox(DialogHandle owner);                       // find_dialog_win32.cpp
void ShowMessage(const char* caption, const char* text);  // show_message_win32.cpp
bool AskYesNo(const char* caption, const char* text);
bool TextFits(DialogHandle dialog, int control_id, const char* text);  // text_fits_win32.cpp
void ShowTimesView(DialogHandle dialog);                               // times_view_win32.cpp
void RefillTimesView(DialogHandle dialog);
}  // namespace win32
