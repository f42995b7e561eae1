// The dialog template and icon that calltree.exe carries, and the dialog that
// Windows builds from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "control_ids.h"
#include "dialog_template.h"
#include "gui_test_support.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The lists are owner-drawn, to draw the figures beside each name, and keep
// no items of their own (the program holds them), so that a million items
// cost one message: that is the template's one change from the original
// dialog; the resizing frame and maximize box are added at run time.
constexpr DWORD kList =
    kChild | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NODATA;
constexpr DWORD kGroupBox = kChild | WS_GROUP | BS_GROUPBOX;
constexpr DWORD kLeftText = kChild | WS_GROUP | SS_LEFT;

struct ExpectedControl {
  WORD id;
  const char* class_name;
  const char* text;
  short x, y, cx, cy;
  DWORD style;
};

// Template order, which is also the tab order.
const ExpectedControl kControls[] = {
    {IDC_OPEN_FILE, "Button", "&Open File", 30, 183, 50, 14,
     kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_CENTER},
    {IDC_RUN, "Button", "&Run", 110, 183, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {IDC_CLOSE_FILE, "Button", "&Close File", 190, 183, 50, 14,
     kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {IDC_EXIT, "Button", "&Exit", 270, 183, 50, 14, kChild | WS_TABSTOP | BS_PUSHBUTTON},
    {IDC_PARENTS, "ListBox", " ", 20, 20, 90, 100, kList},
    {IDC_PARENTS_GROUP, "Button", "Parents", 15, 10, 100, 105, kGroupBox},
    {IDC_FUNCTIONS, "ListBox", " ", 130, 20, 90, 100, kList},
    {IDC_FUNCTIONS_GROUP, "Button", "Functions", 125, 10, 100, 105, kGroupBox},
    {IDC_CHILDREN, "ListBox", " ", 240, 20, 90, 100, kList},
    {IDC_CHILDREN_GROUP, "Button", "Children", 235, 10, 100, 105, kGroupBox},
    {IDC_FUNCTION_PANEL, "Button", "Function Info", 15, 125, 125, 50, kGroupBox},
    {IDC_FUNCTION_TEXT, "Static", "Open an input file first!", 20, 135, 100, 35, kLeftText},
    {IDC_ARC_PANEL, "Button", "Parent/Child Info", 150, 125, 190, 50, kGroupBox},
    {IDC_ARC_TEXT, "Static", "Not implemented yet!", 155, 135, 180, 35, kLeftText},
};

constexpr DWORD kDialogStyle =
    DS_MODALFRAME | DS_CENTER | DS_3DLOOK | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;

TEST(DialogTemplate, IsUsEnglishWithTheControlsInTabOrder) {
  DialogTemplate dialog;
  ASSERT_TRUE(LoadDialogTemplate(CalltreeExe(), "USERDLG",
                                 MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), dialog));
  // FONT in the script adds DS_SETFONT; nothing else may differ.
  EXPECT_EQ(dialog.style, kDialogStyle | DS_SETFONT);
  EXPECT_EQ(dialog.caption, "Function Call Tree");
  EXPECT_EQ(dialog.cx, 350);
  EXPECT_EQ(dialog.cy, 200);
  EXPECT_FALSE(dialog.has_menu);
  EXPECT_EQ(dialog.point_size, 8);
  EXPECT_EQ(dialog.font, "MS Sans Serif");

  ASSERT_EQ(dialog.items.size(), std::size(kControls));
  for (std::size_t i = 0; i < dialog.items.size(); ++i) {
    const TemplateItem& item = dialog.items[i];
    const ExpectedControl& want = kControls[i];
    SCOPED_TRACE(testing::Message() << "control " << want.id);
    EXPECT_EQ(item.id, want.id);
    EXPECT_STRCASEEQ(item.class_name.c_str(), want.class_name);
    EXPECT_EQ(item.text, want.text);
    EXPECT_EQ(item.x, want.x);
    EXPECT_EQ(item.y, want.y);
    EXPECT_EQ(item.cx, want.cx);
    EXPECT_EQ(item.cy, want.cy);
    EXPECT_EQ(item.style, want.style) << std::hex << item.style << " != " << want.style;
  }
}

TEST(DialogTemplate, IconIs48By48With256Colours) {
  std::vector<IconImage> images = LoadIconGroup(CalltreeExe(), "MYICON");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 48);
  EXPECT_EQ(images[0].height, 48);
  EXPECT_EQ(images[0].bits, 8);
  EXPECT_EQ(images[0].colours, 0) << "0 stands for 256 colours in an icon directory";
}

// The running dialog: what Windows made of the template, after the creation
// refill (which sets text 302) and with no report loaded.
TEST(BrowserWindow, HasTheTemplateControlsAndStyles) {
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({}, started, browser));

  EXPECT_EQ(gui::Text(browser), "Function Call Tree");
  EXPECT_EQ(static_cast<DWORD>(gui::Style(browser)) & kDialogStyle, kDialogStyle);
  RECT window = {};
  GetWindowRect(browser, &window);
  RECT work = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 2) << "centred";
  EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 2) << "centred";
  // Enter presses the default button, Open File.
  LRESULT default_id = SendMessageA(browser, DM_GETDEFID, 0, 0);
  EXPECT_EQ(HIWORD(default_id), DC_HASDEFID);
  EXPECT_EQ(LOWORD(default_id), IDC_OPEN_FILE);

  // It opens larger than the template: at its smallest size its controls
  // stand where the template put them.
  SetWindowPos(browser, nullptr, 0, 0, 100, 80, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(gui::WaitUntil([&] {
    RECT now = {};
    GetWindowRect(browser, &now);
    return now.right - now.left < window.right - window.left;
  }));
  // The headers over the lists are made as the browser starts (the
  // template has none): each takes the top of its list's place.
  std::vector<gui::Control> controls;
  std::map<int, gui::Control> headers;
  for (const gui::Control& control : gui::Controls(browser, 350, 200)) {
    if (control.class_name == "SysHeader32") {
      headers[control.id] = control;
    } else {
      controls.push_back(control);
    }
  }
  ASSERT_EQ(controls.size(), std::size(kControls));
  ASSERT_EQ(headers.size(), 3u);
  const std::map<int, int> header_of = {{IDC_PARENTS, IDC_PARENTS_HEADER},
                                        {IDC_FUNCTIONS, IDC_FUNCTIONS_HEADER},
                                        {IDC_CHILDREN, IDC_CHILDREN_HEADER}};
  // Not WS_BORDER and WS_VSCROLL: a list box takes them over once created
  // (Wine's draws its own border and shows the scroll bar only when needed).
  // The template test above checks that the template asks for them.
  constexpr DWORD kCheckedBits = 0xFFFF | WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const gui::Control& control = controls[i];
    const ExpectedControl& want = kControls[i];
    SCOPED_TRACE(testing::Message() << "control " << want.id);
    EXPECT_EQ(control.id, want.id);
    EXPECT_STRCASEEQ(control.class_name.c_str(), want.class_name);
    if (want.id != IDC_ARC_TEXT) {
      EXPECT_EQ(control.text, want.text);
    }
    // The browser gives the lists tab stops as it starts, so Tab reaches them,
    // and LBS_HASSTRINGS, so that other programs read their items' texts,
    // and the panels' texts SS_NOPREFIX, so the "&" of a name shows; the
    // template has none of them.
    const bool panel_text = want.id == IDC_FUNCTION_TEXT || want.id == IDC_ARC_TEXT;
    const bool list = std::strcmp(want.class_name, "ListBox") == 0;
    const DWORD running_style =
        want.style | (list ? WS_TABSTOP | LBS_HASSTRINGS : 0) | (panel_text ? SS_NOPREFIX : 0);
    EXPECT_EQ(static_cast<DWORD>(control.style) & kCheckedBits, running_style & kCheckedBits)
        << std::hex << control.style;
    EXPECT_NEAR(control.units.left, want.x, 1);
    EXPECT_NEAR(control.units.right, want.cx, 1);
    const auto header = header_of.find(want.id);
    if (header == header_of.end()) {
      EXPECT_NEAR(control.units.top, want.y, 1);
      continue;
    }
    const gui::Control& above = headers[header->second];
    EXPECT_NEAR(above.units.left, want.x, 1);
    EXPECT_NEAR(above.units.top, want.y, 1);
    EXPECT_NEAR(above.units.right, want.cx, 1);
    EXPECT_NEAR(control.units.top, above.units.top + above.units.bottom, 1);
    EXPECT_EQ(above.style & WS_TABSTOP, 0) << "Tab keeps to the lists and buttons";
  }
  EXPECT_EQ(gui::ControlText(browser, IDC_ARC_TEXT), "Choose a Parent or child function");

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

}  // namespace
