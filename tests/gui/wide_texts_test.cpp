// The browser's windows are wide: another program reading the lists with the
// wide LB_GETTEXT (a screen reader, an automation tool, this driver) gets
// every name whole, however long, and names outside the ANSI code page come
// back as they are in the report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

// A C++ name of exactly `length` bytes, as std::map's members have them.
std::string TreeName(std::size_t length, int number) {
  std::string name = "std::_Rb_tree<" + std::to_string(number);
  while (name.size() < length) name += ", std::pair<std::__cxx11::basic_string<char> const, long>";
  name.resize(length - 1);
  return name + ">";
}

// Starts the browser on a chain of `names` and reads back, across processes
// and as UTF-16, every item of Functions, then the Parents and Children of
// the function in the middle and the caption of its panel (cut to its width).
void ExpectNamesReadBackWhole(const std::vector<std::string>& names) {
  const std::string report = gui::MakeTempDirectory() + "\\names.txt";
  ASSERT_TRUE(gui::WriteFile(report, ChainReport(names)));
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({report}, started, browser));
  const int count = static_cast<int>(names.size());
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListCount(browser, IDC_FUNCTIONS) == count; }));
  // Once the read has ended the browser describes its first function; a
  // choice made before that would be undone by it.
  ASSERT_TRUE(gui::WaitUntil([&] { return FunctionCaption(browser) != "Function Info"; }));
  // Item by item, so a failure names the item; each is compared whole.
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(gui::ListItem(browser, IDC_FUNCTIONS, i), names[static_cast<std::size_t>(i)])
        << "item " << i;
  }
  const int middle = count / 2;
  gui::SelectListItem(browser, IDC_FUNCTIONS, middle);
  const auto at = [&](int i) { return names[static_cast<std::size_t>(i)]; };
  EXPECT_EQ(gui::ListItems(browser, IDC_PARENTS), std::vector<std::string>{at(middle - 1)});
  EXPECT_EQ(gui::ListItems(browser, IDC_CHILDREN), std::vector<std::string>{at(middle + 1)});
  // The panel's caption has the name whole, or as much of it as fits, cut
  // with "…" after whole characters.
  const std::string caption = gui::ControlText(browser, IDC_FUNCTION_PANEL);
  const std::string whole = "Function : " + at(middle);
  const std::string ellipsis = "\xE2\x80\xA6";
  if (caption != whole) {
    ASSERT_GT(caption.size(), ellipsis.size()) << caption;
    const std::string kept = caption.substr(0, caption.size() - ellipsis.size());
    EXPECT_EQ(caption.substr(kept.size()), ellipsis) << caption;
    EXPECT_EQ(whole.rfind(kept, 0), 0u) << caption;
  }
  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app)) << "read by another program, the lists must not crash";
}

TEST(WideTexts, NamesOfUpTo2000BytesReadWholeThroughWideGetText) {
  std::vector<std::string> names;
  int number = 0;
  for (const std::size_t length :
       {40, 510, 511, 512, 513, 1000, 1023, 1024, 1500, 1900, 1999, 2000, 2000, 700}) {
    names.push_back(TreeName(length, ++number));
  }
  ExpectNamesReadBackWhole(names);
}

TEST(WideTexts, NamesOutsideTheAnsiCodePageReadBackAsTheyAre) {
  std::string cyrillic_run;
  for (int i = 0; i < 400; ++i) cyrillic_run += "щ";  // 800 bytes, 400 characters
  ExpectNamesReadBackWhole({
      "main",
      "разбор_строки",
      "関数::処理<整数>",
      "emoji_😀_🚀",
      "Ünïcödé_naïve",
      "длинное_" + cyrillic_run,
      "tail",
  });
}

// Each "&" doubled, as a group box's caption must hold it to show one.
std::string Doubled(const std::string& text) {
  std::string doubled;
  for (const char c : text) {
    doubled += c;
    if (c == '&') doubled += '&';
  }
  return doubled;
}

// Starts the browser on a chain of `names` and chooses the function in the
// middle, its parent and its child: the panels' texts and captions as read
// back across processes.
struct ChosenPanels {
  std::string function_caption;
  std::string function_text;
  std::string child_caption;
  std::string child_text;
  std::string parent_caption;
  std::string parent_text;
  std::vector<std::string> functions;
  LONG function_text_style = 0;
  LONG arc_text_style = 0;
};

void ChooseMiddleOf(const std::vector<std::string>& names, ChosenPanels& shown) {
  const std::string report = gui::MakeTempDirectory() + "\\names.txt";
  ASSERT_TRUE(gui::WriteFile(report, ChainReport(names)));
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({report}, started, browser));
  const int count = static_cast<int>(names.size());
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListCount(browser, IDC_FUNCTIONS) == count; }));
  ASSERT_TRUE(gui::WaitUntil([&] { return FunctionCaption(browser) != "Function Info"; }));
  shown.functions = gui::ListItems(browser, IDC_FUNCTIONS);
  gui::SelectListItem(browser, IDC_FUNCTIONS, count / 2);
  shown.function_caption = gui::ControlText(browser, IDC_FUNCTION_PANEL);
  shown.function_text = gui::ControlText(browser, IDC_FUNCTION_TEXT);
  gui::SelectListItem(browser, IDC_CHILDREN, 0);
  shown.child_caption = gui::ControlText(browser, IDC_ARC_PANEL);
  shown.child_text = gui::ControlText(browser, IDC_ARC_TEXT);
  gui::SelectListItem(browser, IDC_PARENTS, 0);
  shown.parent_caption = gui::ControlText(browser, IDC_ARC_PANEL);
  shown.parent_text = gui::ControlText(browser, IDC_ARC_TEXT);
  shown.function_text_style = gui::Style(GetDlgItem(browser, IDC_FUNCTION_TEXT));
  shown.arc_text_style = gui::Style(GetDlgItem(browser, IDC_ARC_TEXT));
  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

// C++ names with references hold "&": a static text would take it for the
// underline of the next letter, and a group box's caption too, unless the
// statics have SS_NOPREFIX and the captions hold "&&" for each "&".
TEST(WideTexts, AmpersandsInNamesShowInThePanels) {
  const std::vector<std::string> cases[] = {
      {"main", "Vec::operator&(Vec const&)", "x&y&z"},
      {"x&y&z", "operator&&", "Vec::operator&(Vec const&)"},
  };
  for (const auto& names : cases) {
    ChosenPanels shown;
    ASSERT_NO_FATAL_FAILURE(ChooseMiddleOf(names, shown));
    const std::string& middle = names[1];
    EXPECT_EQ(shown.functions, names) << "the list items are the names as they are";
    EXPECT_EQ(shown.function_caption, "Function : " + Doubled(middle));
    EXPECT_EQ(shown.function_text.rfind(middle + " was called by ", 0), 0u) << shown.function_text;
    EXPECT_NE(shown.child_caption.find(Doubled(names[2])), std::string::npos)
        << shown.child_caption;
    EXPECT_NE(shown.child_text.find(names[2]), std::string::npos) << shown.child_text;
    EXPECT_NE(shown.parent_caption.find(Doubled(names[0])), std::string::npos)
        << shown.parent_caption;
    EXPECT_NE(shown.parent_text.find(names[0]), std::string::npos) << shown.parent_text;
    EXPECT_TRUE(shown.function_text_style & SS_NOPREFIX);
    EXPECT_TRUE(shown.arc_text_style & SS_NOPREFIX);
  }
}

// The marks that set the direction of text would draw "_evil_" reversed, as
// "_live_": the window shows each as U+FFFD, in the lists and the panels.
TEST(WideTexts, DirectionMarksInNamesShowAsMarks) {
  const std::string rlo = "\xE2\x80\xAE";
  const std::string lri = "\xE2\x81\xA6";
  const std::string shown_mark = "\xEF\xBF\xBD";
  ChosenPanels shown;
  ASSERT_NO_FATAL_FAILURE(
      ChooseMiddleOf({"main", "_" + rlo + "evil_", "ok" + lri + "\xD8\x9C" + "x"}, shown));
  EXPECT_EQ(shown.functions, (std::vector<std::string>{"main", "_" + shown_mark + "evil_",
                                                       "ok" + shown_mark + shown_mark + "x"}));
  EXPECT_EQ(shown.function_caption, "Function : _" + shown_mark + "evil_");
  EXPECT_EQ(shown.function_text.find(rlo), std::string::npos) << shown.function_text;
  EXPECT_NE(shown.child_caption.find("ok" + shown_mark + shown_mark + "x"), std::string::npos)
      << shown.child_caption;
}

}  // namespace
