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

}  // namespace
