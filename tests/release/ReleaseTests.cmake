# Included from tests/CMakeLists.txt: the downloads in ACCIDENT_SURVEY_RELEASE_DIR, as
# scripts/release makes them, each unpacked (the fixture "release") and tested on its own
# platform with the same pipe-level table as the program built here, its headers, its notices
# and, for a Debian package, its fields and contents, lintian, and an install in a fresh root.
include(windows/WindowsChecks.cmake)
find_program(ACCIDENT_SURVEY_QEMU_AARCH64 qemu-aarch64 REQUIRED)
find_program(ACCIDENT_SURVEY_READELF readelf REQUIRED)

set(releaseScripts ${CMAKE_CURRENT_SOURCE_DIR}/release)
set(unpacked ${CMAKE_CURRENT_BINARY_DIR}/release)
set(download ${unpacked}/${PROJECT_NAME}-${PROJECT_VERSION})
set(package ${unpacked}/${PROJECT_NAME}_${PROJECT_VERSION})
set(emptyRoot ${unpacked}/empty-root)

add_test(NAME release.downloads
    COMMAND ${releaseScripts}/unpack-downloads.sh ${ACCIDENT_SURVEY_RELEASE_DIR} ${unpacked}
        ${PROJECT_NAME} ${PROJECT_VERSION})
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
# aarch64: under qemu's user-mode emulation, which needs no system files either for a static
# program; from its archive and from its Debian package.
accident_survey_test_download(linux-aarch64 release
    ${ACCIDENT_SURVEY_QEMU_AARCH64} ${download}-linux-aarch64/bin/accident-survey)
accident_survey_test_download(deb-arm64 release ${ACCIDENT_SURVEY_QEMU_AARCH64} ${package}_arm64/usr/bin/accident-survey)
accident_survey_test_download(windows-x86_64 wine --windows ${inWine} ${download}-windows-x86_64/bin/accident-survey.exe)

set(linuxComponents "GNU C Library=libc.a" "GNU C++ Library (libstdc++)=libstdc++.a" "GCC runtime libraries=libgcc.a")
set(linuxLicenses LGPL-2.1 GPL-3)
set(linux-x86_64Compiler x86_64-linux-gnu-g++)
set(linux-aarch64Compiler aarch64-linux-gnu-g++)
set(linux-x86_64Machine X86-64)
set(linux-aarch64Machine AArch64)
set(linux-x86_64Package amd64)
set(linux-aarch64Package arm64)
foreach(target linux-x86_64 linux-aarch64)
    set(archive ${download}-${target})
    set(deb ${PROJECT_NAME}_${PROJECT_VERSION}_${${target}Package}.deb)
    add_test(NAME release.${target}.hardening
        COMMAND ${releaseScripts}/check-hardening.sh ${ACCIDENT_SURVEY_READELF} ${archive}/bin/accident-survey
            ${${target}Machine})
    add_test(NAME release.${target}.notices
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-notices.py ${archive}/share/doc/accident-survey/NOTICES
            full ${${target}Compiler} ${linuxComponents} -- ${linuxLicenses})
    add_test(NAME release.deb-${${target}Package}.notices
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-notices.py
            ${package}_${${target}Package}/usr/share/doc/accident-survey/copyright
            debian ${${target}Compiler} ${linuxComponents} -- ${linuxLicenses})
    add_test(NAME release.deb-${${target}Package}.package
        COMMAND ${releaseScripts}/check-debian-package.sh ${ACCIDENT_SURVEY_RELEASE_DIR}/${deb}
            ${${target}Package} ${archive} ${sourceDateEpoch})
    set_tests_properties(release.${target}.hardening release.${target}.notices release.deb-${${target}Package}.notices
        release.deb-${${target}Package}.package PROPERTIES LABELS release FIXTURES_REQUIRED release TIMEOUT 120)
endforeach()

add_test(NAME release.deb-amd64.fresh-root-install
    COMMAND ${releaseScripts}/install-in-fresh-root.sh
        ${ACCIDENT_SURVEY_RELEASE_DIR}/${PROJECT_NAME}_${PROJECT_VERSION}_amd64.deb)
set_tests_properties(release.deb-amd64.fresh-root-install
    PROPERTIES LABELS release FIXTURES_REQUIRED release TIMEOUT 600)

accident_survey_check_windows_program(release.windows-x86_64 ${download}-windows-x86_64/bin/accident-survey.exe
    LABELS release FIXTURES_REQUIRED release)
add_test(NAME release.windows-x86_64.notices
    COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-notices.py ${download}-windows-x86_64/NOTICES
        full x86_64-w64-mingw32-g++-posix "GNU C++ Library (libstdc++)=libstdc++.a" "GCC runtime libraries=libssp.a"
        "winpthreads, of mingw-w64=libpthread.a" "mingw-w64 runtime=libmingwex.a" -- GPL-3)
set_tests_properties(release.windows-x86_64.notices PROPERTIES LABELS release FIXTURES_REQUIRED release)

# Only a release built from a git checkout has a source archive; the one built from it has none.
if(EXISTS ${ACCIDENT_SURVEY_RELEASE_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz)
    add_test(NAME release.source-archive.rebuild
        COMMAND ${releaseScripts}/rebuild-from-source.sh ${ACCIDENT_SURVEY_RELEASE_DIR} ${PROJECT_NAME} ${PROJECT_VERSION})
    set_tests_properties(release.source-archive.rebuild
        PROPERTIES LABELS release FIXTURES_REQUIRED release TIMEOUT 2400)
endif()
