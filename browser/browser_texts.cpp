/*
 * Builds the wording of the browser's captions, panel texts and message boxes from the names,
 * counts and status codes it is handed. Each function depends on its arguments alone and returns a
 * new string, apart from ListName, which returns a literal, so there is no shared state and no
 * order of calls to keep. Names and paths go in as arguments to a fixed format, so a percent sign
 * in one is printed as it stands. The gprof failure box is composed from two of the other texts,
 * the exit status and the cleaned message lines.
 */
#include "browser_texts.h"

#include <cinttypes>

#include "control_ids.h"
#include "text_format.h"

// An id other than the Parents or Children list falls to "Functions", so a new list needs its own
// case here or it is misnamed.
const char* ListName(int list_id) {
  switch (list_id) {
    case IDC_PARENTS: return "Parents";
    case IDC_CHILDREN: return "Children";
    default: return "Functions";
  }
}

std::string ListedInPartText(int listed, int total) {
  return FormatText("Only %d of %d functions could be listed", listed, total);
}

std::string FunctionSummaryText(const std::string& name, std::int32_t num_parents,
                                std::int32_t num_kids) {
  return FormatText("%s was called by %d functions\r\n\r\nIt called %d other functions",
                    name.c_str(), static_cast<int>(num_parents), static_cast<int>(num_kids));
}

std::string FunctionPanelCaption(const std::string& name) {
  return FormatText("Function : %s", name.c_str());
}

// Counts are 64-bit. PRId64 is the conversion of the printf in use: "lld"
// for mingw-w64's own (which C++ gets by default), "I64d" for msvcrt's.
std::string ChildArcText(const std::string& child, const std::string& chosen, std::int64_t calls,
                         std::int64_t child_total) {
  return FormatText("%s was called by %s %" PRId64 " times\r\nTotal calls to %s =  %" PRId64,
                    child.c_str(), chosen.c_str(), calls, child.c_str(), child_total);
}

// The roles are turned round from ChildArcText: here the chosen function is the one called, so the
// total is given under its name.
std::string ParentArcText(const std::string& parent, const std::string& chosen, std::int64_t calls,
                          std::int64_t chosen_total) {
  return FormatText("%s called %s %" PRId64 " times\r\nTotal calls to %s =  %" PRId64,
                    parent.c_str(), chosen.c_str(), calls, chosen.c_str(), chosen_total);
}

std::string UnavailableText(const std::string& name) {
  return FormatText(
      "Information about %s is not available.\r\nIt is probably an external library "
      "function or was not compiled with -pg option",
      name.c_str());
}

std::string GoneFunctionText(const std::string& name, std::int32_t num_parents,
                             std::int32_t num_kids) {
  return FormatText(
      "%s is gone: only the base report has it\r\n\r\nThere it was called by %d functions "
      "and called %d",
      name.c_str(), static_cast<int>(num_parents), static_cast<int>(num_kids));
}

std::string GoneArcText(const std::string& caller, const std::string& callee, std::int64_t calls) {
  // A negative count means the arc was not counted, so the sentence leaves the number out; a count
  // of 0 is still printed.
  if (calls < 0)
    return FormatText("%s called %s in the base report only", caller.c_str(), callee.c_str());
  return FormatText("%s called %s %" PRId64 " times in the base report only", caller.c_str(),
                    callee.c_str(), calls);
}

std::string ChildPanelCaption(const std::string& name) {
  return FormatText("Child Function : %s", name.c_str());
}

std::string ParentPanelCaption(const std::string& name) {
  return FormatText("Parent Function : %s", name.c_str());
}

std::string NoCallGraphText(const std::string& path) {
  return FormatText("No call graph found in %s", path.c_str());
}

std::string CannotOpenText(const std::string& path, const std::string& reason) {
  return FormatText("Can not open %s: %s", path.c_str(), reason.c_str());
}

std::string MessageBoxText(const std::string& lines) {
  const std::size_t first = lines.find_first_not_of('\n');
  // Empty input, or input of line ends only, gives an empty text; GprofFailureText relies on this
  // to tell that nothing was said.
  if (first == std::string::npos) return {};
  const std::size_t last = lines.find_last_not_of('\n');
  std::string text;
  for (const char c : lines.substr(first, last - first + 1)) {
    // Each inner line end gains a carriage return, so "\na\nb\n" becomes "a\r\nb". Input must hold
    // bare "\n": an existing "\r\n" would come out as "\r\r\n".
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

std::string NoNewProfileText(const std::string& program) {
  return FormatText("%s wrote no new gmon.out: was it built with -pg, and did it end normally?",
                    program.c_str());
}

std::string RunningCaption(const std::string& program) {
  return FormatText("%s - running %s", kDialogCaption, program.c_str());
}

std::string ReportCaption(const std::string& file) {
  return FormatText("%s - %s", kDialogCaption, file.c_str());
}

std::string EmptyReportCaption(const std::string& file) {
  return FormatText("%s - %s holds no function", kDialogCaption, file.c_str());
}

std::string EmptyReportText(const std::string& file) {
  return FormatText("The call graph of %s holds no function", file.c_str());
}

std::string ComparisonCaption(const std::string& report, const std::string& base) {
  // Without a report the caption would otherwise have a gap before "against".
  if (report.empty()) return FormatText("%s - against %s", kDialogCaption, base.c_str());
  return FormatText("%s - %s against %s", kDialogCaption, report.c_str(), base.c_str());
}

std::string StartUpUsageText(const std::string& unexpected) {
  std::string usage =
      "Usage: calltree.exe [REPORT]\r\n   or: calltree.exe --base BASE REPORT (REPORT compared "
      "against BASE)";
  // The extra argument, when there is one, gets a line of its own above the usage.
  if (unexpected.empty()) return usage;
  return FormatText("One argument too many: %s\r\n", unexpected.c_str()) + usage;
}

std::string FileNameOf(const std::string& path) {
  // Both separators count, so "C:\logs/prof.log" gives "prof.log"; a path without either is
  // returned whole, and one that ends in a separator gives "".
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LoadingCaption(const std::string& file, int percent) {
  // Any negative percent drops the figure with its leading space, while 0 still shows as " 0%".
  const std::string figure = percent < 0 ? "" : FormatText(" %d%%", percent);
  return FormatText("%s - Loading %s\u2026%s - Escape cancels", kDialogCaption, file.c_str(),
                    figure.c_str());
}

std::string StoppingLoadCaption(const std::string& file) {
  return FormatText("%s - Stopping the load of %s\u2026", kDialogCaption, file.c_str());
}

std::string StopQuestionText(const std::string& program) {
  return FormatText("%s is still running.\r\nStop it? Nothing will be loaded.", program.c_str());
}

// Statuses up to 65535 are printed in decimal and larger ones as eight hex digits, so 65536 reads
// 0x00010000. The casts make the argument match the "l" in the conversions.
std::string ExitStatusText(const std::string& program, std::uint32_t status) {
  // Windows reports crashes as NTSTATUS codes (0xC0000005), read in hex.
  return status > 0xFFFF ? FormatText("%s ended with exit status 0x%08lX.", program.c_str(),
                                      static_cast<unsigned long>(status))
                         : FormatText("%s ended with exit status %lu.", program.c_str(),
                                      static_cast<unsigned long>(status));
}

std::string GprofFailureText(const std::string& command, std::uint32_t status,
                             const std::string& errors) {
  // Carriage returns are taken out first because MessageBoxText adds its own before each line end.
  std::string lines;
  for (const char c : errors) {
    if (c != '\r') lines += c;
  }
  const std::string said = MessageBoxText(lines);
  std::string text = ExitStatusText(command, status);
  // The blank line is added only when there are error lines to follow it.
  if (!said.empty()) text += "\r\n\r\n" + said;
  return text;
}

std::string FileDialogFailureText(unsigned long failure) {
  // The code is padded to at least four hex digits, so 2 reads 0x0002.
  return FormatText("The open-file dialog failed (error 0x%04lX).", failure);
}
