# Tests of the Windows builds. The 64-bit build runs its tests under wine64 in a prefix
# that the fixture "wineprefix" makes fresh for every test run; the 32-bit build cannot
# run on these machines, so it registers no run-time tests.
set(FENU_WINE_TESTS OFF)
if(WIN32 AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(FENU_WINE_TESTS ON)
  set(FENU_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  set(FENU_WINE_RUN ${PROJECT_SOURCE_DIR}/tools/wine-run.sh)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FENU_WINE_RUN})
  add_test(NAME wineprefix.create COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh create ${FENU_WINEPREFIX})
  set_tests_properties(wineprefix.create PROPERTIES FIXTURES_SETUP wineprefix TIMEOUT 300)
  add_test(NAME wineprefix.stop COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh stop ${FENU_WINEPREFIX})
  set_tests_properties(wineprefix.stop PROPERTIES FIXTURES_CLEANUP wineprefix)

  # Tests that drive windows get a prefix of their own: Wine starts a prefix's desktop
  # process once, with the display of whichever program comes first, so windows shown in
  # the display-less shared prefix would never appear on the Xvfb display.
  set(FENU_WINEPREFIX_DISPLAY ${CMAKE_BINARY_DIR}/wineprefix-display)
  add_test(NAME wineprefix-display.create
    COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh create ${FENU_WINEPREFIX_DISPLAY})
  set_tests_properties(wineprefix-display.create PROPERTIES FIXTURES_SETUP wineprefix_display TIMEOUT 300)
  add_test(NAME wineprefix-display.stop
    COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-prefix.sh stop ${FENU_WINEPREFIX_DISPLAY})
  set_tests_properties(wineprefix-display.stop PROPERTIES FIXTURES_CLEANUP wineprefix_display)
endif()

# fenu_add_wine_test(NAME n COMMAND cmd... [DISPLAY] [TIMEOUT s] [WORKING_DIRECTORY d] [PREFIX dir])
# A test under Wine in the shared test prefix (with DISPLAY: the shared display prefix),
# or with PREFIX in a prefix of the caller's own (which the caller's own fixture makes). Without DISPLAY it runs with no X display,
# so that a message box it does not drive fails at once instead of waiting for a click.
# With DISPLAY it gets the Xvfb display that the test command provides (tools/test.sh).
function(fenu_add_wine_test)
  cmake_parse_arguments(T "DISPLAY" "NAME;TIMEOUT;WORKING_DIRECTORY;PREFIX" "COMMAND" ${ARGN})
  if(NOT FENU_WINE_TESTS)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  set(prefix ${FENU_WINEPREFIX})
  set(fixture wineprefix)
  if(T_DISPLAY)
    set(prefix ${FENU_WINEPREFIX_DISPLAY})
    set(fixture wineprefix_display)
  endif()
  if(T_PREFIX)
    set(prefix ${T_PREFIX})
    set(fixture "")
  endif()
  set(env "WINEPREFIX=${prefix}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml=")
  if(NOT T_DISPLAY)
    list(APPEND env "DISPLAY=")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  if(fixture)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED ${fixture})
  endif()
  if(T_DISPLAY)
    set_tests_properties(${T_NAME} PROPERTIES LABELS display RESOURCE_LOCK display)
  endif()
endfunction()
