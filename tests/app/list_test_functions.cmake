# Run after each build of a QtTest program: asks the program for its test functions
# (-functions) and writes one CTest entry per function, PREFIX.function, into OUTPUT.
# A function whose rows were all skipped (QSKIP) and none failed counts as skipped.
#   cmake -D PROGRAM=... -D PREFIX=... -D OUTPUT=... -D ENVIRONMENT=a=1;b=2 -P list_test_functions.cmake
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" -functions
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions failed (${status}):\n${errors}")
endif()

string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listing}")
if(NOT functions)
  message(FATAL_ERROR "${PROGRAM} -functions listed no test function")
endif()

set(tests "")
foreach(function IN LISTS functions)
  string(REPLACE "()" "" function "${function}")
  set(name "${PREFIX}.${function}")
  string(APPEND tests
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[${function}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES\n"
    "  ENVIRONMENT [==[${ENVIRONMENT}]==]\n"
    "  SKIP_REGULAR_EXPRESSION [==[Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped]==])\n")
endforeach()
file(WRITE "${OUTPUT}" "${tests}")
