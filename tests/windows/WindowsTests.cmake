# Included from tests/CMakeLists.txt, where the test targets live.
find_program(ACCIDENT_SURVEY_WINE wine REQUIRED)
find_program(ACCIDENT_SURVEY_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)

set(exe ${ACCIDENT_SURVEY_WINDOWS_PROGRAM})
get_filename_component(windowsBuild ${exe} DIRECTORY)
# One Wine prefix of the tests' own, made anew at the start of each test run.
set(winePrefix ${CMAKE_CURRENT_BINARY_DIR}/wine-prefix)
set(inWine ${CMAKE_CURRENT_SOURCE_DIR}/windows/in-wine.sh ${winePrefix})

add_test(NAME windows.prefix COMMAND ${inWine} --create)
add_test(NAME windows.prefix-stop COMMAND ${inWine} --stop)
set_tests_properties(windows.prefix PROPERTIES FIXTURES_SETUP wine LABELS windows TIMEOUT 300)
set_tests_properties(windows.prefix-stop PROPERTIES FIXTURES_CLEANUP wine LABELS windows TIMEOUT 60)

gtest_discover_tests(survey-tests
    TEST_PREFIX "windows."
    EXTRA_ARGS --windows ${inWine} ${exe}
    NO_PRETTY_VALUES
    PROPERTIES LABELS windows FIXTURES_REQUIRED wine TIMEOUT 120)

add_test(NAME windows.standalone-exe COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/check-imports.sh ${ACCIDENT_SURVEY_OBJDUMP} ${exe})
set_tests_properties(windows.standalone-exe PROPERTIES LABELS windows)

add_test(NAME windows.package
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check-package.sh ${windowsBuild}/CPackConfig.cmake
        bin/accident-survey.exe README.md -- ${inWine})
set_tests_properties(windows.package PROPERTIES LABELS windows FIXTURES_REQUIRED wine TIMEOUT 300)
