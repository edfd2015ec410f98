# A release build's wiring (ACCIDENT_SURVEY_RELEASE), included from CMakeLists.txt: the notices,
# from the link map; the staged files that every package of the download is made of; and the
# targets that make the packages besides CPack's archive, each named as cmake/Downloads.cmake
# names it, <kind>-package: debian-package and rpm-package for a Linux target,
# windows-installer-package for a Windows one; source-archive; and bills-of-materials for all
# of a target's program downloads.

# A download holds others' code, linked into the program: their notices are taken from the
# linker's map of the program, so that they name exactly what went in.
set(linkMap ${PROJECT_BINARY_DIR}/accident-survey.map)
target_link_options(accident-survey PRIVATE LINKER:-Map=${linkMap})
add_custom_command(TARGET accident-survey POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DMAP_FILE=${linkMap} -DOUTPUT_DIR=${PROJECT_BINARY_DIR}
        -DPROGRAM=*/$<TARGET_FILE_NAME:accident-survey> -DNAME=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION}
        -DHOLDER=${projectCopyrightHolder} -DLICENSE_FILE=${PROJECT_SOURCE_DIR}/LICENSE
        -DOBJDUMP=${CMAKE_OBJDUMP} -P ${PROJECT_SOURCE_DIR}/cmake/WriteNotices.cmake
    VERBATIM)
install(FILES ${PROJECT_BINARY_DIR}/NOTICES DESTINATION ${docDir})

# What every package writer is given: the staged files, the times, and what the packages say of
# the program.
set(staged ${PROJECT_BINARY_DIR}/staged)
set(stagedFiles ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/NOTICES)
set(manual "")
if(NOT WIN32)
    list(APPEND stagedFiles ${PROJECT_BINARY_DIR}/copyright)
    set(manual ${PROJECT_BINARY_DIR}/accident-survey.1)
endif()
add_custom_target(staged-files
    COMMAND ${CMAKE_COMMAND} -DSTAGED=${staged} -DPROGRAM=$<TARGET_FILE:accident-survey> -DSTRIP=${CMAKE_STRIP}
        -DMANUAL=${manual} "-DFILES=${stagedFiles}" -DEPOCH=${sourceDateEpoch}
        -P ${PROJECT_SOURCE_DIR}/cmake/StageReleaseFiles.cmake
    DEPENDS accident-survey
    VERBATIM)
set(packageArguments -DSTAGED=${staged} -DNAME=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION}
    -DEPOCH=${sourceDateEpoch})
set(linuxPackageArguments ${packageArguments} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
    -DDESCRIPTION=${PROJECT_SOURCE_DIR}/packaging/description.txt "-DMAINTAINER=${projectMaintainer}"
    "-DSUMMARY=${PROJECT_DESCRIPTION}")

# Each package target makes its package in packages/, where cpack puts the archive.
set(packages ${PROJECT_BINARY_DIR}/packages)
accident_survey_archive(${ACCIDENT_SURVEY_TARGET} archive)
set(programDownloads ${packages}/${archive})
function(accident_survey_package_target name package writer)
    add_custom_target(${name}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packages}
        COMMAND ${CMAKE_COMMAND} -DPACKAGE=${packages}/${package} -DWORK_DIR=${PROJECT_BINARY_DIR}/${name}
            ${ARGN} -P ${PROJECT_SOURCE_DIR}/cmake/${writer}
        VERBATIM)
    add_dependencies(${name} staged-files)
    set(programDownloads ${programDownloads} ${packages}/${package} PARENT_SCOPE)
endfunction()

if(ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE)
    accident_survey_debian_package(${ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE} debianPackage)
    accident_survey_package_target(debian-package ${debianPackage} WriteDebianPackage.cmake
        ${linuxPackageArguments} -DARCHITECTURE=${ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE}
        -DBUILT_USING=${PROJECT_BINARY_DIR}/built-using)
endif()
if(ACCIDENT_SURVEY_RPM_ARCHITECTURE)
    accident_survey_rpm_package(${ACCIDENT_SURVEY_RPM_ARCHITECTURE} rpmPackage)
    accident_survey_package_target(rpm-package ${rpmPackage} WriteRpmPackage.cmake
        ${linuxPackageArguments} -DARCHITECTURE=${ACCIDENT_SURVEY_RPM_ARCHITECTURE}
        -DRELEASE=${accidentSurveyRpmRelease} -DRECIPE=${PROJECT_SOURCE_DIR}/packaging/accident-survey.rpmspec.in
        -DLICENSE=${PROJECT_BINARY_DIR}/license-expression)
endif()
if(ACCIDENT_SURVEY_WINDOWS_PLATFORM)
    accident_survey_windows_installer(${ACCIDENT_SURVEY_TARGET} windowsInstaller)
    accident_survey_package_target(windows-installer-package ${windowsInstaller} WriteWindowsInstaller.cmake
        ${packageArguments} -DPLATFORM=${ACCIDENT_SURVEY_WINDOWS_PLATFORM} "-DMANUFACTURER=${projectPublisher}"
        -DSOURCE=${PROJECT_SOURCE_DIR}/packaging/accident-survey.wxs.in)
endif()

# The bill of materials of each program download, from what the notices were made of.
add_custom_target(bills-of-materials
    COMMAND ${CMAKE_COMMAND} "-DDOWNLOADS=${programDownloads}" -DCOMPONENTS=${PROJECT_BINARY_DIR}/components
        -DLICENSE_TEXTS=${PROJECT_BINARY_DIR}/license-texts -DLICENSE=${PROJECT_BINARY_DIR}/license-expression
        -DNAME=${PROJECT_NAME} -DVERSION=${PROJECT_VERSION} -DHOLDER=${projectCopyrightHolder}
        -DEPOCH=${sourceDateEpoch} -P ${PROJECT_SOURCE_DIR}/cmake/WriteSpdx.cmake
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
