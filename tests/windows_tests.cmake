# The tests of the Windows build (preset windows).  The layers' test programs are built for
# Windows and run under Wine; the end-to-end and crash-safety programs are those of the Linux
# build (build/dev, which scripts/test builds first), driving vexmigrate.exe under Wine: they
# compare its files with the same expected bytes and interrupt it the same way.
list(APPEND VEX_TEST_ENV "WINEPREFIX=${PROJECT_BINARY_DIR}/wine" "WINEDEBUG=-all")

# Wine makes its prefix (a C: drive and a registry) on first use, in a few seconds; the tests
# wait for it instead of racing to make it.  Its server then stays up until a minute after the
# last program ends: otherwise every one of the thousands of short runs of the end-to-end and
# crash-safety tests would start it and its services anew, about a second each.
# (The server and the services Wine's boot program leaves running write nowhere: CTest would
# wait for them to close its output.  The second lets the server take the prefix before the
# boot program would start a server of its own.)
add_test(NAME wine_prefix
         COMMAND sh -c "'${VEX_WINESERVER}' -p60 </dev/null >/dev/null 2>&1 & sleep 1; '${VEX_WINE}' wineboot --init </dev/null >/dev/null 2>&1")
set_tests_properties(wine_prefix PROPERTIES ENVIRONMENT "${VEX_TEST_ENV}" FIXTURES_SETUP wine TIMEOUT 300)

set(VEX_WINDOWS_LAYER_TESTS support pascal grammar forms host engine vexabase)
vex_layer_tests(support  vex_support)
vex_layer_tests(pascal   vex_pascal)
vex_layer_tests(grammar  vex_grammar)
vex_layer_tests(forms    vex_forms)
vex_layer_tests(host     vex_host)
vex_layer_tests(engine   vex_engine vex_vexabase)
vex_layer_tests(vexabase vex_vexabase)
add_dependencies(test_vexabase vexmigrate)
foreach(layer IN LISTS VEX_WINDOWS_LAYER_TESTS)
  set_tests_properties(${layer} PROPERTIES FIXTURES_REQUIRED wine)
endforeach()

# vexmigrate.exe as the Linux test programs run vexmigrate: a program file they can exec, whose
# process (exec'd by Wine's loader) is the Windows process, so that a kill reaches it.
set(VEX_HOST_TESTS_DIR ${PROJECT_SOURCE_DIR}/build/dev/tests CACHE PATH
    "Folder of the Linux build's test programs that drive vexmigrate.exe")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/vexmigrate-wine
     CONTENT "#!/bin/sh\nexec '${VEX_WINE}' '$<TARGET_FILE:vexmigrate>' \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
foreach(layer cli reliability)
  add_test(NAME ${layer} COMMAND ${VEX_HOST_TESTS_DIR}/test_${layer})
  set_tests_properties(${layer} PROPERTIES
    ENVIRONMENT "${VEX_TEST_ENV};VEXMIGRATE=${PROJECT_BINARY_DIR}/vexmigrate-wine;VEX_WINE_PROGRAM=1"
    FIXTURES_REQUIRED wine TIMEOUT 1200)
endforeach()
