# Release packages, made by CPack from the install rules below:
#  - the Windows build: a zip with calltree.exe, calltree-print.exe, the
#    sample report, the users' README (packaging/README.txt, not the
#    developers' README.md) and the licence, to unpack anywhere;
#  - the Linux build: a Debian package of calltree-print.
# The version is the project version, like everything else.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "calltree developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Browse the call graph of a gprof report")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  install(TARGETS calltree calltree-print RUNTIME DESTINATION .)
  # With the version filled in and Windows line ends, for every Notepad.
  set(user_readme ${PROJECT_BINARY_DIR}/packaging/README.txt)
  configure_file(packaging/README.txt ${user_readme} @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${user_readme} LICENSE DESTINATION .)
  install(FILES examples/sample/prof.log examples/sample/calc.c DESTINATION sample)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME calltree)
  set(CPACK_PACKAGE_FILE_NAME "calltree-${PROJECT_VERSION}-win32")
  # One folder of the package's name inside the zip, not loose files.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  install(TARGETS calltree-print RUNTIME DESTINATION bin)
  install(FILES README.md DESTINATION share/doc/calltree-print)
  # Debian keeps a package's licence as /usr/share/doc/PACKAGE/copyright.
  install(FILES LICENSE DESTINATION share/doc/calltree-print RENAME copyright)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME calltree-print)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "calltree developers <calltree@localhost>")
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Print or convert the call graph of a gprof report")
  set(CPACK_PACKAGE_DESCRIPTION
      "calltree-print reads the text report of GNU gprof and prints every function's callers and callees with their call counts and times, as text or JSON, or converts it for KCachegrind (callgrind format) and Graphviz (dot).")
  # The runtime libraries it links, found by dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
