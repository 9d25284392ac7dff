# Tests of the Windows builds under Wine, one definition for both architectures: the 64-bit
# build runs under the system's wine64, the 32-bit build under a private 32-bit Wine
# (tools/wine32-setup.sh, cached in this build tree) served by the system's wineserver64.
# The prefixes are made fresh for every test run by the fixtures below; the server of each
# runs from its creation to its stop fixture (tools/wine-prefix.sh).
#
# How this machine runs 32-bit programs is decided once, here, by a tiny 32-bit program:
# natively, or, where the kernel refuses them ("Exec format error"), under the user-mode
# emulator qemu-i386 (fetched into the build tree by the probe). The tests run the same way
# in both cases (tools/wine-run.sh). Where neither is the case, every Wine test of the
# 32-bit build is registered as a test that reports itself skipped, with the reason; any
# other failure (of the probe, the download or a prefix) fails the tests.
set(FENU_WINE_TESTS OFF)
set(FENU_WINE_SKIP "")
# The one deadline of every wait of these tests (a window, a message box, a program's end, a
# running stand-in, a program's answer to a message): the tests and the programs they run
# give up after so many seconds, saying what they waited for. The slowest wait seen on a
# machine of two cores running both Windows builds' tests side by side, with another suite
# beside them, is listed at the end of the test command's run; this is well above it.
# Each test's timeout is its own running time plus this deadline, so that a wait that gives
# up is reported before the test is ended.
set(FENU_WINE_WAIT_SECONDS 300 CACHE STRING "Seconds any one wait of the Wine tests may take")
if(WIN32)
  set(FENU_WINE_TESTS ON)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(FENU_WINE_ARCH win64)
  else()
    set(FENU_WINE_ARCH win32)
  endif()
  set(FENU_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/wine-run.sh)
  set(FENU_WINE32_DIR ${CMAKE_BINARY_DIR}/wine32)
  # Every program of the tests runs through the build's launcher, which records its exit code
  # from Windows (tools/wine/exitrec.cpp, tools/wine-run.sh).
  set(FENU_WINE_ENV "FENU_WINE_ARCH=${FENU_WINE_ARCH}" "FENU_WAIT_SECONDS=${FENU_WINE_WAIT_SECONDS}"
      "FENU_WINE_LAUNCHER=$<TARGET_FILE:exitrec>")
  if(FENU_WINE_ARCH STREQUAL "win32")
    list(APPEND FENU_WINE_ENV "FENU_WINE32_ROOT=${FENU_WINE32_DIR}/root")
    execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/tools/wine32-setup.sh probe ${FENU_WINE32_DIR}
      RESULT_VARIABLE probe_status ERROR_VARIABLE probe_output OUTPUT_QUIET)
    string(STRIP "${probe_output}" probe_output)
    # Its last line is the verdict; the lines before it tell of a download, and where the
    # probe fails, carry the tools' own messages (apt's, say), shown in full.
    string(REGEX REPLACE ".*\n" "" probe_message "${probe_output}")
    if(probe_status EQUAL 3)
      set(FENU_WINE_SKIP "${probe_message}")
      message(WARNING "Wine tests of the 32-bit build are skipped: ${FENU_WINE_SKIP}")
    elseif(probe_status EQUAL 4)
      message(STATUS "Wine tests of the 32-bit build run under user-mode emulation: ${probe_message}")
    elseif(NOT probe_status EQUAL 0)
      message(WARNING "The 32-bit probe failed (exit ${probe_status}; the Wine tests of the 32-bit build will fail):\n${probe_output}")
    endif()
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FENU_WINE_RUN})
  set(FENU_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  # Tests that drive windows get a prefix of their own: Wine starts a prefix's desktop
  # process once, with the display of whichever program comes first, so windows shown in
  # the display-less shared prefix would never appear on the Xvfb display.
  set(FENU_WINEPREFIX_DISPLAY ${CMAKE_BINARY_DIR}/wineprefix-display)
endif()

# Where this build's Wine tests are skipped, the reason is kept for the test command, which
# names such builds at the end of its run (tools/test.sh).
if(FENU_WINE_SKIP)
  file(WRITE ${CMAKE_BINARY_DIR}/wine-tests-skipped "${FENU_WINE_SKIP}\n")
else()
  file(REMOVE ${CMAKE_BINARY_DIR}/wine-tests-skipped)
endif()

# fenu_wine_skipped(NAME): the test NAME reports itself skipped with the reason.
function(fenu_wine_skipped name)
  add_test(NAME ${name} COMMAND bash -c "echo \"skipped: $1\"; exit 77" skip "${FENU_WINE_SKIP}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS wine-skipped)
endfunction()

if(FENU_WINE_TESTS)
  if(FENU_WINE_SKIP)
    fenu_wine_skipped(wine.runtime)
  else()
    set(runtime_fixture "")
    if(FENU_WINE_ARCH STREQUAL "win32")
      # The private 32-bit Wine: fetched once, then reused; every Wine test needs it.
      add_test(NAME wine.runtime COMMAND bash ${PROJECT_SOURCE_DIR}/tools/wine32-setup.sh ensure ${FENU_WINE32_DIR})
      set_tests_properties(wine.runtime PROPERTIES FIXTURES_SETUP wine_runtime TIMEOUT 900
        RESOURCE_LOCK wine_runtime)
      set(runtime_fixture wine_runtime)
    endif()
    set(FENU_WINE_RUNTIME_FIXTURE ${runtime_fixture})
    # Under emulation: a process of many threads that forks, as Wine's processes do, under
    # the emulator with the options that the root's preloader gives it; no child may hang.
    if(FENU_WINE_ARCH STREQUAL "win32" AND probe_status EQUAL 4)
      add_test(NAME wine.emulator_fork COMMAND bash ${PROJECT_SOURCE_DIR}/tools/tests/emulator_fork.sh
        ${PROJECT_SOURCE_DIR}/tools ${FENU_WINE32_DIR}/qemu/qemu-i386)
      math(EXPR fork_timeout "120 + ${FENU_WINE_WAIT_SECONDS}")
      set_tests_properties(wine.emulator_fork PROPERTIES FIXTURES_REQUIRED wine_runtime
        ENVIRONMENT "FENU_WAIT_SECONDS=${FENU_WINE_WAIT_SECONDS}" TIMEOUT ${fork_timeout})
    endif()
    foreach(p wineprefix wineprefix-display)
      string(REPLACE "-" "_" fixture ${p})
      # The display prefix boots on the test command's display: its desktop process, which
      # the boot starts, shows the windows there.
      set(boot "")
      if(p STREQUAL "wineprefix-display")
        set(boot display)
      endif()
      add_test(NAME ${p}.create COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh create ${CMAKE_BINARY_DIR}/${p} ${boot})
      set_tests_properties(${p}.create PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 300
        ENVIRONMENT "${FENU_WINE_ENV}")
      if(runtime_fixture)
        set_tests_properties(${p}.create PROPERTIES FIXTURES_REQUIRED ${runtime_fixture})
      endif()
      add_test(NAME ${p}.stop COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh stop ${CMAKE_BINARY_DIR}/${p})
      set_tests_properties(${p}.stop PROPERTIES FIXTURES_CLEANUP ${fixture} ENVIRONMENT "${FENU_WINE_ENV}")
    endforeach()
  endif()
endif()

# fenu_add_wine_test(NAME n COMMAND cmd... [DISPLAY] [TIMEOUT s] [WORKING_DIRECTORY d] [PREFIX dir])
# A test under Wine, of this build's architecture, in the shared test prefix (with DISPLAY:
# the shared display prefix), or with PREFIX in a prefix of the caller's own (which the
# caller's own fixture makes). Without DISPLAY it runs with no X display, so that a message
# box it does not drive fails at once instead of waiting for a click. With DISPLAY it gets
# the Xvfb display that the test command provides (tools/test.sh).
# TIMEOUT is the test's own running time; the deadline of its waits is added to it.
# Tests see FENU_WINE_ARCH (win32 or win64), which tools/wine-run.sh and
# tools/wine-prefix.sh follow, and FENU_WAIT_SECONDS, the deadline (tools/wine/wait.h).
function(fenu_add_wine_test)
  cmake_parse_arguments(T "DISPLAY" "NAME;TIMEOUT;WORKING_DIRECTORY;PREFIX" "COMMAND" ${ARGN})
  if(NOT FENU_WINE_TESTS)
    return()
  endif()
  if(FENU_WINE_SKIP)
    fenu_wine_skipped(${T_NAME})
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} + ${FENU_WINE_WAIT_SECONDS}")
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  set(prefix ${FENU_WINEPREFIX})
  set(fixtures wineprefix)
  if(T_DISPLAY)
    set(prefix ${FENU_WINEPREFIX_DISPLAY})
    set(fixtures wineprefix_display)
  endif()
  if(T_PREFIX)
    set(prefix ${T_PREFIX})
    set(fixtures "")
  endif()
  if(FENU_WINE_RUNTIME_FIXTURE)
    list(APPEND fixtures ${FENU_WINE_RUNTIME_FIXTURE})
  endif()
  set(env ${FENU_WINE_ENV} "WINEPREFIX=${prefix}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml="
          "FENU_TEST_NAME=${T_NAME}" "FENU_WAIT_LOG=${CMAKE_BINARY_DIR}/waits.log")
  if(NOT T_DISPLAY)
    list(APPEND env "DISPLAY=")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  if(fixtures)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
  endif()
  if(T_DISPLAY)
    set_tests_properties(${T_NAME} PROPERTIES LABELS display RESOURCE_LOCK display)
  endif()
endfunction()
