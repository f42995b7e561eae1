// Trees and walks as text, for golden tests: one line per node, indented
// two blanks a level, "TIME self OWN [xCALLS] NAME".
#pragma once

#include <string>
#include <vector>

#include "call_tree.h"

// The whole tree under each of `roots`, expanded with Children, nothing left out.
std::string TreeText(const Propagation& p, const std::vector<TreeNode>& roots);

// What Walk gives for `roots` with `options`, each node's own time after folding.
std::string WalkText(const Propagation& p, const std::vector<TreeNode>& roots,
                     const WalkOptions& options);
