# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Windows programs of this tree run under Wine, each test in the tree's own prefix.
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(XVFB_DISPLAY_FILE ${CMAKE_BINARY_DIR}/xvfb.display)
set(WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
# 32-bit programs start through Debian's wine; 64-bit ones through its 64-bit loader, in a
# 64-bit prefix of their own build tree.
if(NOT DEFINED WINE_LOADER)
  set(WINE_LOADER wine)
endif()
configure_file(${PROJECT_SOURCE_DIR}/scripts/wine-run.sh.in ${WINE_RUN}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})

# The prefix's first process starts Wine's desktop, which keeps the display it found for the
# whole server: without Xvfb up by then, every dialog of the run fails to open.
add_test(NAME wine_prefix_setup COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh ${WINE_PREFIX} ${XVFB_DISPLAY_FILE} ${WINE_LOADER})
set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix FIXTURES_REQUIRED display)
add_test(NAME wine_server_stop COMMAND sh -c "WINEPREFIX=${WINE_PREFIX} wineserver -k </dev/null >/dev/null 2>&1 || true")
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_prefix)

add_test(NAME xvfb_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/xvfb.sh start ${XVFB_DISPLAY_FILE})
set_tests_properties(xvfb_start PROPERTIES FIXTURES_SETUP display)
add_test(NAME xvfb_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/xvfb.sh stop ${XVFB_DISPLAY_FILE})
set_tests_properties(xvfb_stop PROPERTIES FIXTURES_CLEANUP display)

# What every Wine test holds up: the prefix, and the display its desktop lives on (a display
# stopped under a running Wine program breaks it, even one that opens no window).
set(WINE_FIXTURES wine_prefix display)

# Those with dialogs take turns: dialogs of two test processes on one display take each
# other's focus.
function(_wine_test_properties name display)
  if(display)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK xvfb_focus)
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${WINE_FIXTURES}" TIMEOUT 300)
endfunction()

# Every test program runs through scripts/wine-test.sh, which passes it only when it ran to its
# own end: exit code 0, no unhandled exception reported by Wine, and a GoogleTest program's XML
# result with no failure, or another program's last line (END_LINE).
function(_add_wine_test name target heap)
  cmake_parse_arguments(PARSE_ARGV 3 WT "DISPLAY" "END_LINE" "ARGS")
  set(options)
  if(heap)
    list(APPEND options --heap)
  endif()
  if(DEFINED WT_END_LINE)
    list(APPEND options --end-line ${WT_END_LINE})
  endif()
  add_test(NAME ${name}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-test.sh ${options} ${WINE_RUN} $<TARGET_FILE:${target}> ${WT_ARGS}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  _wine_test_properties(${name} ${WT_DISPLAY})
endfunction()

# add_wine_test(NAME TARGET [DISPLAY] [END_LINE TEXT] [ARGS ...]): one test process per group of
# cases, since each Wine process costs a fraction of a second. A GoogleTest program unless
# END_LINE names the line another program ends with.
function(add_wine_test name target)
  _add_wine_test(${name} ${target} OFF ${ARGN})
endfunction()

# add_wine_heap_test(NAME TARGET [DISPLAY] [END_LINE TEXT] [ARGS ...]): like add_wine_test, under
# Wine's heap checks; the test fails on any heap report of Wine's.
function(add_wine_heap_test name target)
  _add_wine_test(${name} ${target} ON ${ARGN})
endfunction()
