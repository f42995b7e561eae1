// The names of the benchmarks' functions.
#pragma once

#include <string>

// A name as gprof prints it: short C names and long C++ instantiations that
// share a long prefix, like those of the standard containers.
inline std::string FunctionName(int i) {
  if (i % 4 != 0) return "module_" + std::to_string(i % 97) + "::function_" + std::to_string(i);
  return "std::_Rb_tree<std::__cxx11::basic_string<char, std::char_traits<char>, "
         "std::allocator<char> >, std::pair<std::__cxx11::basic_string<char, "
         "std::char_traits<char>, std::allocator<char> > const, std::vector<int, "
         "std::allocator<int> > >, std::_Select1st<...> >::_M_insert_unique_" +
         std::to_string(i) + "(std::pair<int, int>&&)";
}
