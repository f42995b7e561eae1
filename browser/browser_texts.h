// Every text the browser writes into the dialog, in one place. Line breaks are
// "\r\n" because the static texts of a Win32 dialog break lines only there.
#pragma once

#include <cstdint>
#include <string>

// Panel captions and texts that carry no name.
inline constexpr const char* kFunctionPanelTitle = "Function Info";
inline constexpr const char* kArcPanelTitle = "Parent/Child Info";
inline constexpr const char* kOpenFileHint = "Open a File and Choose a Function";
inline constexpr const char* kChooseArcHint = "Choose a Parent or Child Function";
// What IDC_ARC_TEXT says right after a refill; its lower-case "child" is the
// dialog's own wording and differs from kChooseArcHint on purpose.
inline constexpr const char* kRefillArcHint = "Choose a Parent or child function";

// Caption of the message boxes that say a report could not be shown.
inline constexpr const char* kErrorCaption = "Error";

// The box for a file that holds no call graph: "No call graph found in PATH".
std::string NoCallGraphText(const std::string& path);
// The box for a file that cannot be opened or read, with the reader's reason:
// "Can not open PATH: REASON".
std::string CannotOpenText(const std::string& path, const std::string& reason);
// The box for the reader's message lines: without their leading and trailing
// line ends, the ones between them as "\r\n".
std::string MessageBoxText(const std::string& lines);
// The box for a Run whose program wrote no new gmon.out.
std::string NoNewProfileText(const std::string& program);

// Caption of the messages shown when a program of Run could not be started
// or gprof failed.
inline constexpr const char* kRunFailureCaption = "Error executing...";
// Run looks for gprof beside calltree and on PATH only.
inline constexpr const char* kGprofNotFoundText = "gprof was not found on PATH";
// The title of the open-file dialog of Ctrl+B, which chooses a base report.
inline constexpr const char* kBaseFileDialogTitle = "Choose the base report";
// The dialog's caption, and its caption while Run waits for `program`.
inline constexpr const char* kDialogCaption = "Function Call Tree";
std::string RunningCaption(const std::string& program);
// The caption with the report `file` (its file name) on show: "Function Call
// Tree - sqlite3.full.txt".
std::string ReportCaption(const std::string& file);
// The caption and the Function panel's text on a report whose call graph
// holds no function (gprof's header and no entry), so that it does not look
// like no report at all: "Function Call Tree - FILE holds no function".
std::string EmptyReportCaption(const std::string& file);
std::string EmptyReportText(const std::string& file);
// A file as the captions and messages name it: the part of `path` after its
// last folder separator.
std::string FileNameOf(const std::string& path);
// The caption while the report `file` (its file name) is read: "Function
// Call Tree - Loading prof.log… 42% - Escape cancels", without the percent
// (-1) when the size is unknown; and once the user asked to stop the read.
std::string LoadingCaption(const std::string& file, int percent);
std::string StoppingLoadCaption(const std::string& file);
// The caption while the report `report` is compared against the base report
// `base` (both file names): "Function Call Tree - prof.log against base.log";
// with no report on show, "Function Call Tree - against base.log".
std::string ComparisonCaption(const std::string& report, const std::string& base);
// The box for arguments that fit no form of the command line (a base report
// and no report to compare against it, or a second report); `unexpected` is
// the first argument past either form, or "".
std::string StartUpUsageText(const std::string& unexpected);
// Caption of the boxes about a run that went on: the question whether to stop
// the program, and the note of a non-zero exit status.
inline constexpr const char* kRunCaption = "Run";
std::string StopQuestionText(const std::string& program);
// "PROGRAM ended with exit status N." (large Windows statuses in hex).
std::string ExitStatusText(const std::string& program, std::uint32_t status);
// The box for a gprof that failed: its command, its exit status and, when it
// wrote any, its standard error.
std::string GprofFailureText(const std::string& command, std::uint32_t status,
                             const std::string& errors);
// The box for the file dialog when it failed for a reason other than Cancel.
std::string FileDialogFailureText(unsigned long failure);

// The name of list `list_id` (Functions, Parents or Children), as its group
// box shows it.
const char* ListName(int list_id);
// Says that a list could hold only `listed` of the `total` functions it was
// to show (out of room for a report of millions of functions).
std::string ListedInPartText(int listed, int total);

// IDC_FUNCTION_TEXT and the caption of IDC_FUNCTION_PANEL for the chosen function.
std::string FunctionSummaryText(const std::string& name, std::int32_t num_parents,
                                std::int32_t num_kids);
std::string FunctionPanelCaption(const std::string& name);

// IDC_ARC_TEXT for a chosen child: how often the chosen function called it, and
// the child's own call total.
std::string ChildArcText(const std::string& child, const std::string& chosen, std::int64_t calls,
                         std::int64_t child_total);
// IDC_ARC_TEXT for a chosen parent: how often it called the chosen function, and
// the chosen function's own call total (gprof's "calls/total").
std::string ParentArcText(const std::string& parent, const std::string& chosen, std::int64_t calls,
                          std::int64_t chosen_total);
// IDC_ARC_TEXT for a parent or child that has no entry of its own in the report.
std::string UnavailableText(const std::string& name);

// IDC_FUNCTION_TEXT for a function the base report had and the report on
// show has not, with its callers and callees in the base report.
std::string GoneFunctionText(const std::string& name, std::int32_t num_parents,
                             std::int32_t num_kids);
// IDC_ARC_TEXT for an arc from `caller` to `callee` that only the base
// report had, taken `calls` times there (kNoCount: not counted).
std::string GoneArcText(const std::string& caller, const std::string& callee, std::int64_t calls);

std::string ChildPanelCaption(const std::string& name);
std::string ParentPanelCaption(const std::string& name);
