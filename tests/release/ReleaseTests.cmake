# Included from tests/CMakeLists.txt: the release tests, on the downloads in
# ACCIDENT_SURVEY_DOWNLOADS_TO_TEST as scripts/release makes them. What each checks is told once,
# in packaging/README.md ("Tests"); here each kind of download has a small function that adds its
# tests, and the table at the end calls them for each target of cmake/Targets.cmake.
include(windows/WindowsChecks.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/Targets.cmake)
find_program(ACCIDENT_SURVEY_READELF readelf REQUIRED)
if(CMAKE_VERSION VERSION_LESS 3.25)
    message(FATAL_ERROR "The release tests need CMake 3.25 or later, for gtest_discover_tests' TEST_FILTER")
endif()

set(releaseScripts ${CMAKE_CURRENT_SOURCE_DIR}/release)
set(unpacked ${CMAKE_CURRENT_BINARY_DIR}/release)
set(emptyRoot ${unpacked}/empty-root)
set(dist ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST})
set(contents ${PROJECT_SOURCE_DIR}/packaging/contents)
set(linuxComponents "GNU C Library=libc.a" "GNU C++ Library (libstdc++)=libstdc++.a" "GCC runtime libraries=libgcc.a")
set(windowsComponents "GNU C++ Library (libstdc++)=libstdc++.a" "GCC runtime libraries=libssp.a"
    "winpthreads, of mingw-w64=libpthread.a" "mingw-w64 runtime=libmingwex.a")
set(launchFromMenu ${Python3_EXECUTABLE} ${releaseScripts}/launch-from-menu.py)
set(sample ${CMAKE_CURRENT_SOURCE_DIR}/sample/answers ${CMAKE_CURRENT_SOURCE_DIR}/sample/dialogue)

# What answers a console window under Wine as a person at it would, for the Start menu's test: a
# Windows program of the tests' own, built with the 64-bit MinGW-w64 compiler.
find_program(ACCIDENT_SURVEY_MINGW_CXX x86_64-w64-mingw32-g++-posix REQUIRED)
set(consoleDriver ${CMAKE_CURRENT_BINARY_DIR}/console-driver.exe)
add_custom_command(OUTPUT ${consoleDriver}
    COMMAND ${ACCIDENT_SURVEY_MINGW_CXX} -std=c++17 -O2 -Wall -Wextra -Werror -static -o ${consoleDriver}
        ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_driver.cpp -lshell32
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_driver.cpp
    VERBATIM)
add_custom_target(console-driver ALL DEPENDS ${consoleDriver})

# One release test: release_test(NAME COMMAND ... [TIMEOUT s] [NEEDS fixture] [SETS_UP fixture]
# [CLEANS_UP fixture] [WINE] [PASS_IF regex]). It needs the unpacked downloads (the fixture
# "release") unless NEEDS names another fixture, or none; WINE makes it take its turn with the other tests under
# Wine (the lock "wine"): a prefix being made or a package being installed in one while programs
# run in another has cost a run its closing pause prompt.
function(release_test name)
    cmake_parse_arguments(PARSE_ARGV 1 test "WINE" "TIMEOUT;NEEDS;SETS_UP;CLEANS_UP;PASS_IF" "COMMAND")
    add_test(NAME ${name} COMMAND ${test_COMMAND})
    if(NOT test_TIMEOUT)
        set(test_TIMEOUT 120)
    endif()
    if(NOT test_NEEDS)
        set(test_NEEDS release)
    endif()
    set(properties LABELS release TIMEOUT ${test_TIMEOUT})
    if(NOT test_NEEDS STREQUAL "none")
        list(APPEND properties FIXTURES_REQUIRED ${test_NEEDS})
    endif()
    foreach(property IN ITEMS SETS_UP:FIXTURES_SETUP CLEANS_UP:FIXTURES_CLEANUP PASS_IF:PASS_REGULAR_EXPRESSION)
        string(REPLACE ":" ";" pair ${property})
        list(GET pair 0 option)
        list(GET pair 1 cmakeProperty)
        if(test_${option})
            list(APPEND properties ${cmakeProperty} ${test_${option}})
        endif()
    endforeach()
    if(test_WINE)
        list(APPEND properties RESOURCE_LOCK wine)
    endif()
    set_tests_properties(${name} PROPERTIES ${properties})
endfunction()

# The pipe-level table of the developer build, run on a download's program by the command given
# (an emulator and the program), as release.<name>.<test>.
function(release_pipe_tests name fixture)
    set(lock "")
    if("--windows" IN_LIST ARGN)
        set(lock RESOURCE_LOCK wine)
    endif()
    gtest_discover_tests(survey-tests
        TEST_PREFIX "release.${name}."
        EXTRA_ARGS ${ARGN}
        NO_PRETTY_VALUES
        PROPERTIES LABELS release FIXTURES_REQUIRED ${fixture} TIMEOUT 300 ${lock})
endfunction()

# The closing wait at a pseudo-terminal, as the developer build's tests run it: the key table (in
# UTF-8, in one byte a character, in a UTF-8 locale that is named and not installed; not the keys
# typed apart, whose gaps an emulator may outlast), an ending signal, and a stop by Ctrl+Z and by
# kill, then fg; with "extra", filters of further tests.
function(release_terminal_tests name extra)
    gtest_discover_tests(survey-posix-tests
        TEST_PREFIX "release.${name}.terminal."
        TEST_FILTER "Keys/KeyPress.*:Signals/SignalDuringWait.*/sigterm:Signals/StopDuringWait.ContinuedInTheForegroundWaitsForOneKeyAgain/sigtstp:Signals/StopDuringWait.ContinuedInTheForegroundWaitsForOneKeyAgain/ctrl_z${extra}-Keys/KeyPress.*_apart"
        EXTRA_ARGS ${ARGN}
        NO_PRETTY_VALUES
        PROPERTIES LABELS release FIXTURES_REQUIRED release TIMEOUT 120)
endfunction()

# What runs a target's program here on the oldest CPU that its packages admit: the emulator of its
# row, from qemu-user, with the row's CPU.
function(oldest_cpu_runner result)
    find_program(ACCIDENT_SURVEY_${targetEmulator} ${targetEmulator})
    if(NOT ACCIDENT_SURVEY_${targetEmulator})
        message(FATAL_ERROR "${targetEmulator} is needed to test the ${target} download: apt-get install qemu-user")
    endif()
    set(${result} ${ACCIDENT_SURVEY_${targetEmulator}} -cpu ${targetOldestCpu} PARENT_SCOPE)
endfunction()

function(bill_of_materials_test name download notices)
    release_test(release.${name}.bill-of-materials
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-spdx.py ${dist}/${download} ${notices} ${sourceDateEpoch})
endfunction()

# A Windows target's archive: its program under Wine, its headers, and its notices against the
# link map of the release build (each member's license), including a copy with a license taken
# out, which the check must refuse.
function(windows_archive_tests archive archiveName)
    set(exe ${archive}/bin/accident-survey.exe)
    release_pipe_tests(${target} wine --windows ${inWine} ${exe})
    accident_survey_check_windows_program(release.${target} ${exe} ${targetMachine}
        LABELS release FIXTURES_REQUIRED release)
    set(checkNotices ${Python3_EXECUTABLE} ${releaseScripts}/check-notices.py
        --link-map ${PROJECT_SOURCE_DIR}/build-release-${target}/accident-survey.map ${targetTriplet}-objdump)
    release_test(release.${target}.notices
        COMMAND ${checkNotices} ${archive}/NOTICES full ${targetCompiler} ${windowsComponents} -- GPL-3)
    set(withoutLucent ${unpacked}/NOTICES-without-Lucent-${target})
    release_test(release.${target}.notices-without-a-license
        COMMAND sh -c "sed 's/ and Lucent//' \"$1\" >\"$2\" && shift 2 && exec \"$@\"" -
            ${archive}/NOTICES ${withoutLucent} ${checkNotices} ${withoutLucent} full ${targetTriplet}-g++-posix -- GPL-3
        PASS_IF "gdtoa\\.c, is under Lucent, which the program's licenses \\([^)]*\\) leave out")
    bill_of_materials_test(${target} ${archiveName} ${archive}/NOTICES)
endfunction()

# A Windows Installer package, in a Wine prefix of its own (64-bit, the 32-bit package under
# WoW64): installed, its program found on PATH by a new command processor and run with the
# pipe-level table, the 64-bit one's started from its Start menu shortcut, removed; installed over
# a package of an older version made here from the release build's staged files; its tables (short
# names, the program's version, the shortcut and the icon).
function(windows_installer_tests archive)
    accident_survey_windows_installer(${target} msi)
    set(installer ${target}-installer)
    set(prefix ${unpacked}/wine-prefix-${installer})
    set(view 32)
    if(targetWindowsPlatform STREQUAL "x64")
        set(view 64)
    endif()
    set(script ${releaseScripts}/windows-installer.sh)
    release_test(release.${installer}.install WINE TIMEOUT 300 SETS_UP ${installer}
        COMMAND ${script} install ${prefix} ${dist}/${msi} ${view} ${archive} ${contents} ${programIcon})
    release_test(release.${installer}.remove WINE TIMEOUT 300 CLEANS_UP ${installer}
        COMMAND ${script} remove ${prefix} ${dist}/${msi} ${view})
    release_pipe_tests(${installer} ${installer}
        --windows ${CMAKE_CURRENT_SOURCE_DIR}/windows/in-wine.sh ${prefix} cmd /c accident-survey)
    if(view STREQUAL "64")
        release_test(release.${installer}.start-menu WINE NEEDS ${installer} TIMEOUT 300
            COMMAND ${launchFromMenu} windows ${prefix} ${consoleDriver} ${sample})
    endif()
    release_test(release.${installer}.upgrade WINE TIMEOUT 300
        COMMAND ${script} upgrade ${prefix}-upgrade ${dist}/${msi} ${view} ${PROJECT_SOURCE_DIR}
            ${PROJECT_SOURCE_DIR}/build-release-${target}/staged ${targetWindowsPlatform} ${projectPublisher}
            ${programIcon})
    release_test(release.${installer}.tables
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-windows-installer.py ${dist}/${msi}
            ${archive}/bin/accident-survey.exe ${PROJECT_VERSION}.${accidentSurveyWindowsBuild}
            ${accidentSurveyWindowsVersion})
    bill_of_materials_test(${installer} ${msi} ${archive}/NOTICES)
endfunction()

# A Linux target's archive: its program on the oldest CPU of its packages, at a pipe and at a
# terminal; on this machine's own CPU natively as well, in a root directory that holds nothing
# but the program, at a terminal, and in real terminal emulators; its headers, the hardening of
# its own code in the objects it was linked from, README's claims of its hardening, its notices.
function(linux_archive_tests archive archiveName oldestCpu native)
    set(program ${archive}/bin/accident-survey)
    release_pipe_tests(${target} release ${oldestCpu} ${program})
    release_terminal_tests(${target} "" ${oldestCpu} ${program})
    if(native)
        release_pipe_tests(${target}.native release ${releaseScripts}/in-empty-root.sh ${emptyRoot} /accident-survey)
        # Natively, every character set's ranges and names too, the wait under ulimit -n 3, and
        # Ctrl+Z in each real shell.
        release_terminal_tests(${target}.native ":CharacterSets/KeyPress.*:WithNoSpareDescriptor.*" ${program})
        release_test(release.${target}.shells TIMEOUT 300
            COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/shells/suspend.py ${program}
                ${CMAKE_CURRENT_SOURCE_DIR}/sample)
        set_tests_properties(release.${target}.shells PROPERTIES SKIP_RETURN_CODE 77)
        if(TEST emulators)
            release_test(release.${target}.emulators TIMEOUT 900
                COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/emulators/press-keys.py ${program})
            set_tests_properties(release.${target}.emulators PROPERTIES SKIP_RETURN_CODE 77)
        endif()
    endif()
    release_test(release.${target}.hardening
        COMMAND ${releaseScripts}/check-hardening.sh ${ACCIDENT_SURVEY_READELF} ${program} ${targetMachine}
            ${targetLinking})
    file(GLOB ownObjects ${PROJECT_SOURCE_DIR}/build-release-${target}/CMakeFiles/accident-survey.dir/src/*.o)
    release_test(release.${target}.own-code-hardening
        COMMAND ${releaseScripts}/check-own-code-hardening.sh ${targetTriplet}-nm ${ownObjects})
    release_test(release.${target}.hardening-claims
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-hardening-claims.py ${PROJECT_SOURCE_DIR}/README.md
            ${target} ${targetCompiler} ${program} ${targetLinking})
    set(notices ${archive}/share/doc/accident-survey/NOTICES)
    release_test(release.${target}.notices
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-notices.py ${notices}
            full ${targetCompiler} ${linuxComponents} -- LGPL-2.1 GPL-3)
    bill_of_materials_test(${target} ${archiveName} ${notices})
endfunction()

# A Debian package: its program run, its notices, its fields, contents and lintian.
function(debian_package_tests archive runner)
    accident_survey_debian_package(${targetDebianArchitecture} deb)
    string(REGEX REPLACE "\\.deb$" "" package "${deb}")
    set(package ${unpacked}/${package})
    set(name deb-${targetDebianArchitecture})
    set(copyright ${package}/usr/share/doc/accident-survey/copyright)
    release_pipe_tests(${name} release ${runner} ${package}/usr/bin/accident-survey)
    release_test(release.${name}.notices
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-notices.py ${copyright}
            debian ${targetCompiler} ${linuxComponents} -- LGPL-2.1 GPL-3)
    release_test(release.${name}.package
        COMMAND ${releaseScripts}/check-debian-package.sh ${dist}/${deb} ${targetDebianArchitecture} ${archive}
            ${sourceDateEpoch} ${targetCompiler})
    bill_of_materials_test(${name} ${deb} ${copyright})
endfunction()

# An RPM package: its header, files and rpmlint; installed as users install it, with rpm, dnf and
# zypper, each into an empty root of its own, where its program is run, and removed again.
function(rpm_package_tests archive runner)
    accident_survey_rpm_package(${targetRpmArchitecture} rpm)
    set(name rpm-${targetRpmArchitecture})
    release_test(release.${name}.package
        COMMAND ${releaseScripts}/check-rpm-package.sh ${dist}/${rpm} ${targetRpmArchitecture}
            ${dist}/${someDebianPackage} ${archive} ${sourceDateEpoch} ${PROJECT_SOURCE_DIR}/packaging/rpmlint.toml
            ${contents})
    bill_of_materials_test(${name} ${rpm} ${archive}/share/doc/accident-survey/NOTICES)
    foreach(installer IN ITEMS rpm dnf zypper)
        set(installed ${installer}-${targetRpmArchitecture})
        set(root ${unpacked}/${installed}-root)
        release_test(release.${installed}.install TIMEOUT 300 SETS_UP ${installed}
            COMMAND ${releaseScripts}/rpm-root.sh ${installer} install ${root} ${dist}/${rpm} ${targetRpmArchitecture})
        release_test(release.${installed}.erase TIMEOUT 300 CLEANS_UP ${installed}
            COMMAND ${releaseScripts}/rpm-root.sh ${installer} erase ${root})
        release_pipe_tests(${installed} ${installed} ${runner} ${root}/usr/bin/accident-survey)
    endforeach()
endfunction()

# The web downloads: the program for WASI runtimes under Node's node:wasi with the pipe-level table,
# and as README runs it;
# the page in each browser (web/browsers.mjs), from disk and from a server on 127.0.0.1, answered as a
# person answers it and compared with what the first target's program, this machine's, shows at a
# terminal (in Firefox, as AT-SPI tells it); each one's bill of materials against its notices.
function(web_download_tests)
    find_program(ACCIDENT_SURVEY_NODE node REQUIRED)
    set(web ${CMAKE_CURRENT_SOURCE_DIR}/web)
    accident_survey_wasi_program(wasiProgram)
    accident_survey_web_page(webPage)
    release_pipe_tests(wasi release ${ACCIDENT_SURVEY_NODE} --no-warnings ${web}/run-wasi.mjs ${dist}/${wasiProgram})
    release_test(release.wasi.readme-command NEEDS none
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/readme-command.py ${PROJECT_SOURCE_DIR}/README.md ${dist}
            ${wasiProgram} ${sample})
    accident_survey_archive_base(${firstTarget} firstArchive)
    foreach(browser IN ITEMS chromium phone firefox webkit)
        foreach(origin IN ITEMS file server)
            release_test(release.web-page.${browser}.${origin} TIMEOUT 300
                COMMAND ${ACCIDENT_SURVEY_NODE} ${web}/page-test.mjs ${browser} ${origin} ${dist}/${webPage}
                    ${unpacked}/${firstArchive}/bin/accident-survey)
            # Skipped, saying why, where npm's browser driver is not installed (a source archive).
            set_tests_properties(release.web-page.${browser}.${origin} PROPERTIES SKIP_RETURN_CODE 77)
        endforeach()
    endforeach()
    string(REGEX REPLACE "\\.[a-z]+$" "" wasiFolder "${wasiProgram}")
    string(REGEX REPLACE "\\.[a-z]+$" "" pageFolder "${webPage}")
    bill_of_materials_test(wasi ${wasiProgram} ${unpacked}/${wasiFolder}/NOTICES)
    bill_of_materials_test(web-page ${webPage} ${unpacked}/${pageFolder}/notices)
endfunction()

# The Debian package of the first target, this machine's: every RPM package shares its summary and
# description, and it is installed in a fresh root.
list(GET accidentSurveyTargets 0 firstTarget)
accident_survey_target(${firstTarget})
set(firstDebianArchitecture ${targetDebianArchitecture})
accident_survey_debian_package(${firstDebianArchitecture} someDebianPackage)

# The table: each target's downloads, as its row in cmake/Targets.cmake has them.
set(compilers "")
foreach(target IN LISTS accidentSurveyTargets)
    accident_survey_target(${target})
    list(APPEND compilers ${targetCompiler})
    accident_survey_archive(${target} archiveName)
    accident_survey_archive_base(${target} archive)
    set(archive ${unpacked}/${archive})
    if(target MATCHES "^windows-")
        windows_archive_tests(${archive} ${archiveName})
        windows_installer_tests(${archive})
        continue()
    endif()
    # The packages' programs of this machine's own CPU run natively; any other on its oldest CPU.
    oldest_cpu_runner(oldestCpu)
    set(native OFF)
    set(runner "${oldestCpu}")
    if(targetProcessor STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
        set(native ON)
        set(runner "")
    endif()
    linux_archive_tests(${archive} ${archiveName} "${oldestCpu}" ${native})
    if(targetDebianArchitecture)
        debian_package_tests(${archive} "${runner}")
    endif()
    rpm_package_tests(${archive} "${runner}")
endforeach()

web_download_tests()

# The Windows tests need the Wine prefix, which is made once the downloads are unpacked.
set_tests_properties(windows.prefix PROPERTIES FIXTURES_REQUIRED release RESOURCE_LOCK wine)
release_test(release.downloads NEEDS none SETS_UP release
    COMMAND ${releaseScripts}/unpack-downloads.sh ${PROJECT_BINARY_DIR}/release-downloads ${dist} ${unpacked}
        ${contents})
release_test(release.buildinfo
    COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-buildinfo.py ${PROJECT_BINARY_DIR}/release-downloads
        ${dist} ${accidentSurveyVersion} cmake dpkg-deb tar gzip rpmbuild wixl msibuild faketime /usr/bin/python3 ${compilers}
        clang++-14 wasm-opt)
release_test(release.contents
    COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-contents.py ${contents} ${PROJECT_BINARY_DIR}/release-downloads
        ${PROJECT_SOURCE_DIR} ${unpacked})
release_test(release.deb-${firstDebianArchitecture}.fresh-root-install TIMEOUT 600
    COMMAND ${releaseScripts}/install-in-fresh-root.sh ${dist}/${someDebianPackage})
release_test(release.deb-${firstDebianArchitecture}.menu-launch TIMEOUT 300
    COMMAND ${launchFromMenu} linux ${dist}/${someDebianPackage} ${sample})
release_test(release.icons NEEDS none COMMAND ${releaseScripts}/check-icons.sh)
# Only a release built from a git checkout has a source archive; the one built from it has none.
accident_survey_source_archive(sourceArchive)
if(EXISTS ${dist}/${sourceArchive})
    release_test(release.source-archive.rebuild TIMEOUT 1800
        COMMAND ${releaseScripts}/rebuild-from-source.sh ${PROJECT_BINARY_DIR}/release-downloads ${dist})
endif()
