# Usage: cmake -DDIST=... -DBUILD=... -DEPOCH=... -DBUILD_ARCHITECTURE=... -P WriteBuildinfo.cmake
# Writes the buildinfo into DIST, in Debian's deb822 form: what a rebuilder needs to get
# the same bytes, and to tell a mismatch from tampering. It names the source and version (from
# BUILD, a release build's folder: its cache and its release-downloads), the checksums of every download that the source
# archive is built into (the source archive itself is the build's input; SHA256SUMS holds its
# checksum, and a rebuild from it writes the same buildinfo), the build architecture, the time every file carries (SOURCE_DATE_EPOCH) with the
# rest of the environment that scripts/release fixes, and in Installed-Build-Depends the exact
# version of every Debian package whose version decides the bytes: for each target of
# Targets.cmake its compiler, C library, C++ library, GCC runtime and binutils, and the tools
# that write the files and packages. No date, path or host name, so that a rebuild writes it the same.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)

file(STRINGS ${BUILD}/CMakeCache.txt version REGEX "^CMAKE_PROJECT_VERSION:")
string(REGEX REPLACE "^[^=]*=" "" version "${version}")
file(STRINGS ${BUILD}/release-downloads rows)
set(downloads "")
foreach(row IN LISTS rows)
    separate_arguments(fields UNIX_COMMAND "${row}")
    list(GET fields 1 kind)
    list(GET fields 2 download)
    if(kind STREQUAL "source")
        set(source ${download})
    elseif(kind STREQUAL "buildinfo")
        set(buildinfo ${download})
    elseif(NOT kind STREQUAL "checksums")
        list(APPEND downloads ${download})
    endif()
endforeach()

# The tools that write the archives, packages and manuals, and the libraries they compress with:
# rpm's for the RPM packages, msitools' (with GNOME's cabinet library) and faketime for the
# Windows Installer packages.
set(packages cmake libarchive13 dpkg gzip liblzma5 zlib1g rpm librpm9 librpmbuild9 librpmio9 wixl msitools libmsi0
    libgcab-1.0-0 faketime libfaketime)

function(ownerOf path result)
    file(REAL_PATH "${path}" real)
    execute_process(COMMAND dpkg-query -S "${real}" OUTPUT_VARIABLE owner COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    set(${result} "${owner}" PARENT_SCOPE)
endfunction()

foreach(target IN LISTS accidentSurveyTargets)
    accident_survey_target(${target})
    if(target MATCHES "^windows-")
        set(compiler ${targetTriplet}-g++-posix)
        set(libraries libmingwex.a libstdc++.a libgcc.a)
    else()
        set(compiler ${targetTriplet}-g++)
        set(libraries libc.a libstdc++.a libgcc.a)
    endif()
    find_program(compilerPath ${compiler} REQUIRED NO_CACHE)
    find_program(linkerPath ${targetTriplet}-ld REQUIRED NO_CACHE)
    foreach(path IN ITEMS ${compilerPath} ${linkerPath})
        ownerOf(${path} owner)
        list(APPEND packages ${owner})
    endforeach()
    foreach(library IN LISTS libraries)
        execute_process(COMMAND ${compiler} -print-file-name=${library} OUTPUT_VARIABLE path
            OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        ownerOf(${path} owner)
        list(APPEND packages ${owner})
    endforeach()
    unset(compilerPath)
    unset(linkerPath)
endforeach()
list(REMOVE_DUPLICATES packages)
list(SORT packages)

# A package as installed for the build's own architecture (or for all), with its version.
set(depends "")
foreach(package IN LISTS packages)
    execute_process(COMMAND dpkg-query -W "-f=\${Architecture} \${Version}\\n" ${package}
        OUTPUT_VARIABLE installed COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCH "(^|\n)(${BUILD_ARCHITECTURE}|all) ([^\n]+)" found "${installed}")
    if(NOT found)
        message(FATAL_ERROR "${package} is not installed for ${BUILD_ARCHITECTURE}")
    endif()
    list(APPEND depends " ${package} (= ${CMAKE_MATCH_3})")
endforeach()
list(JOIN depends ",\n" depends)

list(SORT downloads)
set(checksums "")
foreach(download IN LISTS downloads)
    file(SHA256 ${DIST}/${download} sum)
    file(SIZE ${DIST}/${download} size)
    string(APPEND checksums " ${sum} ${size} ${download}\n")
endforeach()

file(WRITE ${DIST}/${buildinfo} "Format: 1.0
Source: ${source}
Version: ${version}
Build-Architecture: ${BUILD_ARCHITECTURE}
Checksums-Sha256:
${checksums}Environment:
 LC_ALL=\"C\"
 SOURCE_DATE_EPOCH=\"${EPOCH}\"
 TZ=\"UTC\"
 umask=\"022\"
Installed-Build-Depends:
${depends}
")
