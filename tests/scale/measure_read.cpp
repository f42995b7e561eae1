// measure-read REPORT [REPEATS [THREADS]]: reads a report with ReadCallGraph
// as the browser does (on THREADS threads; default one per core) and prints
// one line of figures:
//   bytes, best read time, MB/s, the heap the model holds after the read,
//   peak resident memory of the process, and both against the report's size.
// Build it in Release for figures worth quoting; one report per process,
// since the peak resident size is the process's own.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "call_graph_reader.h"
#include "diagnostics.h"
#include "function_list.h"
#include "name_table.h"

namespace {

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fputs("usage: measure-read REPORT [REPEATS [THREADS]]\n", stderr);
    return 2;
  }
  const int repeats = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 1;
  ReadOptions options;
  if (argc == 4) options.threads = std::max(1, std::atoi(argv[3]));
  struct stat info {};
  if (stat(argv[1], &info) != 0) {
    std::fprintf(stderr, "measure-read: cannot stat %s\n", argv[1]);
    return 1;
  }
  // As calltree-print reads without --verbose: no "Dropping" notes.
  SetDiagnosticNotes(false);

  double best = 1e300;
  std::size_t model_bytes = 0;
  std::size_t elements = 0;
  for (int run = 0; run < repeats; ++run) {
    const std::size_t heap_before = HeapInUse();
    const auto start = std::chrono::steady_clock::now();
    CallGraph graph = GraphOrQuit(LoadCallGraph(argv[1], nullptr, options));
    const auto stop = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(stop - start).count());
    model_bytes = HeapInUse() - heap_before;
    elements = 0;
    for (const FunctionElement* e = graph.first; e; e = e->next) ++elements;
  }
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  const double size = static_cast<double>(info.st_size);
  const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
  std::printf(
      "bytes %.0f  elements %zu  time %.3f s  %.1f MB/s  model %.1f MB (%.2fx)  peak rss %.1f MB "
      "(%.2fx)\n",
      size, elements, best, size / 1e6 / best, model_bytes / 1e6, model_bytes / size, peak / 1e6,
      peak / size);
  return 0;
}
