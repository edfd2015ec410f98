# Included from tests/CMakeLists.txt: the downloads in ACCIDENT_SURVEY_DOWNLOADS_TO_TEST, as
# scripts/release makes them for each target of cmake/Targets.cmake, each unpacked (the fixture
# "release") and tested on its own platform with the same pipe-level table as the program built
# here, each Linux one on the oldest CPU that its packages admit and at a pseudo-terminal there
# (the x86-64 one natively too, and in real terminal emulators), its headers, its notices and,
# for a Debian package, its fields and contents, lintian, and for amd64 an install in a fresh
# root; each RPM package's header, files and rpmlint, and its program run from empty roots that
# rpm, dnf and zypper installed it into; each Windows Installer package's tables, and the package
# installed in a fresh Wine prefix, its program run from PATH, and removed; what every download
# holds against packaging/contents; each bill of materials; and the buildinfo.
include(windows/WindowsChecks.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/Targets.cmake)
find_program(ACCIDENT_SURVEY_READELF readelf REQUIRED)

set(releaseScripts ${CMAKE_CURRENT_SOURCE_DIR}/release)
set(unpacked ${CMAKE_CURRENT_BINARY_DIR}/release)
set(emptyRoot ${unpacked}/empty-root)

# The Windows tests need the Wine prefix, which is made once the downloads are unpacked. Tests
# under Wine take turns (the lock "wine"): a prefix being made or a package being installed in
# one while programs run in another has cost a run its closing pause prompt.
set_tests_properties(windows.prefix PROPERTIES FIXTURES_REQUIRED release RESOURCE_LOCK wine)

function(accident_survey_test_download name fixture)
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

function(accident_survey_release_tests)
    set_tests_properties(${ARGN} PROPERTIES LABELS release FIXTURES_REQUIRED release TIMEOUT 120)
endfunction()

# What runs a target's program here on the oldest CPU that its packages admit: the emulator of its
# row, from qemu-user, with the row's CPU.
function(accident_survey_oldest_cpu_runner result)
    find_program(ACCIDENT_SURVEY_${targetEmulator} ${targetEmulator})
    if(NOT ACCIDENT_SURVEY_${targetEmulator})
        message(FATAL_ERROR "${targetEmulator} is needed to test the ${target} download: apt-get install qemu-user")
    endif()
    set(${result} ${ACCIDENT_SURVEY_${targetEmulator}} -cpu ${targetOldestCpu} PARENT_SCOPE)
endfunction()

# The closing wait at a pseudo-terminal, as the developer build's tests run it: the key table (in
# UTF-8, in one byte a character, in a UTF-8 locale that is named and not installed), an ending
# signal, and a stop and fg.
if(CMAKE_VERSION VERSION_LESS 3.25)
    message(FATAL_ERROR "The release tests need CMake 3.25 or later, for gtest_discover_tests' TEST_FILTER")
endif()
function(accident_survey_test_download_at_a_terminal name)
    gtest_discover_tests(survey-posix-tests
        TEST_PREFIX "release.${name}.terminal."
        TEST_FILTER "Keys/KeyPress.*:Signals/SignalDuringWait.*/sigterm:Signals/StopDuringWait.ContinuedInTheForegroundWaitsForOneKeyAgain/sigtstp"
        EXTRA_ARGS ${ARGN}
        NO_PRETTY_VALUES
        PROPERTIES LABELS release FIXTURES_REQUIRED release TIMEOUT 120)
endfunction()

set(linuxComponents "GNU C Library=libc.a" "GNU C++ Library (libstdc++)=libstdc++.a" "GCC runtime libraries=libgcc.a")
set(windowsComponents "GNU C++ Library (libstdc++)=libstdc++.a" "GCC runtime libraries=libssp.a"
    "winpthreads, of mingw-w64=libpthread.a" "mingw-w64 runtime=libmingwex.a")

# The Debian package of the first target, this machine's: every RPM package shares its summary and
# description, and it is installed in a fresh root.
list(GET accidentSurveyTargets 0 firstTarget)
accident_survey_target(${firstTarget})
set(firstDebianArchitecture ${targetDebianArchitecture})
accident_survey_debian_package(${firstDebianArchitecture} someDebianPackage)
set(contents ${PROJECT_SOURCE_DIR}/packaging/contents)

set(compilers "")
foreach(target IN LISTS accidentSurveyTargets)
    accident_survey_target(${target})
    accident_survey_archive(${target} archiveName)
    accident_survey_archive_base(${target} archive)
    set(archive ${unpacked}/${archive})
    if(target MATCHES "^windows-")
        list(APPEND compilers ${targetCompiler})
        set(exe ${archive}/bin/accident-survey.exe)
        accident_survey_test_download(${target} wine --windows ${inWine} ${exe})
        accident_survey_check_windows_program(release.${target} ${exe} ${targetMachine}
            LABELS release FIXTURES_REQUIRED release)
        # Each member's license, against the map of the link that made the download, in the
        # folder of the release preset; and a copy of the notices without one of them, which the
        # check must refuse.
        set(checkWindowsNotices ${Python3_EXECUTABLE} ${releaseScripts}/check-notices.py
            --link-map ${PROJECT_SOURCE_DIR}/build-release-${target}/accident-survey.map ${targetTriplet}-objdump)
        add_test(NAME release.${target}.notices
            COMMAND ${checkWindowsNotices} ${archive}/NOTICES full ${targetCompiler} ${windowsComponents} -- GPL-3)
        set(withoutLucent ${unpacked}/NOTICES-without-Lucent-${target})
        add_test(NAME release.${target}.notices-without-a-license
            COMMAND sh -c "sed 's/ and Lucent//' \"$1\" >\"$2\" && shift 2 && exec \"$@\"" -
                ${archive}/NOTICES ${withoutLucent} ${checkWindowsNotices} ${withoutLucent} full ${targetTriplet}-g++-posix
                -- GPL-3)
        set_tests_properties(release.${target}.notices-without-a-license PROPERTIES
            PASS_REGULAR_EXPRESSION "gdtoa\\.c, is under Lucent, which the program's licenses \\([^)]*\\) leave out")
        add_test(NAME release.${target}.bill-of-materials
            COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-spdx.py
                ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${archiveName} ${archive}/NOTICES
                ${sourceDateEpoch})
        accident_survey_release_tests(release.${target}.notices release.${target}.notices-without-a-license
            release.${target}.bill-of-materials)

        # The Windows Installer package, in a Wine prefix of its own (64-bit, the 32-bit package
        # under WoW64): installed, its program found on PATH by a new command processor and run
        # with the pipe-level table, removed.
        accident_survey_windows_installer(${target} msi)
        set(installer ${target}-installer)
        set(installerPrefix ${unpacked}/wine-prefix-${installer})
        set(view 32)
        if(targetWindowsPlatform STREQUAL "x64")
            set(view 64)
        endif()
        add_test(NAME release.${installer}.install
            COMMAND ${releaseScripts}/windows-installer.sh install ${installerPrefix}
                ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${msi} ${view} ${archive} ${contents})
        add_test(NAME release.${installer}.remove
            COMMAND ${releaseScripts}/windows-installer.sh remove ${installerPrefix} ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${msi} ${view})
        set_tests_properties(release.${installer}.install PROPERTIES FIXTURES_SETUP ${installer})
        set_tests_properties(release.${installer}.remove PROPERTIES FIXTURES_CLEANUP ${installer})
        accident_survey_test_download(${installer} ${installer}
            --windows ${CMAKE_CURRENT_SOURCE_DIR}/windows/in-wine.sh ${installerPrefix} cmd /c accident-survey)
        # A package of an older version, made here from the release build's staged files, then this one.
        add_test(NAME release.${installer}.upgrade
            COMMAND ${releaseScripts}/windows-installer.sh upgrade ${installerPrefix}-upgrade
                ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${msi} ${view} ${PROJECT_SOURCE_DIR}
                ${PROJECT_SOURCE_DIR}/build-release-${target}/staged ${targetWindowsPlatform} ${projectPublisher})
        # Its tables: short names, the program's version.
        add_test(NAME release.${installer}.tables
            COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-windows-installer.py ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${msi}
                ${archive}/bin/accident-survey.exe ${PROJECT_VERSION}.0)
        add_test(NAME release.${installer}.bill-of-materials
            COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-spdx.py ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${msi}
                ${archive}/NOTICES ${sourceDateEpoch})
        accident_survey_release_tests(release.${installer}.install release.${installer}.remove
            release.${installer}.upgrade release.${installer}.tables release.${installer}.bill-of-materials)
        set_tests_properties(release.${installer}.install release.${installer}.remove release.${installer}.upgrade
            PROPERTIES TIMEOUT 300 RESOURCE_LOCK wine)
        continue()
    endif()

    list(APPEND compilers ${targetCompiler})
    set(fromArchive ${archive}/bin/accident-survey)
    set(native OFF)
    if(targetProcessor STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
        set(native ON)
    endif()

    # Each program on the oldest CPU of its packages, the archive's at a terminal there too; on this
    # machine's own CPU natively as well: in a root directory that holds nothing but the program, at
    # a terminal, and in real terminal emulators.
    accident_survey_oldest_cpu_runner(oldestCpu)
    set(runner ${oldestCpu})
    accident_survey_test_download(${target} release ${oldestCpu} ${fromArchive})
    accident_survey_test_download_at_a_terminal(${target} ${oldestCpu} ${fromArchive})
    if(native)
        set(runner "")
        accident_survey_test_download(${target}.native release ${releaseScripts}/in-empty-root.sh ${emptyRoot}
            /accident-survey)
        accident_survey_test_download_at_a_terminal(${target}.native ${fromArchive})
        if(TEST emulators)
            add_test(NAME release.${target}.emulators
                COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/emulators/press-keys.py ${fromArchive})
            set_tests_properties(release.${target}.emulators PROPERTIES LABELS release FIXTURES_REQUIRED release
                TIMEOUT 900 SKIP_RETURN_CODE 77)
        endif()
    endif()

    add_test(NAME release.${target}.hardening
        COMMAND ${releaseScripts}/check-hardening.sh ${ACCIDENT_SURVEY_READELF} ${fromArchive}
            ${targetMachine} ${targetLinking})
    # What README says of the hardening of the program's own code, in the objects it was linked from.
    file(GLOB ownObjects ${PROJECT_SOURCE_DIR}/build-release-${target}/CMakeFiles/accident-survey.dir/src/*.o)
    add_test(NAME release.${target}.own-code-hardening
        COMMAND ${releaseScripts}/check-own-code-hardening.sh ${targetTriplet}-nm ${ownObjects})
    add_test(NAME release.${target}.hardening-claims
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-hardening-claims.py ${PROJECT_SOURCE_DIR}/README.md
            ${target} ${targetCompiler} ${fromArchive} ${targetLinking})
    add_test(NAME release.${target}.notices
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-notices.py ${archive}/share/doc/accident-survey/NOTICES
            full ${targetCompiler} ${linuxComponents} -- LGPL-2.1 GPL-3)
    add_test(NAME release.${target}.bill-of-materials
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-spdx.py
            ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${archiveName}
            ${archive}/share/doc/accident-survey/NOTICES ${sourceDateEpoch})
    accident_survey_release_tests(release.${target}.hardening release.${target}.own-code-hardening
        release.${target}.hardening-claims
        release.${target}.notices release.${target}.bill-of-materials)

    # The Debian package, where the row has one: its program run, its fields, notices and lintian.
    if(targetDebianArchitecture)
        accident_survey_debian_package(${targetDebianArchitecture} deb)
        string(REGEX REPLACE "\\.deb$" "" package "${deb}")
        set(package ${unpacked}/${package})
        set(debTests deb-${targetDebianArchitecture})
        accident_survey_test_download(${debTests} release ${runner} ${package}/usr/bin/accident-survey)
        add_test(NAME release.${debTests}.notices
            COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-notices.py
                ${package}/usr/share/doc/accident-survey/copyright
                debian ${targetCompiler} ${linuxComponents} -- LGPL-2.1 GPL-3)
        add_test(NAME release.${debTests}.package
            COMMAND ${releaseScripts}/check-debian-package.sh ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${deb}
                ${targetDebianArchitecture} ${archive} ${sourceDateEpoch} ${targetCompiler})
        add_test(NAME release.${debTests}.bill-of-materials
            COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-spdx.py ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${deb}
                ${package}/usr/share/doc/accident-survey/copyright ${sourceDateEpoch})
        accident_survey_release_tests(release.${debTests}.notices release.${debTests}.package
            release.${debTests}.bill-of-materials)
    endif()

    # The RPM package: its header, files and rpmlint; installed with rpm into an empty root, where its
    # program is run; installed as users install it, with dnf and with zypper, each into a root of
    # its own, where its program is run too.
    accident_survey_rpm_package(${targetRpmArchitecture} rpm)
    set(rpmTests rpm-${targetRpmArchitecture})
    add_test(NAME release.${rpmTests}.package
        COMMAND ${releaseScripts}/check-rpm-package.sh ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${rpm} ${targetRpmArchitecture}
            ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${someDebianPackage} ${archive} ${sourceDateEpoch}
            ${PROJECT_SOURCE_DIR}/packaging/rpmlint.toml ${contents})
    add_test(NAME release.${rpmTests}.bill-of-materials
        COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-spdx.py ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${rpm}
            ${archive}/share/doc/accident-survey/NOTICES ${sourceDateEpoch})
    accident_survey_release_tests(release.${rpmTests}.package release.${rpmTests}.bill-of-materials)
    foreach(installer IN ITEMS rpm dnf zypper)
        set(installTests ${installer}-${targetRpmArchitecture})
        set(rpmRoot ${unpacked}/${installTests}-root)
        add_test(NAME release.${installTests}.install
            COMMAND ${releaseScripts}/rpm-root.sh ${installer} install ${rpmRoot} ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${rpm}
                ${targetRpmArchitecture})
        add_test(NAME release.${installTests}.erase
            COMMAND ${releaseScripts}/rpm-root.sh ${installer} erase ${rpmRoot})
        accident_survey_release_tests(release.${installTests}.install release.${installTests}.erase)
        set_tests_properties(release.${installTests}.install release.${installTests}.erase PROPERTIES TIMEOUT 300)
        set_tests_properties(release.${installTests}.install PROPERTIES FIXTURES_SETUP ${installTests})
        set_tests_properties(release.${installTests}.erase PROPERTIES FIXTURES_CLEANUP ${installTests})
        accident_survey_test_download(${installTests} ${installTests} ${runner} ${rpmRoot}/usr/bin/accident-survey)
    endforeach()
endforeach()

add_test(NAME release.buildinfo
    COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-buildinfo.py ${PROJECT_BINARY_DIR}/release-downloads
        ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST} ${PROJECT_VERSION} cmake dpkg-deb tar gzip rpmbuild wixl msibuild faketime
        /usr/bin/python3 ${compilers})
# What each download holds, against packaging/contents.
add_test(NAME release.contents
    COMMAND ${Python3_EXECUTABLE} ${releaseScripts}/check-contents.py ${contents} ${PROJECT_BINARY_DIR}/release-downloads
        ${PROJECT_SOURCE_DIR} ${unpacked})
accident_survey_release_tests(release.buildinfo release.contents)

add_test(NAME release.downloads
    COMMAND ${releaseScripts}/unpack-downloads.sh ${PROJECT_BINARY_DIR}/release-downloads ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}
        ${unpacked})
set_tests_properties(release.downloads PROPERTIES FIXTURES_SETUP release LABELS release TIMEOUT 120)

# The package for this machine's own architecture, installed as a user would.
add_test(NAME release.deb-${firstDebianArchitecture}.fresh-root-install
    COMMAND ${releaseScripts}/install-in-fresh-root.sh
        ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${someDebianPackage})
set_tests_properties(release.deb-${firstDebianArchitecture}.fresh-root-install
    PROPERTIES LABELS release FIXTURES_REQUIRED release TIMEOUT 600)

# Only a release built from a git checkout has a source archive; the one built from it has none.
accident_survey_source_archive(sourceArchive)
if(EXISTS ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST}/${sourceArchive})
    add_test(NAME release.source-archive.rebuild
        COMMAND ${releaseScripts}/rebuild-from-source.sh ${PROJECT_BINARY_DIR}/release-downloads
            ${ACCIDENT_SURVEY_DOWNLOADS_TO_TEST})
    # The rebuild runs the release tests again, its Windows ones under Wine: it takes the Wine
    # tests' turn for the whole of its run.
    set_tests_properties(release.source-archive.rebuild
        PROPERTIES LABELS release FIXTURES_REQUIRED release TIMEOUT 3000 RESOURCE_LOCK wine)
endif()
