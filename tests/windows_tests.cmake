# The tests of the Windows build (preset windows).  The layers' test programs (made by
# CMakeLists.txt) are built for Windows and run under Wine; the end-to-end and crash-safety
# programs are those of the Linux build (build/dev, which scripts/test builds first), driving
# vexmigrate.exe under Wine: they compare its files with the same expected bytes and
# interrupt it the same way.  Wine's prefix (its C: drive and registry) is the build's own.
set(VEX_WINE_ENV "WINEPREFIX=${PROJECT_BINARY_DIR}/wine" "WINEDEBUG=-all")
list(APPEND VEX_TEST_ENV ${VEX_WINE_ENV})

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

foreach(layer support pascal grammar forms host engine vexabase)
  set_tests_properties(${layer} PROPERTIES FIXTURES_REQUIRED wine)
  set_property(TEST ${layer} APPEND PROPERTY ENVIRONMENT ${VEX_WINE_ENV})
endforeach()

# vexmigrate.exe as the Linux test programs run vexmigrate: a program file they can exec, whose
# process (exec'd by Wine's loader) is the Windows process, so that a kill reaches it.  Without
# TMPDIR: Wine would keep its server's socket there, and start a server per run for the tests
# that give each run a temporary folder of its own (the Windows program's temporary folder is
# Wine's, C:\users\...\Temp, whatever TMPDIR says).
set(VEX_HOST_TESTS_DIR ${PROJECT_SOURCE_DIR}/build/dev/tests CACHE PATH
    "Folder of the Linux build's test programs that drive vexmigrate.exe")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/vexmigrate-wine
     CONTENT "#!/bin/sh\nunset TMPDIR\nexec '${VEX_WINE}' '$<TARGET_FILE:vexmigrate>' \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
# Left out: the wizard command's tests (Linux's desktop library; vexmigrate.exe only says the
# wizard is Linux-only); the runs that keep settings between them, as Wine gives every Windows
# program its own APPDATA, so a test cannot point vexmigrate.exe at a settings folder of its own
# (the settings store's tests run in test_host.exe instead); the kill at every point of a run,
# which would add four minutes under Wine (the crash-safety program below kills runs too); and
# the report and diff lost after the replace, whose folder a shell command (sh) removes; the
# report's units the walk skipped, a POSIX link and FIFO, which Wine shows as it can; and the
# log shown by no program, which takes a PATH without one (Wine needs its own).
set(VEX_WINE_LEFT_OUT_cli
    "WizardCommand.*:ProjectConvert.AskPutsTheQuestion*:ProjectConvert.ADamagedSettingsFile*:Scratch.ARunInterruptedAnywhere*:CommandLine.AReportOrDiffLostAfterTheReplaceIsAWarning:Review.TheReportListsTheUnitsTheWalkSkipped:CommandLine.AViewLogWithNoProgramToShowItNamesTheLog")
# From the crash-safety and fault programs: the links, FIFOs and devices of the POSIX tests
# (Wine shows them to a Windows program as it can); the folder lock against a lock the Linux
# test itself holds (its flock is not Wine's LockFileEx) and against a run raced from Linux.
set(VEX_WINE_LEFT_OUT_reliability
    "Faults.ALinkToNothingIsSkippedAndNamed:HostileInput.SpecialAndHugeFilesAreNamedWithTheirCause:Faults.SecondRunOnTheSameFolderIsRefused:ConcurrentRuns.*")
# A hang (a walk that never ends, a run that waits for ever) fails its program within minutes:
# on two cores the end-to-end tests take about 10 s and the crash-safety ones about 2 minutes.
set(VEX_WINE_TIMEOUT_cli 300)
set(VEX_WINE_TIMEOUT_reliability 900)
foreach(layer cli reliability)
  add_test(NAME ${layer} COMMAND ${VEX_HOST_TESTS_DIR}/test_${layer} --gtest_filter=-${VEX_WINE_LEFT_OUT_${layer}})
  set_tests_properties(${layer} PROPERTIES
    ENVIRONMENT "${VEX_TEST_ENV};VEXMIGRATE=${PROJECT_BINARY_DIR}/vexmigrate-wine;VEX_WINE_PROGRAM=1"
    FIXTURES_REQUIRED wine TIMEOUT ${VEX_WINE_TIMEOUT_${layer}})
endforeach()
