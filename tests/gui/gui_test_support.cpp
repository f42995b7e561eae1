#include "gui_test_support.h"

#include <ostream>

#include "control_ids.h"

std::string CalltreeExe() { return gui::WindowsPath(CALLTREE_EXE); }

std::string GuiFixture(const char* name) {
  return gui::WindowsPath(std::string(CALLTREE_GUI_FIXTURES) + "/" + name);
}

::testing::AssertionResult StartCalltree(const std::vector<std::string>& arguments,
                                         StartedCalltree& started) {
  started.directory = gui::MakeTempDirectory();
  if (started.directory.empty()) return ::testing::AssertionFailure() << "no temporary folder";
  gui::StartRequest request;
  request.program = CalltreeExe();
  request.arguments = arguments;
  request.directory = started.directory;
  request.output_path = started.directory + "\\stdout.txt";
  std::string error;
  if (!gui::Start(request, started.app, error)) return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OpenBrowser(const std::vector<std::string>& arguments,
                                       StartedCalltree& started, HWND& browser) {
  ::testing::AssertionResult result = StartCalltree(arguments, started);
  if (!result) return result;
  browser = gui::WaitForBrowser(started.app);
  if (browser == nullptr) {
    return ::testing::AssertionFailure() << "no \"Function Call Tree\" window appeared";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EndsWithStatus0(const gui::App& app) {
  DWORD status = 0;
  if (!gui::WaitForExit(app, status)) {
    return ::testing::AssertionFailure() << "calltree.exe did not end";
  }
  if (status != 0) return ::testing::AssertionFailure() << "exit status " << status;
  return ::testing::AssertionSuccess();
}

PanelTexts ReadPanels(HWND browser) {
  return {gui::ControlText(browser, IDC_FUNCTION_PANEL),
          gui::ControlText(browser, IDC_FUNCTION_TEXT), gui::ControlText(browser, IDC_ARC_PANEL),
          gui::ControlText(browser, IDC_ARC_TEXT)};
}

bool operator==(const PanelTexts& a, const PanelTexts& b) {
  return a.function_caption == b.function_caption && a.function_text == b.function_text &&
         a.arc_caption == b.arc_caption && a.arc_text == b.arc_text;
}

void PrintTo(const PanelTexts& texts, std::ostream* out) {
  *out << "{201 " << ::testing::PrintToString(texts.function_caption) << ", 301 "
       << ::testing::PrintToString(texts.function_text) << ", 202 "
       << ::testing::PrintToString(texts.arc_caption) << ", 302 "
       << ::testing::PrintToString(texts.arc_text) << "}";
}
