# The names of the release's downloads, for every target of cmake/Targets.cmake (what each holds is
# packaging/contents). CMakeLists.txt names its packages with these functions and, at configure
# time, writes the whole list into the build folder as release-downloads, a line a download:
#   <target, or - for the release as a whole> <kind> <file name>
# where kind is archive, debian, rpm, windows-installer, web-page, wasi-program, bill-of-materials,
# source, buildinfo or checksums. scripts/release, the writers, the release tests, .ci/run and bench/run take the
# names from there (packaging/writers/downloads.py reads it).
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)

function(accident_survey_archive_base target result)
    set(${result} ${PROJECT_NAME}-${accidentSurveyVersion}-${target} PARENT_SCOPE)
endfunction()

function(accident_survey_archive target result)
    accident_survey_archive_base(${target} base)
    if(target MATCHES "^windows-")
        set(${result} ${base}.zip PARENT_SCOPE)
    else()
        set(${result} ${base}.tar.gz PARENT_SCOPE)
    endif()
endfunction()

function(accident_survey_debian_package architecture result)
    set(${result} ${PROJECT_NAME}_${accidentSurveyVersion}_${architecture}.deb PARENT_SCOPE)
endfunction()

# The RPM package's release number: the first packaging of each version.
set(accidentSurveyRpmRelease 1)

function(accident_survey_rpm_package architecture result)
    set(${result} ${PROJECT_NAME}-${accidentSurveyVersion}-${accidentSurveyRpmRelease}.${architecture}.rpm PARENT_SCOPE)
endfunction()

function(accident_survey_windows_installer target result)
    accident_survey_archive_base(${target} base)
    set(${result} ${base}.msi PARENT_SCOPE)
endfunction()

# The survey for WebAssembly, made by the release target web: the page, and the program for WASI
# runtimes.
set(accidentSurveyWebTarget web)

function(accident_survey_web_page result)
    set(${result} ${PROJECT_NAME}-${accidentSurveyVersion}-web.html PARENT_SCOPE)
endfunction()

function(accident_survey_wasi_program result)
    set(${result} ${PROJECT_NAME}-${accidentSurveyVersion}-wasi.wasm PARENT_SCOPE)
endfunction()

function(accident_survey_source_archive result)
    set(${result} ${PROJECT_NAME}-${accidentSurveyVersion}.tar.gz PARENT_SCOPE)
endfunction()

function(accident_survey_write_downloads path)
    set(lines "")
    # A line for a program download of the target, and one for its bill of materials.
    macro(programDownload kind download)
        string(APPEND lines "${target} ${kind} ${download}\n${target} bill-of-materials ${download}.spdx.json\n")
    endmacro()
    foreach(target IN LISTS accidentSurveyTargets)
        accident_survey_target(${target})
        accident_survey_archive(${target} archive)
        programDownload(archive ${archive})
        if(targetDebianArchitecture)
            accident_survey_debian_package(${targetDebianArchitecture} package)
            programDownload(debian ${package})
        endif()
        if(targetRpmArchitecture)
            accident_survey_rpm_package(${targetRpmArchitecture} package)
            programDownload(rpm ${package})
        endif()
        if(targetWindowsPlatform)
            accident_survey_windows_installer(${target} package)
            programDownload(windows-installer ${package})
        endif()
    endforeach()
    set(target ${accidentSurveyWebTarget})
    accident_survey_web_page(page)
    programDownload(web-page ${page})
    accident_survey_wasi_program(program)
    programDownload(wasi-program ${program})
    accident_survey_source_archive(source)
    string(APPEND lines "- source ${source}\n")
    string(APPEND lines "- buildinfo ${PROJECT_NAME}-${accidentSurveyVersion}.buildinfo\n- checksums SHA256SUMS\n")
    file(CONFIGURE OUTPUT ${path} CONTENT "${lines}")
endfunction()
