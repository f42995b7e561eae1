// Reads a dialog template (DLGTEMPLATE) out of an executable's resources, so
// a test can compare what the program carries with what it should carry.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TemplateItem {
  DWORD style = 0;                     // window style of the control
  short x = 0, y = 0, cx = 0, cy = 0;  // position and size in dialog units
  WORD id = 0;                         // control id
  std::string class_name;  // "Button", "Edit", "Static", "ListBox", ... or the class text
  std::string text;        // the control's text; "#N" for a resource ordinal
};

struct DialogTemplate {
  DWORD style = 0;                  // the dialog's window style
  short cx = 0, cy = 0;             // its size in dialog units
  bool has_menu = false;            // whether a menu is named
  std::string caption;              // title bar text
  WORD point_size = 0;              // font size, with DS_SETFONT
  std::string font;                 // font face, with DS_SETFONT
  std::vector<TemplateItem> items;  // controls in template order
};

// Loads dialog `name` in `language` from the executable at `path`; false when
// the file, the resource in that language or a well-formed template is missing.
bool LoadDialogTemplate(const std::string& path, const char* name, WORD language,
                        DialogTemplate& result);

struct IconImage {
  int width, height;  // in pixels (0 in the directory means 256)
  int colours;        // palette entries (0 in the directory means 256 or more)
  int bits;           // bits per pixel
};

// The images of icon group `name` in the executable at `path`.
std::vector<IconImage> LoadIconGroup(const std::string& path, const char* name);
