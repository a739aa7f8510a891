# Read by ctest (through the folder's TEST_INCLUDE_FILES), not by the configure step.
#
# Registers one ctest entry per GoogleTest suite of one test program: the entry runs the
# program once for the suite's tests (--gtest_filter=<suite>.*).  A process per test paid
# for Qt's start, the fonts and the first window's styles again for each of some four
# thousand tests; a process per suite pays once for each of a few hundred, and a failure is
# still named by its suite (the program's own output names the test).
#
# The suites are listed from the program the first time ctest runs after it was built and
# kept in PHARMACY_SUITES_LIST until the program, this file or the including file is newer.
#
# Set by the including file:
#   PHARMACY_SUITES_PROGRAM  the test program
#   PHARMACY_SUITES_NAME     the program's target name, the entries' prefix
#   PHARMACY_SUITES_LIST     the file of add_test lines kept between runs
#   PHARMACY_SUITES_ENV      the entries' ENVIRONMENT (a ;-list)
#   PHARMACY_SUITES_DIR      the entries' working folder
#   PHARMACY_SUITES_CMAKE    cmake, for its `-E env` (ctest does not say where it is)
#   PHARMACY_SUITES_ROOT     the build folder, where ctest keeps its timings
#
# A long suite is split into parts, each an entry of its own that names its tests one by
# one (the suite's tests dealt in turn, so that the two databases of a TEST_P fall to two
# parts), so that eight entries at once end together rather than waiting on one suite: as
# many parts as the suite's time in tests/suite_costs.txt holds kPartSeconds, at most one
# per test.  A part is named "<program>:<suite>:<part>/<parts>".
#
# The order of a run: ctest starts the entries of the greatest COST first, so that a long
# suite never starts last and ends the run alone.  A build folder that has run keeps
# ctest's own timings (Testing/Temporary/CTestCostData.txt), which then decide for the
# entries they name.  For the others (every entry of a fresh folder, as on a build
# server) the COST comes from tests/suite_costs.txt, the suites' times as measured on a
# whole run (scripts/suite-costs.sh writes it from a folder's timings).  A suite that
# neither names is taken for a long one (kUntimedCost): it starts among the long ones
# rather than last, and the entry "<program>:UntimedSuites" fails, naming every suite of
# the program's own list that the file does not time.

# The suites' times kept in tests/suite_costs.txt for this program ("<entry> <seconds>"
# lines), in `out_var`.
function(pharmacy_kept_times out_var)
  set(lines "")
  if(EXISTS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/suite_costs.txt")
    file(STRINGS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/suite_costs.txt" lines
         REGEX "^${PHARMACY_SUITES_NAME}:[^ ]+ [0-9.]+$")
  endif()
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# The whole seconds the kept times (the list named `times_var`) give the entry `entry`, in
# `out_var`; empty when they do not name it.
function(pharmacy_kept_seconds out_var times_var entry)
  set(found "")
  foreach(line IN LISTS ${times_var})
    string(FIND "${line}" "${entry} " at)
    if(at EQUAL 0)
      string(REGEX REPLACE "^.* " "" found "${line}")
      string(REGEX REPLACE "[.].*" "" found "${found}")
      break()
    endif()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# Sets the COST of this program's entries (pharmacy_suite_entries) that ctest has not timed.
macro(pharmacy_suite_costs)
  set(timed "")
  if(EXISTS "${PHARMACY_SUITES_ROOT}/Testing/Temporary/CTestCostData.txt")
    # "<name> <runs> <average seconds>" lines, then "---" and the names that failed last.
    file(STRINGS "${PHARMACY_SUITES_ROOT}/Testing/Temporary/CTestCostData.txt" timings
         REGEX "^${PHARMACY_SUITES_NAME}:[^ ]+ [0-9]+ ")
    foreach(t IN LISTS timings)
      string(REGEX REPLACE " .*" "" t "${t}")
      list(APPEND timed "${t}")
    endforeach()
  endif()
  pharmacy_kept_times(kept)
  set(kUntimedCost 30)
  foreach(name IN LISTS pharmacy_suite_entries)
    list(FIND timed "${name}" at)
    if(at GREATER -1)
      continue()
    endif()
    # A part of a suite: its share of the suite's time.
    set(suite_name "${name}")
    set(parts 1)
    if(name MATCHES "^(.*):[0-9]+/([0-9]+)$")
      set(suite_name "${CMAKE_MATCH_1}")
      set(parts "${CMAKE_MATCH_2}")
    endif()
    set(cost ${kUntimedCost})
    pharmacy_kept_seconds(seconds kept "${suite_name}")
    if(NOT seconds STREQUAL "")
      math(EXPR cost "(${seconds} + ${parts} - 1) / ${parts}")
    endif()
    set_tests_properties("${name}" PROPERTIES COST ${cost})
  endforeach()
endmacro()

# The seconds a part of a long suite should take at most, by the suites' kept times.
set(kPartSeconds 60)

set(pharmacy_suite_entries "")
if(NOT EXISTS "${PHARMACY_SUITES_PROGRAM}")
  # Not built: an entry that fails and says so, as a missing program would.
  add_test("${PHARMACY_SUITES_NAME}_NOT_BUILT" "${PHARMACY_SUITES_NAME}_NOT_BUILT")
  return()
endif()

# The including file is rewritten only when what it sets changed.
if(NOT EXISTS "${PHARMACY_SUITES_LIST}"
   OR "${PHARMACY_SUITES_PROGRAM}" IS_NEWER_THAN "${PHARMACY_SUITES_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${PHARMACY_SUITES_LIST}"
   OR "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${PHARMACY_SUITES_LIST}"
   OR "${CMAKE_CURRENT_LIST_DIR}/../tests/suite_costs.txt" IS_NEWER_THAN "${PHARMACY_SUITES_LIST}")
  # The list is written under a name of its own and renamed, so a ctest started at the
  # same moment reads either list whole.  The file is made before the program is asked,
  # and the program's time read before and after: a program rebuilt meanwhile (written
  # in place, or under another name and renamed) is newer or has another time, and then
  # the list serves this run only.
  string(RANDOM LENGTH 8 own)
  set(making "${PHARMACY_SUITES_LIST}.${own}")
  file(TOUCH "${making}")
  file(TIMESTAMP "${PHARMACY_SUITES_PROGRAM}" built_before "%s.%f" UTC)
  # Every suite, whatever filter the caller's environment holds.
  execute_process(
    COMMAND "${PHARMACY_SUITES_CMAKE}" -E env --unset=GTEST_FILTER ${PHARMACY_SUITES_ENV} "${PHARMACY_SUITES_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${PHARMACY_SUITES_DIR}"
    TIMEOUT 60
    RESULT_VARIABLE listed
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors)

  # The listing: "Suite." (or "Prefix/Suite." or "Suite/0.  # TypeParam = ..."), then each
  # of its tests indented (a parameter's value may follow, after "  # GetParam() = ").
  # Square brackets or a closing backslash in such a value would keep CMake from splitting
  # the listing into lines; no suite's name holds either.  The suites keep the program's
  # order; when they run is their COST's (pharmacy_suite_costs).
  set(suites)
  if(listed EQUAL 0)
    string(REPLACE "[" "" listing "${listing}")
    string(REPLACE "]" "" listing "${listing}")
    string(REPLACE "\\" "/" listing "${listing}")
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" listing "${listing}")
    set(suite "")
    foreach(line IN LISTS listing)
      if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        if(NOT suite STREQUAL "")
          list(APPEND suites "${suite}|${disabled}|${tests}")
        endif()
        set(suite "${CMAKE_MATCH_1}")
        set(disabled TRUE)  # until a test that is not disabled is listed
        set(tests "")  # those not disabled, ":"-separated
      elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
        set(test "${CMAKE_MATCH_1}")
        if(NOT test MATCHES "(^|/)DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
          set(disabled FALSE)
          string(APPEND tests ":${test}")
        endif()
      endif()
    endforeach()
    if(NOT suite STREQUAL "")
      list(APPEND suites "${suite}|${disabled}|${tests}")
    endif()
  endif()

  if(NOT suites)
    file(REMOVE "${making}")
    # The program cannot list its tests, or lists none: for this run, one entry that runs
    # it whole and fails as it does, with its own output.  Nothing is kept, so the next run
    # lists again.
    add_test("${PHARMACY_SUITES_NAME}" "${PHARMACY_SUITES_PROGRAM}")
    set_tests_properties("${PHARMACY_SUITES_NAME}" PROPERTIES
                         ENVIRONMENT "${PHARMACY_SUITES_ENV}" WORKING_DIRECTORY "${PHARMACY_SUITES_DIR}"
                         FAIL_REGULAR_EXPRESSION [==[ from 0 test suites ran]==])
    return()
  endif()

  # The suites' kept times, which decide how many parts a long one is split into.
  pharmacy_kept_times(kept)
  # An entry whose filter finds no test (a suite gone from a program rebuilt while it was
  # being listed) fails rather than passing with nothing run.
  set(lines "")
  set(untimed "")
  foreach(entry IN LISTS suites)
    string(REGEX MATCH "^([^|]*)\\|([A-Z]+)\\|(.*)$" _ "${entry}")
    set(suite "${CMAKE_MATCH_1}")
    set(disabled "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "^:" "" tests "${CMAKE_MATCH_3}")
    string(REPLACE ":" ";" tests "${tests}")
    set(name "${PHARMACY_SUITES_NAME}:${suite}")
    pharmacy_kept_seconds(seconds kept "${name}")
    if(NOT disabled AND seconds STREQUAL "")
      list(APPEND untimed "${name}")
    endif()
    # The parts of a long suite, as many as its kept time asks and its tests allow; only
    # names a filter reads as they are (no pattern characters, no "-" that starts the
    # excluded ones) are named one by one.
    set(parts 1)
    list(LENGTH tests count)
    if(NOT disabled AND NOT "${suite}${tests}" MATCHES "[^A-Za-z0-9_/.;]")
      if(NOT seconds STREQUAL "")
        math(EXPR parts "(${seconds} + ${kPartSeconds} - 1) / ${kPartSeconds}")
      endif()
      if(parts GREATER count)
        set(parts ${count})
      endif()
    endif()
    if(parts LESS 2)
      set(entries "${name}")
      set(filters "${suite}.*")
    else()
      set(entries "")
      set(filters "")
      foreach(p RANGE 1 ${parts})
        list(APPEND entries "${name}:${p}/${parts}")
        set(filter_${p} "")
      endforeach()
      # The tests dealt in turn: the first to part 1, the second to part 2, ...
      set(p 1)
      foreach(t IN LISTS tests)
        string(APPEND filter_${p} ":${suite}.${t}")
        math(EXPR p "${p} % ${parts} + 1")
      endforeach()
      foreach(p RANGE 1 ${parts})
        string(REGEX REPLACE "^:" "" f "${filter_${p}}")
        list(APPEND filters "${f}")
      endforeach()
    endif()
    foreach(entry_name filter IN ZIP_LISTS entries filters)
      string(APPEND lines "list(APPEND pharmacy_suite_entries [==[${entry_name}]==])\n")
      string(APPEND lines "add_test([==[${entry_name}]==] [==[${PHARMACY_SUITES_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n")
      string(APPEND lines "set_tests_properties([==[${entry_name}]==] PROPERTIES "
                          "ENVIRONMENT [==[${PHARMACY_SUITES_ENV}]==] WORKING_DIRECTORY [==[${PHARMACY_SUITES_DIR}]==] "
                          "FAIL_REGULAR_EXPRESSION [==[ from 0 test suites ran]==])\n")
      if(disabled)
        # Every test of the suite is disabled: shown as such, not as passed.
        string(APPEND lines "set_tests_properties([==[${entry_name}]==] PROPERTIES DISABLED TRUE)\n")
      endif()
    endforeach()
  endforeach()
  # A suite the file does not time starts, in a fresh folder, among those of kUntimedCost
  # whatever its length, and is never split: an entry fails and names the program's
  # untimed suites until the file times them.
  if(untimed)
    list(JOIN untimed " " untimed)
    set(said "Not timed in tests/suite_costs.txt: ${untimed}.  After a whole run, scripts/suite-costs.sh writes their times.")
    string(APPEND lines "add_test([==[${PHARMACY_SUITES_NAME}:UntimedSuites]==] [==[${PHARMACY_SUITES_CMAKE}]==] -E echo [==[${said}]==])\n")
    string(APPEND lines "set_tests_properties([==[${PHARMACY_SUITES_NAME}:UntimedSuites]==] PROPERTIES "
                        "FAIL_REGULAR_EXPRESSION [==[Not timed in]==])\n")
  endif()
  file(TIMESTAMP "${PHARMACY_SUITES_PROGRAM}" built_after "%s.%f" UTC)
  if("${PHARMACY_SUITES_PROGRAM}" IS_NEWER_THAN "${making}" OR NOT built_before STREQUAL built_after)
    file(WRITE "${making}" "${lines}")
    include("${making}")
    file(REMOVE "${making}")
    pharmacy_suite_costs()
    return()
  endif()
  file(WRITE "${making}" "${lines}")
  file(RENAME "${making}" "${PHARMACY_SUITES_LIST}")
endif()

include("${PHARMACY_SUITES_LIST}")
pharmacy_suite_costs()
