# GoogleTest for the test programs, as the targets GTest::gtest,
# GTest::gtest_main, GTest::gmock and GTest::gmock_main on every build.
# Natively they come from the installed package. A cross build compiles
# Debian's GoogleTest sources with the cross compiler instead, since no
# Windows build of it is packaged.
if(CMAKE_CROSSCOMPILING)
  set(CALLTREE_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH
      "GoogleTest sources compiled for the cross build (Debian package googletest)")
  if(NOT EXISTS "${CALLTREE_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources at ${CALLTREE_GOOGLETEST_SOURCE}: "
                        "install the googletest package (bash scripts/setup.sh)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory("${CALLTREE_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    # Our -Wall -Wextra are for our code, not for GoogleTest's.
    target_compile_options(${lib} PRIVATE -w)
    # GoogleTest 1.11 and later define these names themselves.
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

include(GoogleTest)
# Cross-compiled test programs are listed when ctest runs (under Wine), not
# at build time, where the Wine prefix and display are not set up.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
