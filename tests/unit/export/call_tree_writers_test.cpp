// The call tree's text, table and JSON on the worked report and on reports
// that stretch them (huge times, wide figures, short names, a huge name).
#include "call_table.h"
#include "call_tree_json.h"
#include "call_tree_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "chunked_output.h"
#include "decimal_text.h"
#include "json_text.h"
#include "report_generator.h"
#include "short_names.h"
#include "text_entries.h"
#include "tree_dump.h"

namespace {

constexpr const char* kReport = R"(                                                 <spontaneous>
[1]    100.0    0.00    0.01                 main [1]
                0.00    0.00       1/1           foo [2]
                0.00    0.00       2/2           bar [3]
-----------------------------------------------
                0.00    0.00       1/1           main [1]
[2]      0.0    0.00    0.00       1         foo [2]
-----------------------------------------------
                0.00    0.00       2/2           main [1]
[3]      0.0    0.00    0.00       2         bar [3]
                0.00    0.00       5/5           printf [9]
                              14             bar [3]
-----------------------------------------------
[4]      0.0    0.00    0.00       1         unused [4]
)";

struct Formatted {
  std::string text;
  std::string json;
};

Formatted Format(std::string_view report) {
  DiagnosticCapture capture;
  CallGraph list = ReadCallGraphText(report);
  return {FormatCallTreeText(list), FormatCallTreeJson(list)};
}

// A generated report (generate-report's shapes) of `functions` functions,
// `hub_callers` callers of each hub function and a dispatcher of `fan_out`
// children, as text.
std::string GeneratedReport(int functions, int hub_callers, int fan_out) {
  ReportOptions generated;
  generated.functions = functions;
  generated.hub_callers = hub_callers;
  generated.fan_out = fan_out;
  std::string text;
  WriteReport(generated, [&text](std::string_view piece) { text.append(piece); });
  return text;
}

TEST(CallTreeWriters, JsonHasTheDocumentedShape) {
  EXPECT_EQ(
      Format(kReport).json,
      R"({"functions":[)"
      R"({"index":1,"name":"main","total_calls":0,"percent":100,"self_seconds":0,)"
      R"("children_seconds":0.01,"recursive_calls":null,"cycle":null,"cycle_whole":false,)"
      R"("spontaneous":true,"parents":[],"children":[)"
      R"({"index":2,"name":"foo","calls":1,"self_seconds":0,"children_seconds":0,"total":1},)"
      R"({"index":3,"name":"bar","calls":2,"self_seconds":0,"children_seconds":0,"total":2}]},)"
      R"({"index":2,"name":"foo","total_calls":1,"percent":0,"self_seconds":0,)"
      R"("children_seconds":0,"recursive_calls":null,"cycle":null,"cycle_whole":false,)"
      R"("spontaneous":false,"parents":[)"
      R"({"index":1,"name":"main","calls":1,"self_seconds":0,"children_seconds":0,"total":1}],)"
      R"("children":[]},)"
      R"({"index":3,"name":"bar","total_calls":2,"percent":0,"self_seconds":0,)"
      R"("children_seconds":0,"recursive_calls":null,"cycle":null,"cycle_whole":false,)"
      R"("spontaneous":false,"parents":[)"
      R"({"index":1,"name":"main","calls":2,"self_seconds":0,"children_seconds":0,"total":2}],)"
      R"("children":[)"
      R"({"index":9,"name":"printf","calls":5,"self_seconds":0,"children_seconds":0,"total":5},)"
      R"({"index":3,"name":"bar","calls":14,"self_seconds":null,"children_seconds":null,)"
      R"("total":null}]},)"
      R"({"index":4,"name":"unused","total_calls":1,"percent":0,"self_seconds":0,)"
      R"("children_seconds":0,"recursive_calls":null,"cycle":null,"cycle_whole":false,)"
      R"("spontaneous":false,"parents":[],"children":[]}],)"
      R"("names":[{"index":1,"name":"main","total_calls":0},{"index":2,"name":"foo","total_calls":1},)"
      R"({"index":3,"name":"bar","total_calls":2},{"index":9,"name":"printf","total_calls":5},)"
      R"({"index":4,"name":"unused","total_calls":1}],"sample_seconds":null,"flat_profile":[]})"
      "\n");
  EXPECT_EQ(Format("").json,
            "{\"functions\":[],\"names\":[],\"sample_seconds\":null,\"flat_profile\":[]}\n");
}

TEST(CallTreeWriters, JsonCarriesTheFlatProfileAndCycles) {
  // Per-call times are in milliseconds whatever unit the header names; a row
  // without calls has nulls there; a cycle's entry and its members carry its
  // number.
  constexpr const char* kFlat = R"(Flat profile:

Each sample counts as 0.01 seconds.
  %   cumulative   self              self     total
 time   seconds   seconds    calls  us/call  us/call  name
 60.00      0.03     0.03      300   100.00   166.67  is_odd
 40.00      0.05     0.02                             helper

[3]    100.0    0.03    0.02     300+10    <cycle 1 as a whole> [3]
                0.03    0.02     300+10        is_odd <cycle 1> [5]
-----------------------------------------------
)";
  DiagnosticCapture capture;
  ReportFigures figures;
  CallGraph list = ReadCallGraphText(kFlat);
  const std::string json = FormatCallTreeJson(list);
  EXPECT_NE(json.find(R"("recursive_calls":10,"cycle":1,"cycle_whole":true,)"), std::string::npos)
      << json;
  EXPECT_NE(json.find(R"(,"sample_seconds":0.01,"flat_profile":[)"
                      R"({"name":"is_odd","percent":60,"cumulative_seconds":0.03,)"
                      R"("self_seconds":0.03,"calls":300,"self_ms_per_call":0.1,)"
                      R"("total_ms_per_call":0.16667},)"
                      R"({"name":"helper","percent":40,"cumulative_seconds":0.05,)"
                      R"("self_seconds":0.02,"calls":null,"self_ms_per_call":null,)"
                      R"("total_ms_per_call":null}]})"),
            std::string::npos)
      << json;
}

TEST(CallTreeWriters, TextListsCallersAndCalleesAsGprofPrintsThem) {
  // Each function's own figures, then its arcs with their self and children
  // seconds and "calls/total" as printed. Calls of a function to itself have
  // no times and no total. Functions without arcs are left out.
  EXPECT_EQ(Format(kReport).text, R"(main [1]  total calls 0
  % time 100.0  self 0.00  children 0.01  called -
  called by:
                                          <spontaneous>
  calls:
      0.00      0.00         1/1          foo [2]
      0.00      0.00         2/2          bar [3]

foo [2]  total calls 1
  % time 0.0  self 0.00  children 0.00  called 1
  called by:
      0.00      0.00         1/1          main [1]
  calls: none

bar [3]  total calls 2
  % time 0.0  self 0.00  children 0.00  called 2
  called by:
      0.00      0.00         2/2          main [1]
  calls:
      0.00      0.00         5/5          printf [9]
                            14            bar [3]
)");
  EXPECT_EQ(Format("").text, "");

  // Calls within a cycle show no total either; a total of 0 shows as printed.
  EXPECT_EQ(Format(R"([3]     25.0    0.01    0.00     300+44850   <cycle 1 as a whole> [3]
                0.01    0.00   22500             is_odd <cycle 1> [5]
-----------------------------------------------
                               22500             is_even <cycle 1> [6]
[5]     25.0    0.01    0.00   22500         is_odd <cycle 1> [5]
                0.00    0.00       1/1           exit [7]
                0.00    0.00       2/0           abort [8]
)")
                .text,
            R"(<cycle 1 as a whole> [3]  total calls 300
  % time 25.0  self 0.01  children 0.00  called 300+44850
  called by: none
  calls:
      0.01      0.00     22500            is_odd <cycle 1> [5]

is_odd <cycle 1> [5]  total calls 22500
  % time 25.0  self 0.01  children 0.00  called 22500
  called by:
                         22500            is_even <cycle 1> [6]
  calls:
      0.00      0.00         1/1          exit [7]
      0.00      0.00         2/0          abort [8]
)");
}

// A time of any size is written whole, as printf writes it, not cut at a
// buffer's end.
TEST(CallTreeWriters, TextWritesHugeTimesWhole) {
  const std::string digits(70, '7');
  std::string report = "[1]    100.0 ";
  report.append(digits).append(".25    0.00                 main [1]\n");
  report.append("                0.00    0.00       1/1           foo [2]\n");
  const std::string text = Format(report).text;
  char expected[400];
  std::snprintf(expected, sizeof expected, "self %.2f", std::stod(digits + ".25"));
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(CallTreeWriters, TextSortsAndKeepsTheTop) {
  constexpr const char* kTimes = R"([1]     50.0    0.10    0.40       1         b_middle [1]
                0.30    0.00       1/1           c_most_self [2]
-----------------------------------------------
                0.30    0.00       1/1           b_middle [1]
[2]     30.0    0.30    0.00       1         c_most_self [2]
                0.00    0.00       9/9           a_most_calls [3]
-----------------------------------------------
                0.00    0.00       9/9           c_most_self [2]
[3]      0.0    0.00    0.00       9         a_most_calls [3]
-----------------------------------------------
)";
  DiagnosticCapture capture;
  CallGraph list = ReadCallGraphText(kTimes);
  const auto order = [&list](const TextOptions& options) {
    std::string names;
    const std::string text = FormatCallTreeText(list, options);
    for (std::size_t at = 0; at != std::string::npos; at = text.find("\n\n", at + 1)) {
      const std::size_t start = at == 0 ? 0 : at + 2;
      names += text.substr(start, text.find(' ', start) - start) + " ";
    }
    return names;
  };
  struct Case {
    TextOptions options;
    const char* names = nullptr;
  };
  const Case cases[] = {
      {{TextSort::kReport, -1}, "b_middle c_most_self a_most_calls "},
      {{TextSort::kTime, -1}, "b_middle c_most_self a_most_calls "},
      {{TextSort::kSelf, -1}, "c_most_self b_middle a_most_calls "},
      {{TextSort::kCalls, -1}, "a_most_calls b_middle c_most_self "},
      {{TextSort::kName, -1}, "a_most_calls b_middle c_most_self "},
      // --top alone keeps the most total time; with --sort, the first of that order.
      {{TextSort::kReport, 2}, "b_middle c_most_self "},
      {{TextSort::kName, 2}, "a_most_calls b_middle "},
      {{TextSort::kSelf, 1}, "c_most_self "},
      {{TextSort::kCalls, 1}, "a_most_calls "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(order(c.options), c.names)
        << "sort " << static_cast<int>(c.options.sort) << " top " << c.options.top;
    // The table lists the same functions in the same order, each name in
    // the column of the heading "name".
    const std::string table = FormatCallTable(list, c.options);
    const std::size_t column = table.find("name");
    std::string table_names;
    for (std::size_t line = table.find('\n') + 1; line < table.size();
         line = table.find('\n', line) + 1) {
      table_names +=
          table.substr(line + column, table.find(' ', line + column) - line - column) + " ";
    }
    EXPECT_EQ(table_names, c.names) << table;
  }
  EXPECT_EQ(FormatCallTreeText(list, {TextSort::kReport, 0}), "");

  // 0.01 + 0.09 ties with 0.10 (in binary fractions it is 0.0999...), and
  // ties keep gprof's order.
  CallGraph tie = ReadCallGraphText(R"([1]     50.0    0.01    0.09       1         first [1]
                0.10    0.00       1/1           second [2]
-----------------------------------------------
                0.10    0.00       1/1           first [1]
[2]     50.0    0.10    0.00       1         second [2]
-----------------------------------------------
)");
  std::swap(list, tie);
  EXPECT_EQ(order({TextSort::kTime, 2}), "first second ");
}

// --top N picks its N without ordering the rest: for every order and every
// N, the N are the first N of the whole order, ties (times, calls and names
// shared by many functions) kept in report order.
TEST(CallTreeWriters, TopIsThePrefixOfTheWholeOrder) {
  constexpr int kFunctions = 40;
  // Names shared whole, and names shared only in their short form.
  const char* const names[] = {"beta", "alpha<int>", "gamma", "alpha<long>", "beta"};
  std::string report;
  for (int i = 1; i <= kFunctions; ++i) {
    char line[200];
    if (i > 1) {
      std::snprintf(line, sizeof line, "                0.00    0.00       1/1           f [%d]\n",
                    i - 1);
      report += line;
    }
    // Few distinct figures, so that most keys tie: self 0.0x and children
    // 0.0y with x + y taking three values, calls three values.
    std::snprintf(line, sizeof line, "[%d]     1.0    0.0%d    0.0%d    %5d         %s [%d]\n", i,
                  i % 4, 3 - i % 4 + (i % 7 == 0 ? 1 : 0), 100 * (i % 3), names[i % 5], i);
    report += line;
    if (i < kFunctions) {
      std::snprintf(line, sizeof line, "                0.00    0.00       1/1           f [%d]\n",
                    i + 1);
      report += line;
    }
    report += "-----------------------------------------------\n";
  }
  DiagnosticCapture capture;
  const CallGraph graph = ReadCallGraphText(report);
  for (const TextSort sort :
       {TextSort::kReport, TextSort::kTime, TextSort::kSelf, TextSort::kCalls, TextSort::kName}) {
    for (const bool short_names : {false, true}) {
      // Without --sort, --top ranks by total time.
      const TextSort whole_sort = sort == TextSort::kReport ? TextSort::kTime : sort;
      const std::vector<const FunctionElement*> whole =
          TextEntries(graph, {whole_sort, -1, -1, short_names}, TextForm::kTable);
      ASSERT_EQ(whole.size(), static_cast<std::size_t>(kFunctions));
      for (std::size_t i = 1; i < whole.size(); ++i) {
        const FunctionElement& a = *whole[i - 1];
        const FunctionElement& b = *whole[i];
        const bool tie =
            whole_sort == TextSort::kName
                ? (short_names ? ShortTextName(a.name) == ShortTextName(b.name) : a.name == b.name)
                : (whole_sort == TextSort::kTime
                       ? Hundredths(a.self_seconds + a.children_seconds) ==
                             Hundredths(b.self_seconds + b.children_seconds)
                       : (whole_sort == TextSort::kSelf
                              ? a.self_seconds == b.self_seconds
                              : TotalCallsOf(graph, a.index) == TotalCallsOf(graph, b.index)));
        if (tie) {
          EXPECT_LT(a.index, b.index) << "order " << static_cast<int>(whole_sort);
        }
      }
      for (int top = 0; top <= kFunctions + 1; ++top) {
        const std::vector<const FunctionElement*> first =
            TextEntries(graph, {sort, top, -1, short_names}, TextForm::kTable);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(top), whole.size());
        EXPECT_EQ(first, std::vector<const FunctionElement*>(whole.begin(), whole.begin() + n))
            << "sort " << static_cast<int>(sort) << " top " << top;
      }
    }
  }
}

// What TextEntries gives, the long way: the list walked in order, the
// functions kept as the text forms keep them, stably sorted whole, cut.
std::vector<const FunctionElement*> WalkedEntries(const CallGraph& graph,
                                                  const TextOptions& options, TextForm form) {
  std::vector<const FunctionElement*> entries;
  for (const FunctionElement* e = graph.first; e; e = e->next) {
    if (!IsFirstEntry(graph, *e) || (e->num_kids == 0 && e->num_parents == 0)) continue;
    if (LeavesOutWholeCycles(options, form) && e->cycle_whole) continue;
    entries.push_back(e);
  }
  const auto seconds = [](double s) { return IsAbsent(s) ? 0 : s; };
  // Each key taken once: a sort of string keys made in each comparison
  // would take long on the large report.
  const auto by = [&entries](auto key, auto more_first) {
    using Key = decltype(key(*entries.front()));
    std::vector<std::pair<Key, const FunctionElement*>> keyed;
    keyed.reserve(entries.size());
    for (const FunctionElement* e : entries) keyed.emplace_back(key(*e), e);
    std::stable_sort(keyed.begin(), keyed.end(), [more_first](const auto& a, const auto& b) {
      return more_first ? b.first < a.first : a.first < b.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) entries[i] = keyed[i].second;
  };
  TextSort sort = options.sort;
  if (options.top >= 0 && sort == TextSort::kReport) sort = TextSort::kTime;
  if (entries.empty()) sort = TextSort::kReport;
  switch (sort) {
    case TextSort::kReport: break;
    case TextSort::kTime:
      by(
          [&](const FunctionElement& e) {
            return Hundredths(seconds(e.self_seconds) + seconds(e.children_seconds));
          },
          true);
      break;
    case TextSort::kSelf:
      by([&](const FunctionElement& e) { return seconds(e.self_seconds); }, true);
      break;
    case TextSort::kCalls:
      by([&](const FunctionElement& e) { return TotalCallsOf(graph, e.index); }, true);
      break;
    case TextSort::kName:
      by(
          [&options](const FunctionElement& e) {
            return options.short_names ? ShortTextName(e.name) : e.name;
          },
          false);
      break;
  }
  if (options.top >= 0 && entries.size() > static_cast<std::size_t>(options.top)) {
    entries.resize(static_cast<std::size_t>(options.top));
  }
  return entries;
}

// An entry of the reports below: "[index] self children calls name [index]"
// with one caller, so that it is listed.
std::string ListedEntry(int index, const char* name, int self, int calls, int caller) {
  char text[300];
  std::snprintf(text, sizeof text,
                "                0.00    0.00       1/1           f%d [%d]\n"
                "[%d]     1.0    0.%02d    0.01    %5d         %s [%d]\n"
                "-----------------------------------------------\n",
                caller, caller, index, self, calls, name, index);
  return text;
}

// The functions are read from the name table's index where the list is in
// the order of its indices, on several threads for a large report, and from
// the list itself where it is not: either way every order, form and --top
// gives the functions and order of the list walked and sorted whole.
TEST(CallTreeWriters, EntriesAreTheListsWhateverItsOrder) {
  std::string in_order;  // enough functions for several threads
  for (int i = 1; i <= 40000; ++i) {
    in_order += ListedEntry(i, i % 3 ? "alpha<int>" : "beta", i % 7, i % 5, i % 9 + 1);
  }
  const std::string with_cycles = GeneratedReport(3000, 100, 100);
  // The large reports are run through the orders once each: forms and
  // --cycles tell apart only the whole cycles, which the small ones have.
  const struct {
    const char* what;
    std::string report;
    bool large;
  } reports[] = {
      {"in index order", in_order, true},
      {"generated, with cycles", with_cycles, false},
      {"out of index order",
       ListedEntry(3, "c", 5, 1, 1) + ListedEntry(1, "a", 5, 1, 2) + ListedEntry(2, "b", 7, 2, 3) +
           ListedEntry(4, "d", 5, 1, 1),
       false},
      {"an index repeated",
       ListedEntry(1, "a", 5, 1, 2) + ListedEntry(2, "b", 7, 2, 3) + ListedEntry(2, "b2", 9, 2, 3) +
           ListedEntry(3, "c", 5, 1, 1),
       false},
      {"an index far past the others",
       ListedEntry(1, "a", 5, 1, 2) + ListedEntry(2000000, "far", 7, 2, 1) +
           ListedEntry(2, "b", 5, 3, 1),
       false},
      {"an entry without a primary line",
       ListedEntry(1, "a", 5, 1, 2) +
           "                0.00    0.00       1/1           a [1]\n"
           "-----------------------------------------------\n" +
           ListedEntry(2, "b", 5, 3, 1),
       false},
      {"only the first in index order",
       ListedEntry(1, "a", 5, 1, 2) + ListedEntry(3, "c", 5, 1, 1) + ListedEntry(2, "b", 7, 2, 3),
       false},
  };
  for (const auto& r : reports) {
    DiagnosticCapture capture;
    const CallGraph graph = ReadCallGraphText(r.report);
    ASSERT_NE(graph.first, nullptr) << r.what;
    const std::vector<int> tops =
        r.large ? std::vector<int>{-1, 3} : std::vector<int>{-1, 0, 1, 3, 1000000};
    const std::vector<bool> either =
        r.large ? std::vector<bool>{false} : std::vector<bool>{false, true};
    for (const TextSort sort :
         {TextSort::kReport, TextSort::kTime, TextSort::kSelf, TextSort::kCalls, TextSort::kName}) {
      for (const int top : tops) {
        for (const bool short_names : {false, true}) {
          for (const bool cycles : either) {
            for (const TextForm form : {TextForm::kTable, TextForm::kCallTree}) {
              if (r.large && form == TextForm::kCallTree) continue;
              const TextOptions options{sort, top, -1, short_names, cycles};
              EXPECT_EQ(TextEntries(graph, options, form), WalkedEntries(graph, options, form))
                  << r.what << ": sort " << static_cast<int>(sort) << " top " << top
                  << (short_names ? " short" : "") << (cycles ? " cycles" : "")
                  << (form == TextForm::kTable ? " table" : " tree");
            }
          }
        }
      }
    }
  }
}

// A function with `parents` callers and `kids` callees, each of its own.
std::string WideEntry(int index, int parents, int kids) {
  std::string entry;
  char line[200];
  for (int i = 0; i < parents; ++i) {
    std::snprintf(line, sizeof line, "                0.00    0.00       1/9           p%d [%d]\n",
                  i, 100000 + i);
    entry += line;
  }
  std::snprintf(line, sizeof line, "[%d]     1.0    0.01    0.01       9         wide%d [%d]\n",
                index, index, index);
  entry += line;
  for (int i = 0; i < kids; ++i) {
    std::snprintf(line, sizeof line, "                0.00    0.00       1/1           k%d [%d]\n",
                  i, 200000 + i);
    entry += line;
  }
  return entry + "-----------------------------------------------\n";
}

// The arrays of arcs the JSON gives the function of WideEntry, from its
// callers' array on to the end of its object.
std::string WideArcsJson(int parents, int kids) {
  std::string json = "\"parents\":[";
  char arc[200];
  for (int i = 0; i < parents; ++i) {
    std::snprintf(arc, sizeof arc,
                  R"(%s{"index":%d,"name":"p%d","calls":1,"self_seconds":0,)"
                  R"("children_seconds":0,"total":9})",
                  i ? "," : "", 100000 + i, i);
    json += arc;
  }
  json += "],\"children\":[";
  for (int i = 0; i < kids; ++i) {
    std::snprintf(arc, sizeof arc,
                  R"(%s{"index":%d,"name":"k%d","calls":1,"self_seconds":0,)"
                  R"("children_seconds":0,"total":1})",
                  i ? "," : "", 200000 + i, i);
    json += arc;
  }
  return json + "]}";
}

// The JSON written in parts on several threads is the JSON of one thread,
// however it is cut: parts of one item and of many, functions whose arcs
// are written in several pieces, the pieces' ends at the turn from callers
// to callees and at the object's end, arrays left empty.
TEST(CallTreeWriters, JsonIsTheSameHoweverItIsCut) {
  // A dispatcher of more arcs than a piece takes.
  const std::string large = GeneratedReport(2000, 1500, 5000);
  const struct {
    const char* what;
    std::string report;
  } reports[] = {
      {"the worked report", kReport},
      {"generated, with a dispatcher and hubs", large},
      {"pieces ending at the turn and at the end",
       WideEntry(1, 2048, 1) + WideEntry(2, 4096, 0) + WideEntry(3, 0, 2049) +
           WideEntry(4, 2047, 2049) + WideEntry(5, 0, 0) + WideEntry(6, 3000, 3000)},
      {"out of index order", ListedEntry(3, "c", 5, 1, 1) + ListedEntry(1, "a", 5, 1, 2) +
                                 ListedEntry(2, "b\x01", 7, 2, 3)},
      {"no call graph entries", "[1]     1.0    0.01    0.01       9         lone [1]\n"},
  };
  for (const auto& r : reports) {
    DiagnosticCapture capture;
    const CallGraph graph = ReadCallGraphText(r.report);
    std::string whole;
    WriteCallTreeJson(
        graph, [&whole](std::string_view chunk) { whole.append(chunk); }, PartPlan{1, 0});
    ASSERT_EQ(whole, FormatCallTreeJson(graph)) << r.what;
    if (r.report.find("wide1") != std::string::npos) {
      // The pieces' arcs, written without pieces.
      for (const auto [index, parents, kids] : {std::array<int, 3>{1, 2048, 1},
                                                {2, 4096, 0},
                                                {3, 0, 2049},
                                                {4, 2047, 2049},
                                                {5, 0, 0},
                                                {6, 3000, 3000}}) {
        const std::string head = "\"name\":\"wide" + std::to_string(index) + "\"";
        const std::size_t at = whole.find(head);
        ASSERT_NE(at, std::string::npos) << index;
        const std::string arcs = WideArcsJson(parents, kids);
        EXPECT_EQ(whole.compare(whole.find("\"parents\"", at), arcs.size(), arcs), 0) << index;
      }
    }
    for (const PartPlan plan : {PartPlan{2, 1}, PartPlan{3, 2}, PartPlan{7, 3}, PartPlan{4, 100},
                                PartPlan{16, 5000}, PartPlan{5, 1000000}}) {
      std::string cut;
      WriteCallTreeJson(
          graph, [&cut](std::string_view chunk) { cut.append(chunk); }, plan);
      EXPECT_EQ(cut, whole) << r.what << ": threads " << plan.threads << " weight "
                            << plan.part_weight;
    }
  }
}

// The call tree's text written in parts on several threads is the text of
// one thread, whatever the cut and the options.
TEST(CallTreeWriters, TextIsTheSameHoweverItIsCut) {
  const std::string large = GeneratedReport(2000, 1500, 5000);
  for (const std::string& report : {std::string(kReport), large}) {
    DiagnosticCapture capture;
    const CallGraph graph = ReadCallGraphText(report);
    for (const TextOptions options :
         {TextOptions{}, TextOptions{TextSort::kTime, 50, 3, true, false},
          TextOptions{TextSort::kName, -1, -1, false, true}}) {
      std::string whole;
      WriteCallTreeText(
          graph, [&whole](std::string_view chunk) { whole.append(chunk); }, options,
          PartPlan{1, 0});
      ASSERT_FALSE(whole.empty());
      for (const PartPlan plan : {PartPlan{2, 1}, PartPlan{7, 3}, PartPlan{16, 5000}}) {
        std::string cut;
        WriteCallTreeText(
            graph, [&cut](std::string_view chunk) { cut.append(chunk); }, options, plan);
        EXPECT_EQ(cut, whole) << "threads " << plan.threads << " weight " << plan.part_weight;
      }
    }
  }
}

// Figures wider than their columns (a billion calls, 10^6 seconds, a long
// "calls+recursive") keep a blank before them instead of running into the
// column before; figures that fit stay where they were.
constexpr const char* kWideFigures =
    R"(                                                 <spontaneous>
[1]    100.0    0.00 1000000.00                 main [1]
                0.00 1000000.00 1500000000/1500000000     f [2]
                0.00    0.00       1/1           g <cycle 1> [4]
-----------------------------------------------
                0.00 1000000.00 1500000000/1500000000     main [1]
[2]    100.0 1000000.00    0.00 1500000000         f [2]
-----------------------------------------------
[3]     25.0    0.02    0.04 560265+2837245   <cycle 1 as a whole> [3]
                0.02    0.04 560265+2837245       g <cycle 1> [4]
-----------------------------------------------
)";

TEST(CallTreeWriters, TextKeepsABlankBetweenWideColumns) {
  EXPECT_EQ(Format(kWideFigures).text, R"(main [1]  total calls 0
  % time 100.0  self 0.00  children 1000000.00  called -
  called by:
                                          <spontaneous>
  calls:
      0.00 1000000.00 1500000000/1500000000 f [2]
      0.00      0.00         1/1          g <cycle 1> [4]

f [2]  total calls 1500000000
  % time 100.0  self 1000000.00  children 0.00  called 1500000000
  called by:
      0.00 1000000.00 1500000000/1500000000 main [1]
  calls: none

<cycle 1 as a whole> [3]  total calls 560265
  % time 25.0  self 0.02  children 0.04  called 560265+2837245
  called by: none
  calls:
      0.02      0.04 560265+2837245            g <cycle 1> [4]
)");
}

// The table: one line per function under a heading, each column as wide as
// its widest figure and two blanks apart, in the call tree's order; a whole
// cycle only with --cycles (its figures then set the widths too).
TEST(CallTreeWriters, TableListsOneLinePerFunction) {
  DiagnosticCapture capture;
  CallGraph wide = ReadCallGraphText(kWideFigures);
  EXPECT_EQ(FormatCallTable(wide), R"(% time        self    children      called  name
 100.0        0.00  1000000.00           -  main [1]
 100.0  1000000.00        0.00  1500000000  f [2]
)");
  TextOptions cycles;
  cycles.cycles = true;
  EXPECT_EQ(FormatCallTable(wide, cycles), R"(% time        self    children          called  name
 100.0        0.00  1000000.00               -  main [1]
 100.0  1000000.00        0.00      1500000000  f [2]
  25.0        0.02        0.04  560265+2837245  <cycle 1 as a whole> [3]
)");
  // A short name that would leave nothing keeps the whole name.
  cycles.short_names = true;
  EXPECT_NE(FormatCallTable(wide, cycles).find("  <cycle 1 as a whole> [3]\n"), std::string::npos);
  CallGraph list = ReadCallGraphText(kReport);
  EXPECT_EQ(FormatCallTable(list, {TextSort::kCalls, 2}),
            R"(% time  self  children  called  name
   0.0  0.00      0.00       2  bar [3]
   0.0  0.00      0.00       1  foo [2]
)");
  CallGraph none = ReadCallGraphText("");
  EXPECT_EQ(FormatCallTable(none), "% time  self  children  called  name\n");
}

// --short-names shortens every name of the text forms; --max-arcs keeps the
// arcs with the most time (then the most calls), in report order, and says
// how many it left out.
TEST(CallTreeWriters, TextShortNamesAndCappedArcs) {
  DiagnosticCapture capture;
  CallGraph list = ReadCallGraphText(
      R"([1]    100.0    0.10    0.90                 std::vector<int>::push_back(int const&) [1]
                0.00    0.10       5/5           small(int) [2]
                0.50    0.20       1/1           big<char>(char) [3]
                0.00    0.10       9/9           many [4]
                0.00    0.00       1/1           least [5]
)");
  TextOptions options;
  options.short_names = true;
  options.max_arcs = 2;
  EXPECT_EQ(FormatCallTreeText(list, options), R"(std::vector::push_back [1]  total calls 0
  % time 100.0  self 0.10  children 0.90  called -
  called by: none
  calls:
      0.50      0.20         1/1          big [3]
      0.00      0.10         9/9          many [4]
                                          ... and 2 more
)");
  options.max_arcs = 0;
  options.short_names = false;
  const std::string text = FormatCallTreeText(list, options);
  EXPECT_NE(text.find("  calls:\n                                          ... and 4 more\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("std::vector<int>::push_back(int const&) [1]"), std::string::npos) << text;
  options.max_arcs = 4;
  EXPECT_EQ(FormatCallTreeText(list, options).find("more"), std::string::npos);

  // 0.01 + 0.09 ties with 0.10 (in binary fractions it is 0.0999...): then
  // the arc with the most calls is kept.
  CallGraph tie = ReadCallGraphText(R"([1]    100.0    0.10    0.20                 main [1]
                0.10    0.00       1/1           few_calls [2]
                0.01    0.09       9/9           many_calls [3]
)");
  TextOptions one_arc;
  one_arc.max_arcs = 1;
  const std::string tied = FormatCallTreeText(tie, one_arc);
  EXPECT_NE(tied.find("9/9          many_calls [3]\n"), std::string::npos) << tied;
  options.short_names = true;
  EXPECT_EQ(FormatCallTable(list, options), R"(% time  self  children  called  name
 100.0  0.10      0.90       -  std::vector::push_back [1]
)");

  // --sort name orders the names as printed: the whole ones, or the short.
  CallGraph names = ReadCallGraphText(R"([1]     50.0    0.10    0.40       1         zz::g(int) [1]
                0.30    0.00       1/1           zz<char>::f() [2]
-----------------------------------------------
                0.30    0.00       1/1           zz::g(int) [1]
[2]     30.0    0.30    0.00       1         zz<char>::f() [2]
-----------------------------------------------
)");
  TextOptions by_name;
  by_name.sort = TextSort::kName;
  EXPECT_EQ(FormatCallTable(names, by_name), R"(% time  self  children  called  name
  50.0  0.10      0.40       1  zz::g(int) [1]
  30.0  0.30      0.00       1  zz<char>::f() [2]
)");
  by_name.short_names = true;
  EXPECT_EQ(FormatCallTable(names, by_name), R"(% time  self  children  called  name
  30.0  0.30      0.00       1  zz::f [2]
  50.0  0.10      0.40       1  zz::g [1]
)");
}

// The JSON goes out in pieces through one block: a name larger than the
// block, and enough functions for many pieces, come out whole and in order.
TEST(CallTreeWriters, JsonOfAHugeNameAndManyFunctionsComesOutWhole) {
  const std::string huge(kOutputPiece, 'n');
  std::string report = "[1]    100.0    0.00    0.01                 ";
  report.append(huge).append(" [1]\n-----------------------------------------------\n");
  for (int i = 2; i <= 3000; ++i) {
    const std::string index = std::to_string(i);
    // Three functions are called by the one of the huge name.
    if (i % 1000 == 0) report.append("                0.00    0.00       1/1           x [1]\n");
    report.append("[").append(index).append("]      0.0    0.00    0.00       1         f");
    report.append(index).append(" [").append(index).append("]\n");
    report.append("-----------------------------------------------\n");
  }
  DiagnosticCapture capture;
  CallGraph list = ReadCallGraphText(report);
  std::string json;
  std::size_t pieces = 0;
  WriteCallTreeJson(list, [&](std::string_view piece) {
    json.append(piece);
    ++pieces;
  });
  EXPECT_GT(pieces, 2u);
  EXPECT_EQ(json.substr(0, 40), R"({"functions":[{"index":1,"name":"nnnnnnn)");
  // The huge name: in its entry, for the three arcs from it and in the name table.
  std::size_t whole_names = 0;
  for (std::size_t at = json.find(huge); at != std::string::npos; at = json.find(huge, at + 1)) {
    ++whole_names;
    at += huge.size();
  }
  EXPECT_EQ(whole_names, 5u);
  EXPECT_NE(json.find(R"({"index":3000,"name":"f3000","total_calls":1,)"), std::string::npos);
  EXPECT_EQ(json.substr(json.size() - 3), "]}\n");
}

}  // namespace
