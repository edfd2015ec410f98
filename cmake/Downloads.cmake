# The release's downloads: their names and what each archive and package holds, for every target
# of cmake/Targets.cmake. CMakeLists.txt names its packages with these functions and, at
# configure time, writes the whole list into the build folder as release-downloads, a line a
# download:
#   <target, or - for the release as a whole> <kind> <file name> [<file it holds>...]
# where kind is archive, debian, rpm, windows-installer, bill-of-materials, source, buildinfo or
# checksums; an archive's files are given inside its top folder, which is named as the archive
# without its extension, and a Windows Installer package's inside the program's folder.
# scripts/release, the release tests, .ci/run and bench/run take the names from there.
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)

function(accident_survey_archive_base target result)
    set(${result} ${PROJECT_NAME}-${PROJECT_VERSION}-${target} PARENT_SCOPE)
endfunction()

function(accident_survey_archive target result)
    accident_survey_archive_base(${target} base)
    if(target MATCHES "^windows-")
        set(${result} ${base}.zip PARENT_SCOPE)
    else()
        set(${result} ${base}.tar.gz PARENT_SCOPE)
    endif()
endfunction()

# The files of an archive; a release one holds the notices of what is linked into its program too.
function(accident_survey_archive_files target release result)
    set(notices "")
    if(target MATCHES "^windows-")
        if(release)
            set(notices NOTICES)
        endif()
        set(${result} README.md LICENSE ${notices} bin/${PROJECT_NAME}.exe PARENT_SCOPE)
    else()
        set(doc share/doc/${PROJECT_NAME})
        if(release)
            set(notices ${doc}/NOTICES)
        endif()
        set(${result} bin/${PROJECT_NAME} ${doc}/README.md ${doc}/LICENSE ${notices} share/man/man1/${PROJECT_NAME}.1
            PARENT_SCOPE)
    endif()
endfunction()

function(accident_survey_debian_package architecture result)
    set(${result} ${PROJECT_NAME}_${PROJECT_VERSION}_${architecture}.deb PARENT_SCOPE)
endfunction()

# The RPM package's release number: the first packaging of each version.
set(accidentSurveyRpmRelease 1)

function(accident_survey_rpm_package architecture result)
    set(${result} ${PROJECT_NAME}-${PROJECT_VERSION}-${accidentSurveyRpmRelease}.${architecture}.rpm PARENT_SCOPE)
endfunction()

set(accidentSurveyRpmPackageFiles usr/bin/${PROJECT_NAME} usr/share/man/man1/${PROJECT_NAME}.1.gz
    usr/share/doc/${PROJECT_NAME}/README.md usr/share/licenses/${PROJECT_NAME}/LICENSE
    usr/share/licenses/${PROJECT_NAME}/NOTICES)

function(accident_survey_windows_installer target result)
    accident_survey_archive_base(${target} base)
    set(${result} ${base}.msi PARENT_SCOPE)
endfunction()

# The files that the Windows Installer package puts in the program's folder.
set(accidentSurveyWindowsInstallerFiles ${PROJECT_NAME}.exe LICENSE NOTICES)

function(accident_survey_source_archive result)
    set(${result} ${PROJECT_NAME}-${PROJECT_VERSION}.tar.gz PARENT_SCOPE)
endfunction()

set(accidentSurveyDebianPackageFiles usr/bin/${PROJECT_NAME} usr/share/man/man1/${PROJECT_NAME}.1.gz
    usr/share/doc/${PROJECT_NAME}/copyright usr/share/doc/${PROJECT_NAME}/changelog.gz
    usr/share/lintian/overrides/${PROJECT_NAME})

function(accident_survey_write_downloads path)
    set(lines "")
    # A line for a program download of the target, with the files it holds, and one for its bill
    # of materials.
    macro(programDownload kind download)
        string(REPLACE ";" " " held "${ARGN}")
        string(APPEND lines "${target} ${kind} ${download} ${held}\n${target} bill-of-materials ${download}.spdx.json\n")
    endmacro()
    foreach(target IN LISTS accidentSurveyTargets)
        accident_survey_target(${target})
        accident_survey_archive(${target} archive)
        accident_survey_archive_files(${target} ON files)
        programDownload(archive ${archive} ${files})
        if(targetDebianArchitecture)
            accident_survey_debian_package(${targetDebianArchitecture} package)
            programDownload(debian ${package} ${accidentSurveyDebianPackageFiles})
        endif()
        if(targetRpmArchitecture)
            accident_survey_rpm_package(${targetRpmArchitecture} package)
            programDownload(rpm ${package} ${accidentSurveyRpmPackageFiles})
        endif()
        if(targetWindowsPlatform)
            accident_survey_windows_installer(${target} package)
            programDownload(windows-installer ${package} ${accidentSurveyWindowsInstallerFiles})
        endif()
    endforeach()
    accident_survey_source_archive(source)
    string(APPEND lines "- source ${source}\n")
    string(APPEND lines "- buildinfo ${PROJECT_NAME}-${PROJECT_VERSION}.buildinfo\n- checksums SHA256SUMS\n")
    file(CONFIGURE OUTPUT ${path} CONTENT "${lines}")
endfunction()
