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

# A download holds others' code, linked into the program: their notices are taken from the
# linker's map of the program, so that they name exactly what went in.
set(linkMap ${PROJECT_BINARY_DIR}/accident-survey.map)
target_link_options(accident-survey PRIVATE LINKER:-Map=${linkMap})
add_custom_command(TARGET accident-survey POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${writers}/notices.py ${linkMap} ${PROJECT_BINARY_DIR}
        */$<TARGET_FILE_NAME:accident-survey> ${PROJECT_NAME} ${PROJECT_VERSION} ${projectCopyrightHolder}
        ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_OBJDUMP}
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
set(manual "")
if(NOT WIN32)
    set(manual ${PROJECT_BINARY_DIR}/accident-survey.1)
endif()
add_custom_target(staged-files
    COMMAND ${Python3_EXECUTABLE} ${writers}/stage.py ${contents} ${staged} ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
        $<TARGET_FILE:accident-survey> ${CMAKE_STRIP} ${PROJECT_NAME} ${projectMaintainer} ${manual} -- ${kinds}
    DEPENDS accident-survey
    VERBATIM)

# Each package target makes its download in downloads/.
set(downloadFolder ${PROJECT_BINARY_DIR}/downloads)
set(programDownloads "")
function(accident_survey_package_target kind download writer)
    add_custom_target(${kind}-package
        COMMAND ${CMAKE_COMMAND} -E make_directory ${downloadFolder}
        COMMAND ${Python3_EXECUTABLE} ${writers}/${writer} ${contents} ${staged} ${ARGN}
        VERBATIM)
    add_dependencies(${kind}-package staged-files)
    set(programDownloads ${programDownloads} ${downloadFolder}/${download} PARENT_SCOPE)
endfunction()
set(description ${PROJECT_SOURCE_DIR}/packaging/description.txt)

accident_survey_archive(${ACCIDENT_SURVEY_TARGET} archive)
accident_survey_package_target(archive ${archive} archive.py ${archiveKind} ${downloadFolder}/${archive} ${sourceDateEpoch})
if(ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE)
    accident_survey_debian_package(${ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE} debianPackage)
    accident_survey_package_target(debian ${debianPackage} debian_package.py ${components} ${downloadFolder}/${debianPackage}
        ${PROJECT_BINARY_DIR}/debian-package ${sourceDateEpoch} ${PROJECT_NAME} ${PROJECT_VERSION}
        ${ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE} ${projectMaintainer} ${PROJECT_DESCRIPTION} ${description})
endif()
if(ACCIDENT_SURVEY_RPM_ARCHITECTURE)
    accident_survey_rpm_package(${ACCIDENT_SURVEY_RPM_ARCHITECTURE} rpmPackage)
    accident_survey_package_target(rpm ${rpmPackage} rpm_package.py ${components}
        ${PROJECT_SOURCE_DIR}/packaging/accident-survey.rpmspec.in ${downloadFolder}/${rpmPackage}
        ${PROJECT_BINARY_DIR}/rpm-package ${sourceDateEpoch} ${PROJECT_NAME} ${PROJECT_VERSION}
        ${accidentSurveyRpmRelease} ${ACCIDENT_SURVEY_RPM_ARCHITECTURE} ${projectMaintainer} ${PROJECT_DESCRIPTION}
        ${description} ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
endif()
if(ACCIDENT_SURVEY_WINDOWS_PLATFORM)
    accident_survey_windows_installer(${ACCIDENT_SURVEY_TARGET} windowsInstaller)
    accident_survey_package_target(windows-installer ${windowsInstaller} windows_installer.py
        ${PROJECT_SOURCE_DIR}/packaging/accident-survey.wxs.in ${downloadFolder}/${windowsInstaller}
        ${PROJECT_BINARY_DIR}/windows-installer-package ${sourceDateEpoch} ${PROJECT_NAME} ${PROJECT_VERSION}
        ${ACCIDENT_SURVEY_WINDOWS_PLATFORM} ${projectPublisher})
endif()

# The bill of materials of each program download, from what the notices were made of.
add_custom_target(bills-of-materials
    COMMAND ${Python3_EXECUTABLE} ${writers}/spdx.py ${components} ${PROJECT_NAME} ${PROJECT_VERSION}
        ${projectCopyrightHolder} "Organization: ${projectPublisher} (${projectMaintainerAddress})" ${sourceDateEpoch}
        ${programDownloads}
    VERBATIM)

# The buildinfo of the whole release, written into dist/ once every download is there.
add_custom_target(buildinfo
    COMMAND ${Python3_EXECUTABLE} ${writers}/buildinfo.py ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/release-downloads
        ${PROJECT_SOURCE_DIR}/dist ${PROJECT_NAME} ${PROJECT_VERSION} ${sourceDateEpoch}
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
