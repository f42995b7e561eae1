/*
 * Registers window classes once and finds a window by walking its owner's thread's top-level
 * windows, an OwnedSearch on the stack carrying the question in and the answer out.
 */
#include "owned_windows_win32.h"

#include <string>

namespace {

struct OwnedSearch {
  HWND owner = nullptr;           // the owner wanted
  const wchar_t* name = nullptr;  // the window class wanted
  HWND found = nullptr;           // the window, nullptr until found
};

BOOL CALLBACK CheckOwnedWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<OwnedSearch*>(data);
  // A class name over 63 characters is cut here, so it would match nothing.
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (std::wstring(name) != search.name || GetWindow(window, GW_OWNER) != search.owner) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

}  // namespace

bool RegisterOwnedWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                              int background) {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  // A class already there keeps its first procedure and background.
  if (GetClassInfoExW(instance, name, &existing)) return true;
  WNDCLASSEXW windows_class = {};
  windows_class.cbSize = sizeof windows_class;
  windows_class.lpfnWndProc = procedure;
  windows_class.hInstance = instance;
  windows_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // Windows takes a system colour plus one as a brush: COLOR_WINDOW, 5, becomes 6, and colour 0
  // stays distinct from no brush.
  windows_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
  windows_class.lpszClassName = name;
  return RegisterClassExW(&windows_class) != 0;
}

HWND FindOwnedWindow(HWND owner, const wchar_t* name) {
  OwnedSearch search{owner, name};
  // The result is no guide, being FALSE after a match too.
  EnumThreadWindows(GetWindowThreadProcessId(owner, nullptr), CheckOwnedWindow,
                    reinterpret_cast<LPARAM>(&search));
  return search.found;
}
