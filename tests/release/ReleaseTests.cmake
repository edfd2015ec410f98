# Included from tests/CMakeLists.txt: the downloads in ACCIDENT_SURVEY_RELEASE_DIR, as
# scripts/release makes them, each unpacked (the fixture "release") and tested on its own
# platform with the same pipe-level table as the program built here.
include(windows/WindowsChecks.cmake)
find_program(ACCIDENT_SURVEY_QEMU_AARCH64 qemu-aarch64 REQUIRED)
find_program(ACCIDENT_SURVEY_READELF readelf REQUIRED)

set(releaseScripts ${CMAKE_CURRENT_SOURCE_DIR}/release)
set(unpacked ${CMAKE_CURRENT_BINARY_DIR}/release)
set(download ${unpacked}/${PROJECT_NAME}-${PROJECT_VERSION})
set(emptyRoot ${unpacked}/empty-root)

add_test(NAME release.downloads
    COMMAND ${releaseScripts}/unpack-downloads.sh ${ACCIDENT_SURVEY_RELEASE_DIR} ${unpacked}
        ${PROJECT_NAME}-${PROJECT_VERSION})
set_tests_properties(release.downloads PROPERTIES FIXTURES_SETUP release LABELS release TIMEOUT 120)

# The Windows tests need the Wine prefix, which is made once the downloads are unpacked.
set_tests_properties(windows.prefix PROPERTIES FIXTURES_REQUIRED release)

function(accident_survey_test_download platform fixture)
    gtest_discover_tests(survey-tests
        TEST_PREFIX "release.${platform}."
        EXTRA_ARGS ${ARGN}
        NO_PRETTY_VALUES
        PROPERTIES LABELS release FIXTURES_REQUIRED ${fixture} TIMEOUT 120)
endfunction()

# x86-64: in a root directory that holds nothing but the program.
accident_survey_test_download(linux-x86_64 release ${releaseScripts}/in-empty-root.sh ${emptyRoot} /accident-survey)
# aarch64: under qemu's user-mode emulation, which needs no system files either for a static program.
accident_survey_test_download(linux-aarch64 release
    ${ACCIDENT_SURVEY_QEMU_AARCH64} ${download}-linux-aarch64/bin/accident-survey)
accident_survey_test_download(windows-x86_64 wine --windows ${inWine} ${download}-windows-x86_64/bin/accident-survey.exe)

add_test(NAME release.linux-x86_64.static
    COMMAND ${releaseScripts}/check-static.sh ${ACCIDENT_SURVEY_READELF} ${download}-linux-x86_64/bin/accident-survey X86-64)
add_test(NAME release.linux-aarch64.static
    COMMAND ${releaseScripts}/check-static.sh ${ACCIDENT_SURVEY_READELF} ${download}-linux-aarch64/bin/accident-survey AArch64)
set_tests_properties(release.linux-x86_64.static release.linux-aarch64.static
    PROPERTIES LABELS release FIXTURES_REQUIRED release)
accident_survey_check_windows_program(release.windows-x86_64 ${download}-windows-x86_64/bin/accident-survey.exe
    LABELS release FIXTURES_REQUIRED release)
