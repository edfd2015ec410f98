# A release build's wiring (ACCIDENT_SURVEY_RELEASE), included from CMakeLists.txt. The writers
# of packaging/writers (Python, standard library only) make everything but the program: its
# notices, from the link map; the staged files (the target staged-files), the files of every
# download as packaging/contents names them; and the downloads, each a target named as
# cmake/Downloads.cmake names its kind, <kind>-package: archive-package, debian-package and
# rpm-package for a Linux target, archive-package and windows-installer-package for a Windows
# one; source-archive; and bills-of-materials for all of a target's program downloads.

# The buildinfo names the Debian package of the Python that writes, so the release preset asks for
# Debian's.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(writers ${PROJECT_SOURCE_DIR}/packaging/writers)
set(contents ${PROJECT_SOURCE_DIR}/packaging/contents)

# The WebAssembly downloads are single files, each made whole by a writer of its own.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    include(${PROJECT_SOURCE_DIR}/cmake/WebRelease.cmake)
    return()
endif()

# A download holds others' code, linked into the program: their notices are taken from the
# linker's map of the program, so that they name exactly what went in.
set(linkMap ${PROJECT_BINARY_DIR}/accident-survey.map)
target_link_options(accident-survey PRIVATE LINKER:-Map=${linkMap})
add_custom_command(TARGET accident-survey POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${writers}/notices.py --map ${linkMap} --output-dir ${PROJECT_BINARY_DIR}
        --program */$<TARGET_FILE_NAME:accident-survey> --name ${PROJECT_NAME} --version ${accidentSurveyVersion}
        --holder ${projectCopyrightHolder} --license-file ${PROJECT_SOURCE_DIR}/LICENSE --objdump ${CMAKE_OBJDUMP}
    VERBATIM)
install(FILES ${PROJECT_BINARY_DIR}/NOTICES DESTINATION ${docDir})
set(components ${PROJECT_BINARY_DIR}/components.json)

# The kinds of download that the target makes, as packaging/contents names its columns.
if(WIN32)
    set(archiveKind windows-archive)
else()
    set(archiveKind linux-archive)
endif()
set(kinds ${archiveKind})
if(ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE)
    list(APPEND kinds debian)
endif()
if(ACCIDENT_SURVEY_RPM_ARCHITECTURE)
    list(APPEND kinds rpm)
endif()
if(ACCIDENT_SURVEY_WINDOWS_PLATFORM)
    list(APPEND kinds windows-installer)
endif()

set(staged ${PROJECT_BINARY_DIR}/staged)
set(description ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(manual "")
if(NOT WIN32)
    set(manual --manual ${PROJECT_BINARY_DIR}/accident-survey.1)
endif()
add_custom_target(staged-files
    COMMAND ${Python3_EXECUTABLE} ${writers}/stage.py --contents ${contents} --staged ${staged}
        --source-dir ${PROJECT_SOURCE_DIR} --notices-dir ${PROJECT_BINARY_DIR} --program $<TARGET_FILE:accident-survey>
        --strip ${CMAKE_STRIP} --name ${PROJECT_NAME} --version ${accidentSurveyVersion} --epoch ${sourceDateEpoch}
        --maintainer ${projectMaintainer} ${manual} --kind ${kinds}
        --title ${projectTitle} --summary ${PROJECT_DESCRIPTION} --description ${description}
    DEPENDS accident-survey
    VERBATIM)

# Each package target makes its download in downloads/.
set(downloadFolder ${PROJECT_BINARY_DIR}/downloads)
set(programDownloads "")
function(accident_survey_package_target kind download writer)
    add_custom_target(${kind}-package
        COMMAND ${CMAKE_COMMAND} -E make_directory ${downloadFolder}
        COMMAND ${Python3_EXECUTABLE} ${writers}/${writer} --contents ${contents} --staged ${staged} ${ARGN}
        VERBATIM)
    add_dependencies(${kind}-package staged-files)
    set(programDownloads ${programDownloads} ${downloadFolder}/${download} PARENT_SCOPE)
endfunction()

accident_survey_archive(${ACCIDENT_SURVEY_TARGET} archive)
accident_survey_package_target(archive ${archive} archive.py --kind ${archiveKind} --archive ${downloadFolder}/${archive}
    --epoch ${sourceDateEpoch})
set(package --epoch ${sourceDateEpoch} --name ${PROJECT_NAME} --version ${accidentSurveyVersion})
if(ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE)
    accident_survey_debian_package(${ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE} debianPackage)
    accident_survey_package_target(debian ${debianPackage} debian_package.py ${package} --components ${components}
        --package ${downloadFolder}/${debianPackage} --work-dir ${PROJECT_BINARY_DIR}/debian-package
        --architecture ${ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE} --maintainer ${projectMaintainer}
        --summary ${PROJECT_DESCRIPTION} --description ${description})
endif()
if(ACCIDENT_SURVEY_RPM_ARCHITECTURE)
    accident_survey_rpm_package(${ACCIDENT_SURVEY_RPM_ARCHITECTURE} rpmPackage)
    accident_survey_package_target(rpm ${rpmPackage} rpm_package.py ${package} --components ${components}
        --recipe ${PROJECT_SOURCE_DIR}/packaging/accident-survey.rpmspec.in --package ${downloadFolder}/${rpmPackage}
        --work-dir ${PROJECT_BINARY_DIR}/rpm-package --release ${accidentSurveyRpmRelease}
        --architecture ${ACCIDENT_SURVEY_RPM_ARCHITECTURE} --maintainer ${projectMaintainer}
        --summary ${PROJECT_DESCRIPTION} --description ${description} --changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
endif()
if(ACCIDENT_SURVEY_WINDOWS_PLATFORM)
    accident_survey_windows_installer(${ACCIDENT_SURVEY_TARGET} windowsInstaller)
    accident_survey_package_target(windows-installer ${windowsInstaller} windows_installer.py ${package}
        --source ${PROJECT_SOURCE_DIR}/packaging/accident-survey.wxs.in --package ${downloadFolder}/${windowsInstaller}
        --work-dir ${PROJECT_BINARY_DIR}/windows-installer-package --platform ${ACCIDENT_SURVEY_WINDOWS_PLATFORM}
        --product-version ${accidentSurveyWindowsVersion} --manufacturer ${projectPublisher} --title ${projectTitle}
        --summary ${PROJECT_DESCRIPTION} --icon ${programIcon})
endif()

# The bill of materials of each program download, from what the notices were made of.
add_custom_target(bills-of-materials
    COMMAND ${Python3_EXECUTABLE} ${writers}/spdx.py --components ${components} --name ${PROJECT_NAME}
        --version ${accidentSurveyVersion} --holder ${projectCopyrightHolder}
        "--supplier=Organization: ${projectPublisher} (${projectMaintainerAddress})" --epoch ${sourceDateEpoch}
        --download ${programDownloads}
    VERBATIM)

# The buildinfo of the whole release, written into dist/ once every download is there.
add_custom_target(buildinfo
    COMMAND ${Python3_EXECUTABLE} ${writers}/buildinfo.py --source-dir ${PROJECT_SOURCE_DIR}
        --downloads ${PROJECT_BINARY_DIR}/release-downloads --dist ${PROJECT_SOURCE_DIR}/dist --name ${PROJECT_NAME}
        --version ${accidentSurveyVersion} --epoch ${sourceDateEpoch}
    VERBATIM)

# The source archive, of what git tracks at the commit.
if(ACCIDENT_SURVEY_GIT)
    accident_survey_source_archive(sourceArchive)
    add_custom_target(source-archive
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/source-archive
        COMMAND ${CMAKE_COMMAND} -DGIT=${ACCIDENT_SURVEY_GIT} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DOUTPUT=${PROJECT_BINARY_DIR}/source-archive/${sourceArchive} -DEPOCH=${sourceDateEpoch}
            -P ${PROJECT_SOURCE_DIR}/cmake/WriteSourceArchive.cmake
        VERBATIM)
endif()
