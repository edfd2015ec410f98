# Included from tests/CMakeLists.txt, where the test targets live.
include(windows/WindowsChecks.cmake)

set(exe ${ACCIDENT_SURVEY_WINDOWS_PROGRAM})
get_filename_component(windowsBuild ${exe} DIRECTORY)

gtest_discover_tests(survey-tests
    TEST_PREFIX "windows."
    EXTRA_ARGS --windows ${inWine} ${exe}
    NO_PRETTY_VALUES
    PROPERTIES LABELS windows FIXTURES_REQUIRED wine TIMEOUT 120 RESOURCE_LOCK wine)

accident_survey_check_windows_program(windows ${exe} pei-x86-64 LABELS windows)

accident_survey_installed_files(Windows windowsArchiveFiles)
add_test(NAME windows.package
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check-package.sh ${windowsBuild}/CPackConfig.cmake ${windowsArchiveFiles}
        -- ${inWine})
set_tests_properties(windows.package PROPERTIES LABELS windows FIXTURES_REQUIRED wine TIMEOUT 300)
