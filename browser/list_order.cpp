// The lists' order, their gone rows and the header clicks.
#include "list_order.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "browser_state.h"
#include "browser_texts.h"
#include "call_graph.h"
#include "comparison.h"
#include "control_ids.h"
#include "list_events.h"
#include "list_keys.h"
#include "text_format.h"

namespace {

double TotalOf(double self, double children) {
  return IsAbsent(self) ? kAbsent : PrintedSum(self, children);
}

double AllCalls(std::int64_t calls, std::int64_t recursive) {
  if (calls == kNoCount) return kAbsent;
  return static_cast<double>(calls) + static_cast<double>(recursive == kNoCount ? 0 : recursive);
}

double ChangeSizeOf(const FunctionComparison* compared, CompareSort sort) {
  return compared ? ChangeSize(*compared, sort) : kAbsent;
}

double FunctionFigure(const Browser& browser, const FunctionElement& function, ListColumn column) {
  switch (column) {
    case ListColumn::kSelfChange:
      return ChangeSizeOf(ComparisonOf(browser, &function), CompareSort::kSelf);
    case ListColumn::kTotalChange:
      return ChangeSizeOf(ComparisonOf(browser, &function), CompareSort::kTime);
    case ListColumn::kPercent: return function.percent;
    case ListColumn::kSelf: return function.self_seconds;
    case ListColumn::kTotal: return TotalOf(function.self_seconds, function.children_seconds);
    case ListColumn::kCalls: return AllCalls(function.calls, function.recursive_calls);
    default: return 0;
  }
}

// A gone function's figures are those it had in the base report.
double GoneFigure(const FunctionComparison& gone, ListColumn column) {
  switch (column) {
    case ListColumn::kSelfChange: return ChangeSize(gone, CompareSort::kSelf);
    case ListColumn::kTotalChange: return ChangeSize(gone, CompareSort::kTime);
    case ListColumn::kPercent: return gone.base_entry ? gone.base_entry->percent : kAbsent;
    case ListColumn::kSelf: return gone.base.self_seconds;
    case ListColumn::kTotal: return TotalOf(gone.base.self_seconds, gone.base.children_seconds);
    case ListColumn::kCalls: return AllCalls(gone.base.calls, gone.base.recursive_calls);
    default: return 0;
  }
}

std::string_view GoneName(const FunctionComparison& gone) {
  return gone.base_entry ? std::string_view(gone.base_entry->name) : gone.name;
}

// What one row sorts by: its figure (NaN for a blank one), its name and its
// place before the sort.
struct SortKey {
  double figure = 0;
  std::string_view name;
  std::int32_t position = 0;
};

// Sorts `keys` by `sort`: names alone for kName, else figures with a blank
// one last either way, ties by name from A; then the order they had.
void SortKeys(std::vector<SortKey>& keys, const ListSort& sort) {
  if (sort.column == ListColumn::kReport) return;
  const bool by_name = sort.column == ListColumn::kName;
  const bool descending = sort.descending;
  std::sort(keys.begin(), keys.end(), [by_name, descending](const SortKey& a, const SortKey& b) {
    if (!by_name) {
      const bool a_blank = std::isnan(a.figure);
      const bool b_blank = std::isnan(b.figure);
      if (a_blank != b_blank) return b_blank;
      if (!a_blank && a.figure != b.figure) {
        return descending ? a.figure > b.figure : a.figure < b.figure;
      }
    }
    const int names = a.name.compare(b.name);
    if (names != 0) return by_name && descending ? names > 0 : names < 0;
    return a.position < b.position;
  });
}

template <typename Item>
void ApplyOrder(std::vector<Item>& items, const std::vector<SortKey>& keys) {
  std::vector<Item> sorted;
  sorted.reserve(items.size());
  for (const SortKey& key : keys) sorted.push_back(items[static_cast<std::size_t>(key.position)]);
  items = std::move(sorted);
}

// The gprof index of the other function of arc `at` of `chosen`.
std::int32_t OtherIndex(const FunctionElement& chosen, bool parents, std::int32_t at) {
  const auto i = static_cast<std::size_t>(at);
  return parents ? chosen.parents[i] : chosen.kids[i];
}

const CompareArc* GoneArc(const Browser& browser, bool parents, std::int32_t at) {
  const FunctionComparison* compared = ChosenComparison(browser);
  if (!compared) return nullptr;
  const auto& arcs = parents ? compared->parents : compared->children;
  if (at < 0 || static_cast<std::size_t>(at) >= arcs.size()) return nullptr;
  return &arcs[static_cast<std::size_t>(at)];
}

// The size of the change of the time along a live arc, `arc` its compared
// arc (LiveCompareArc), as the times view sizes changes: a new arc by its
// own time; absent where either side printed none, and without a compared
// arc.
double LiveArcChange(const CompareArc* arc) {
  if (!arc) return kAbsent;
  if (arc->base_calls == kNoCount) return std::fabs(arc->new_seconds);
  if (IsAbsent(arc->base_seconds) || IsAbsent(arc->new_seconds)) return kAbsent;
  return std::fabs(arc->new_seconds - arc->base_seconds);
}

// The figure of `row` that `column` sorts by; `live` is the compared arc of
// a live row, which only the change of time needs.
double ArcFigure(const Browser& browser, bool parents, const ArcRow& row, ListColumn column,
                 const CompareArc* live) {
  if (row.gone) {
    const CompareArc* arc = GoneArc(browser, parents, row.at);
    if (!arc) return kAbsent;
    switch (column) {
      case ListColumn::kTime: return arc->base_seconds;
      case ListColumn::kTimeChange: return std::fabs(arc->base_seconds);
      case ListColumn::kCalls: return AllCalls(arc->base_calls, kNoCount);
      default: return 0;
    }
  }
  const FunctionElement& chosen = *browser.current_function;
  const ArcFigures& figures = parents ? ParentFigures(chosen, row.at) : KidFigures(chosen, row.at);
  switch (column) {
    case ListColumn::kTime: return TotalOf(figures.self_seconds, figures.children_seconds);
    case ListColumn::kTimeChange: return LiveArcChange(live);
    case ListColumn::kCalls: {
      const auto i = static_cast<std::size_t>(row.at);
      return AllCalls(parents ? chosen.parent_calls[i] : chosen.kid_calls[i], kNoCount);
    }
    default: return 0;
  }
}

// Sorts `order`, positions in `listed`, by the sort of Functions; ties keep
// the order given.
void SortPositions(const Browser& browser, const std::vector<const FunctionElement*>& listed,
                   std::vector<std::int32_t>& order) {
  const ListSort& sort = browser.orders.functions;
  if (sort.column == ListColumn::kReport) return;
  std::vector<SortKey> keys(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const FunctionElement& function = *listed[static_cast<std::size_t>(order[i])];
    keys[i] = {FunctionFigure(browser, function, sort.column), function.name,
               static_cast<std::int32_t>(i)};
  }
  SortKeys(keys, sort);
  std::vector<std::int32_t> sorted(order.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    sorted[i] = order[static_cast<std::size_t>(keys[i].position)];
  }
  order = std::move(sorted);
}

ListSort& MutableSortOf(Browser& browser, int list_id) {
  return const_cast<ListSort&>(SortOf(browser, list_id));
}

// Sets the functions listed, in their new order, keeping the history.
void SetListed(NavigationState& navigation, std::vector<const FunctionElement*> listed) {
  navigation.listed = std::move(listed);
  SetListedPositions(navigation.position_of, navigation.listed);
}

// Arranges Parents or Children anew in their sort, the selected row staying
// selected.
void ArrangeArcList(Browser& browser, int list_id) {
  const bool parents = list_id == IDC_PARENTS;
  std::vector<ArcRow>& rows = parents ? browser.orders.parent_rows : browser.orders.child_rows;
  const ListSelection selection = browser.port.GetListSelection(list_id);
  ArcRow selected_row;
  const bool had = selection.selected && selection.position >= 0 &&
                   static_cast<std::size_t>(selection.position) < rows.size();
  if (had) selected_row = rows[static_cast<std::size_t>(selection.position)];
  FillArcRows(browser, list_id);
  if (!had) return;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].gone == selected_row.gone && rows[i].at == selected_row.at) {
      browser.port.SelectListItem(list_id, static_cast<int>(i));
      return;
    }
  }
}

// Arranges Functions anew (its sort, its gone functions), the items and the
// navigation following. With `comparison_changed` the gone functions listed
// before belong to a comparison that is no more.
void ArrangeFunctions(Browser& browser, bool comparison_changed, bool back_to_report_order) {
  const ListSelection selection = browser.port.GetListSelection(IDC_FUNCTIONS);
  NavigationState& navigation = browser.navigation;
  const std::vector<const FunctionElement*> old_listed = navigation.listed;
  const std::vector<const FunctionComparison*> old_gone =
      comparison_changed ? std::vector<const FunctionComparison*>{} : browser.orders.gone;
  const int old_count = static_cast<int>(navigation.listed.size() + browser.orders.gone.size());
  const bool chose_gone = browser.orders.chosen_gone != nullptr;

  // Old positions of the report's functions in their new order.
  std::vector<std::int32_t> order;
  order.reserve(old_listed.size());
  if (back_to_report_order) {
    // The entries listed, as the report holds them.
    for (const FunctionElement* e = browser.report.first; e; e = e->next) {
      const int at = PositionOfIndex(navigation.position_of, e->index);
      if (at >= 0 && old_listed[static_cast<std::size_t>(at)] == e) order.push_back(at);
    }
  } else {
    for (std::size_t i = 0; i < old_listed.size(); ++i)
      order.push_back(static_cast<std::int32_t>(i));
  }
  SortPositions(browser, old_listed, order);
  std::vector<const FunctionElement*> listed;
  listed.reserve(order.size());
  std::vector<int> moved(static_cast<std::size_t>(old_count), -1);
  for (std::size_t i = 0; i < order.size(); ++i) {
    listed.push_back(old_listed[static_cast<std::size_t>(order[i])]);
    moved[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  }
  std::vector<const FunctionComparison*> gone = GoneFunctions(browser);
  std::unordered_map<const FunctionComparison*, int> gone_position;
  for (std::size_t i = 0; i < gone.size(); ++i) {
    gone_position[gone[i]] = static_cast<int>(listed.size() + i);
  }
  for (std::size_t i = 0; i < old_gone.size(); ++i) {
    const auto found = gone_position.find(old_gone[i]);
    if (found != gone_position.end()) moved[old_listed.size() + i] = found->second;
  }

  const auto rows = static_cast<int>(listed.size() + gone.size());
  browser.orders.gone = std::move(gone);
  browser.port.BeginListUpdate(IDC_FUNCTIONS, rows);
  browser.port.EmptyList(IDC_FUNCTIONS);
  AppendFunctionRows(browser, listed);
  browser.port.EndListUpdate(IDC_FUNCTIONS);
  const std::size_t listed_count = listed.size();
  SetListed(navigation, std::move(listed));
  // Items the list could not take are no longer listed.
  for (int& position : moved) {
    if (position >= FunctionsRowCount(browser)) position = -1;
  }
  MoveHistory(navigation.history, navigation.current, moved);
  browser.port.RefillTimesView();

  const int now = selection.selected && selection.position >= 0 && selection.position < old_count
                      ? moved[static_cast<std::size_t>(selection.position)]
                      : -1;
  if (now >= 0) {
    browser.port.SelectListItem(IDC_FUNCTIONS, now);
    // The arc lists gain or lose their gone arcs, the arc described
    // staying selected.
    if (comparison_changed) {
      ArrangeArcList(browser, IDC_PARENTS);
      ArrangeArcList(browser, IDC_CHILDREN);
    }
  } else if (chose_gone || selection.selected) {
    // The gone function chosen went with its comparison.
    browser.orders.chosen_gone = nullptr;
    if (listed_count > 0) ChooseListedFunction(browser, 0);
  }
}

}  // namespace

std::vector<ListColumn> ListColumnsOf(const Browser& browser, int list_id) {
  std::vector<ListColumn> columns;
  if (list_id == IDC_FUNCTIONS) {
    if (browser.comparison) columns = {ListColumn::kSelfChange, ListColumn::kTotalChange};
    for (const ListColumn column :
         {ListColumn::kPercent, ListColumn::kSelf, ListColumn::kTotal, ListColumn::kCalls}) {
      columns.push_back(column);
    }
  } else {
    if (browser.comparison) columns = {ListColumn::kTimeChange};
    columns.push_back(ListColumn::kTime);
    columns.push_back(ListColumn::kCalls);
  }
  columns.push_back(ListColumn::kName);
  return columns;
}

const char* ListColumnTitle(ListColumn column) {
  switch (column) {
    case ListColumn::kReport: return "";
    // "±", not "Δ": Wine's "MS Sans Serif" has no "Δ" and draws a bar.
    case ListColumn::kSelfChange: return "\u00b1 Self";
    case ListColumn::kTotalChange: return "\u00b1 Total";
    case ListColumn::kPercent: return "% time";
    case ListColumn::kSelf: return "Self (s)";
    case ListColumn::kTotal: return "Total (s)";
    case ListColumn::kCalls: return "Calls";
    case ListColumn::kTimeChange: return "\u00b1 Time";
    case ListColumn::kTime: return "Time (s)";
    case ListColumn::kName: return "Name";
  }
  return "";
}

const ListSort& SortOf(const Browser& browser, int list_id) {
  if (list_id == IDC_PARENTS) return browser.orders.parents;
  if (list_id == IDC_CHILDREN) return browser.orders.children;
  return browser.orders.functions;
}

void SortListedFunctions(const Browser& browser, std::vector<const FunctionElement*>& listed) {
  if (browser.orders.functions.column == ListColumn::kReport) return;
  std::vector<std::int32_t> order(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  SortPositions(browser, listed, order);
  std::vector<const FunctionElement*> sorted;
  sorted.reserve(listed.size());
  for (const std::int32_t at : order) sorted.push_back(listed[static_cast<std::size_t>(at)]);
  listed = std::move(sorted);
}

std::vector<const FunctionComparison*> GoneFunctions(const Browser& browser) {
  std::vector<const FunctionComparison*> gone;
  const ShownComparison* shown = browser.comparison.get();
  // Without a report on show there is nothing the base's functions went from.
  if (!shown || !browser.report.first) return gone;
  for (const FunctionComparison& function : shown->comparison.functions) {
    if (function.status == CompareStatus::kGone) gone.push_back(&function);
  }
  const ListSort& sort = browser.orders.functions;
  std::vector<SortKey> keys(gone.size());
  for (std::size_t i = 0; i < gone.size(); ++i) {
    keys[i] = {GoneFigure(*gone[i], sort.column), GoneName(*gone[i]), static_cast<std::int32_t>(i)};
  }
  SortKeys(keys, sort);
  ApplyOrder(gone, keys);
  return gone;
}

std::vector<ArcRow> ArcRowsOf(const Browser& browser, bool parents) {
  std::vector<ArcRow> rows;
  const FunctionElement* chosen = browser.current_function;
  if (chosen) {
    const std::int32_t count = parents ? chosen->num_parents : chosen->num_kids;
    for (std::int32_t i = 0; i < count; ++i) rows.push_back({false, i});
  }
  const FunctionComparison* compared = ChosenComparison(browser);
  if (compared && compared->status != CompareStatus::kAmbiguous) {
    const auto& arcs = parents ? compared->parents : compared->children;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
      if (arcs[i].new_calls == kNoCount && arcs[i].base_calls != kNoCount) {
        rows.push_back({true, static_cast<std::int32_t>(i)});
      }
    }
  }
  const ListSort& sort = parents ? browser.orders.parents : browser.orders.children;
  if (sort.column == ListColumn::kReport) return rows;
  // By the change of time, each live row needs its compared arc: found by
  // name in a map made once, not by a scan of the arcs for each row (a
  // function of 10,000 callers would take 10^8 name compares a refill).
  std::unordered_map<std::string_view, const CompareArc*> compared_by_name;
  if (sort.column == ListColumn::kTimeChange && compared &&
      compared->status != CompareStatus::kAmbiguous) {
    for (const CompareArc& arc : parents ? compared->parents : compared->children) {
      compared_by_name.emplace(arc.name, &arc);  // the first of a name, as LiveCompareArc
    }
  }
  std::vector<SortKey> keys(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CompareArc* live = nullptr;
    if (!rows[i].gone && !compared_by_name.empty()) {
      const auto found = compared_by_name.find(
          MatchName(NameOf(browser.report, OtherIndex(*chosen, parents, rows[i].at))));
      if (found != compared_by_name.end()) live = found->second;
    }
    keys[i] = {ArcFigure(browser, parents, rows[i], sort.column, live),
               ArcRowName(browser, parents, rows[i]), static_cast<std::int32_t>(i)};
  }
  SortKeys(keys, sort);
  ApplyOrder(rows, keys);
  return rows;
}

const FunctionComparison* ChosenComparison(const Browser& browser) {
  if (browser.orders.chosen_gone) return browser.orders.chosen_gone;
  return browser.current_function ? ComparisonOf(browser, browser.current_function) : nullptr;
}

const ArcRow* ArcRowAt(const Browser& browser, int list_id, int position) {
  const std::vector<ArcRow>* rows = list_id == IDC_PARENTS    ? &browser.orders.parent_rows
                                    : list_id == IDC_CHILDREN ? &browser.orders.child_rows
                                                              : nullptr;
  if (!rows || position < 0 || static_cast<std::size_t>(position) >= rows->size()) return nullptr;
  return &(*rows)[static_cast<std::size_t>(position)];
}

const FunctionComparison* GoneFunctionAt(const Browser& browser, int position) {
  const std::size_t listed = browser.navigation.listed.size();
  if (position < 0 || static_cast<std::size_t>(position) < listed) return nullptr;
  const std::size_t at = static_cast<std::size_t>(position) - listed;
  return at < browser.orders.gone.size() ? browser.orders.gone[at] : nullptr;
}

int FunctionsRowCount(const Browser& browser) {
  return static_cast<int>(browser.navigation.listed.size() + browser.orders.gone.size());
}

std::string_view ArcRowName(const Browser& browser, bool parents, const ArcRow& row) {
  if (row.gone) {
    const CompareArc* arc = GoneArc(browser, parents, row.at);
    return arc ? arc->name : std::string_view();
  }
  const FunctionElement* chosen = browser.current_function;
  if (!chosen) return {};
  return NameOf(browser.report, OtherIndex(*chosen, parents, row.at));
}

ItemValue ArcRowValue(const Browser& browser, bool parents, const ArcRow& row) {
  if (row.gone) return -1 - static_cast<ItemValue>(row.at);
  const FunctionElement* chosen = browser.current_function;
  return chosen ? OtherIndex(*chosen, parents, row.at) : 0;
}

void OnListHeaderClick(Browser& browser, int list_id, ListColumn column) {
  if (list_id != IDC_FUNCTIONS && list_id != IDC_PARENTS && list_id != IDC_CHILDREN) return;
  ListSort& sort = MutableSortOf(browser, list_id);
  if (sort.column == column) {
    sort.descending = !sort.descending;
  } else {
    sort = {column, column != ListColumn::kName};
  }
  if (list_id == IDC_FUNCTIONS) {
    ArrangeFunctions(browser, false, false);
  } else {
    ArrangeArcList(browser, list_id);
  }
}

void ArrangeListsAfterComparisonChange(Browser& browser) {
  // A sort by a change column that is no longer shown falls back on the
  // report's order.
  bool functions_reset = false;
  for (const int list_id : {IDC_FUNCTIONS, IDC_PARENTS, IDC_CHILDREN}) {
    const std::vector<ListColumn> shown = ListColumnsOf(browser, list_id);
    ListSort& sort = MutableSortOf(browser, list_id);
    if (sort.column != ListColumn::kReport &&
        std::find(shown.begin(), shown.end(), sort.column) == shown.end()) {
      sort = ListSort{};
      if (list_id == IDC_FUNCTIONS) functions_reset = true;
    }
  }
  ArrangeFunctions(browser, true, functions_reset);
}

void MoveHistory(std::vector<int>& history, std::size_t& current, const std::vector<int>& moved) {
  std::vector<int> kept;
  std::size_t kept_current = 0;
  for (std::size_t i = 0; i < history.size(); ++i) {
    const int old = history[i];
    const int now = old >= 0 && static_cast<std::size_t>(old) < moved.size()
                        ? moved[static_cast<std::size_t>(old)]
                        : -1;
    // A current entry no longer listed leaves the one before it current.
    if (i == current) kept_current = now >= 0 || kept.empty() ? kept.size() : kept.size() - 1;
    if (now >= 0) kept.push_back(now);
  }
  history = std::move(kept);
  current = history.empty() ? 0 : std::min(kept_current, history.size() - 1);
}

int AppendFunctionRows(Browser& browser, std::vector<const FunctionElement*>& listed) {
  std::size_t& widest = browser.calls_room.functions;
  widest = 0;
  std::size_t appended = 0;
  for (; appended < listed.size(); ++appended) {
    const FunctionElement* element = listed[appended];
    // Once the list is out of room, every further item would fail as well.
    // The report's names stay until the list is emptied: the refill empties
    // it before a replaced report is released.
    if (!browser.port.AppendLastingListItem(IDC_FUNCTIONS, element->name.c_str(),
                                            reinterpret_cast<ItemValue>(element))) {
      break;
    }
    widest = std::max(widest, CallsTextLength(element->calls, element->recursive_calls));
  }
  std::vector<const FunctionComparison*>& gone = browser.orders.gone;
  std::size_t gone_appended = 0;
  if (appended == listed.size()) {
    for (; gone_appended < gone.size(); ++gone_appended) {
      const FunctionComparison& function = *gone[gone_appended];
      if (!browser.port.AppendListItem(IDC_FUNCTIONS, std::string(GoneName(function)).c_str(),
                                       reinterpret_cast<ItemValue>(&function))) {
        break;
      }
      widest =
          std::max(widest, CallsTextLength(function.base.calls, function.base.recursive_calls));
    }
  }
  listed.resize(appended);
  gone.resize(gone_appended);
  return static_cast<int>(appended + gone_appended);
}

namespace {

// The characters of the widest calls text among the parents (or the
// children) of `chosen`, as Parents (or Children) shows them.
std::size_t WidestArcCallsText(const FunctionElement& chosen, bool parents) {
  std::size_t widest = 0;
  const std::int32_t count = parents ? chosen.num_parents : chosen.num_kids;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const ArcFigures& figures = parents ? ParentFigures(chosen, i) : KidFigures(chosen, i);
    const std::int64_t calls = parents ? chosen.parent_calls[at] : chosen.kid_calls[at];
    widest = std::max(widest, ArcCallsTextLength(calls, figures.total, figures.recursive_calls));
  }
  return widest;
}

}  // namespace

void FillArcRows(Browser& browser, int list_id) {
  const bool parents = list_id == IDC_PARENTS;
  std::vector<ArcRow>& rows = parents ? browser.orders.parent_rows : browser.orders.child_rows;
  rows = ArcRowsOf(browser, parents);
  // The calls column is sized before the list draws its new items.
  std::size_t widest =
      browser.current_function ? WidestArcCallsText(*browser.current_function, parents) : 0;
  for (const ArcRow& row : rows) {
    if (!row.gone) continue;
    const CompareArc* arc = GoneArc(browser, parents, row.at);
    if (arc) widest = std::max(widest, CallsTextLength(arc->base_calls, kNoCount));
  }
  (parents ? browser.calls_room.parents : browser.calls_room.children) = widest;
  const auto count = static_cast<int>(rows.size());
  browser.port.BeginListUpdate(list_id, count);
  browser.port.EmptyList(list_id);
  std::size_t listed = 0;
  // It stops at the first item the list cannot take, so that position i
  // still stands for row i.
  while (listed < rows.size() &&
         browser.port.AppendListItem(
             list_id, std::string(ArcRowName(browser, parents, rows[listed])).c_str(),
             ArcRowValue(browser, parents, rows[listed]))) {
    ++listed;
  }
  browser.port.EndListUpdate(list_id);
  rows.resize(listed);
  if (static_cast<int>(listed) < count) {
    browser.port.ShowMessage(ListName(list_id),
                             ListedInPartText(static_cast<int>(listed), count).c_str());
  }
}
