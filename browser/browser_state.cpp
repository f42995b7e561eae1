// The browser's state: the report on show, the base report it is compared
// against and the function chosen last, kept in step.
#include "browser_state.h"

#include <utility>

#include "call_tree_view.h"

namespace {

void ReleaseRetiredReports(Browser& browser) {
  for (CallGraph& retired : browser.retired_reports) browser.releaser.Release(std::move(retired));
  std::vector<CallGraph>().swap(browser.retired_reports);
}

// Makes `comparison`, of the base report with the report on show, the one
// shown: its graph pointers name the graphs where they are held now (it may
// have been made on the load worker, before they moved here).
void Adopt(Browser& browser, Comparison comparison) {
  ShownComparison& shown = *browser.comparison;
  shown.by_entry.clear();
  shown.comparison = std::move(comparison);
  shown.comparison.base_graph = &shown.base;
  shown.comparison.new_graph = &browser.report;
  shown.by_entry.reserve(shown.comparison.functions.size());
  for (const FunctionComparison& function : shown.comparison.functions) {
    if (function.new_entry) shown.by_entry.emplace(function.new_entry, &function);
  }
}

// Compares the base report with the report on show, afresh: the records of
// the report shown before point into a report that is going.
void Recompare(Browser& browser) {
  ShownComparison& shown = *browser.comparison;
  shown.by_entry.clear();
  shown.comparison = Comparison{};
  if (!browser.report.first) return;
  Adopt(browser, CompareGraphs(shown.base, browser.report));
}

// The report shown before is retired; `graph` goes on show.
void Replace(Browser& browser, CallGraph graph, const std::string& path) {
  // The estimate and the call tree view read the report that goes.
  DropEstimate(browser);
  if (browser.report.first) browser.retired_reports.push_back(std::move(browser.report));
  browser.report_waypoints = ReportWaypoints{};
  browser.report = std::move(graph);
  browser.report_path = path;
}

void HoldBase(Browser& browser, CallGraph base, const std::string& path) {
  auto shown = std::make_unique<ShownComparison>();
  shown->base = std::move(base);
  shown->base_path = path;
  browser.comparison = std::move(shown);
}

}  // namespace

Browser::Browser(DialogPort& dialog_port, const ProgramRunner& program_runner, StartUpReports named)
    : port(dialog_port), runner(program_runner), when_shown(std::move(named)) {}

void ShowReport(Browser& browser, CallGraph graph, const std::string& path) {
  Replace(browser, std::move(graph), path);
  if (browser.comparison) Recompare(browser);
}

void ShowReport(Browser& browser, CallGraph graph, const std::string& path, Comparison&& compared) {
  Replace(browser, std::move(graph), path);
  if (browser.comparison) Adopt(browser, std::move(compared));
}

CallGraph TakeReport(Browser& browser) {
  DropEstimate(browser);
  CallGraph taken = std::exchange(browser.report, CallGraph{});
  browser.report_waypoints = ReportWaypoints{};
  browser.report_path.clear();
  if (browser.comparison) Recompare(browser);
  return taken;
}

void SetBaseReport(Browser& browser, CallGraph base, const std::string& path) {
  HoldBase(browser, std::move(base), path);
  Recompare(browser);
}

void SetBaseReport(Browser& browser, CallGraph base, const std::string& path,
                   Comparison&& compared) {
  HoldBase(browser, std::move(base), path);
  Adopt(browser, std::move(compared));
}

void DropBaseReport(Browser& browser) { browser.comparison.reset(); }

const FunctionComparison* ComparisonOf(const Browser& browser, const FunctionElement* entry) {
  const ShownComparison* shown = browser.comparison.get();
  if (!shown || !entry) return nullptr;
  const auto found = shown->by_entry.find(entry);
  return found == shown->by_entry.end() ? nullptr : found->second;
}

void BeginShowingReport(Browser& browser) {
  browser.current_function = nullptr;
  browser.orders.gone.clear();
  browser.orders.chosen_gone = nullptr;
  browser.orders.parent_rows.clear();
  browser.orders.child_rows.clear();
  ReleaseRetiredReports(browser);
}

void KeepStoppedLoad(Browser& browser, std::unique_ptr<LoadJob> job) {
  browser.stopped_loads.push_back(std::move(job));
}
