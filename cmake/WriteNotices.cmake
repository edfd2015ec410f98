# Usage: cmake -DMAP_FILE=... -DOUTPUT_DIR=... -DPROGRAM=... -DNAME=... -DVERSION=...
#              -DHOLDER=... -DLICENSE_FILE=... -DOBJDUMP=... -P WriteNotices.cmake
# Writes the notices of a program whose runtime is linked into it, from the linker's map of that
# very link: which archive members and start-up objects went in, which Debian package each came
# from, in which version, and that package's own copyright file. Where that file is in Debian's
# machine-readable format, each member's licenses are those that its Files paragraphs give the
# member's source, as the member's debugging information names it (read with OBJDUMP). So the
# notices follow the toolchain that linked the program. These files come out in OUTPUT_DIR:
#   copyright    Debian's machine-readable format, naming the texts of the GPL and LGPL by their
#                place in /usr/share/common-licenses, as a Debian package must;
#   NOTICES      the same, followed by those full texts, for a download that may land anywhere;
#   built-using  the source packages of what was linked in, with their versions, as a Debian
#                package's Built-Using field names them;
#   components   for the bill of materials (WriteSpdx.cmake), a line for each Debian package of
#                which something was linked in: its component, package, version and license as
#                an SPDX expression, separated by |;
#   license-expression
#                the program's license as an SPDX expression, for the bill of materials and the
#                RPM package;
#   license-texts/LicenseRef-*
#                the text of each license in those expressions that SPDX has no identifier for.
# PROGRAM is a pattern for the program's path; HOLDER its copyright holder, with the year.
cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/DebianCopyright.cmake)

# What may be linked in, by the Debian package it comes from (and for mingw-w64's, by the
# file's name): the component it belongs to, the licenses that all of it is under, as Debian's
# copyright format names them, and the licenses whose full texts it needs. Anything else stops
# the build, so that nothing is linked in without its notice.
set(componentCount 0)
function(component packagePattern filePattern name licenses)
    math(EXPR i "${componentCount} + 1")
    set(componentCount ${i} PARENT_SCOPE)
    set(componentPackage${i} "${packagePattern}" PARENT_SCOPE)
    set(componentFile${i} "${filePattern}" PARENT_SCOPE)
    set(componentName${i} "${name}" PARENT_SCOPE)
    set(componentLicenses${i} "${licenses}" PARENT_SCOPE)
    set(componentTexts${i} ${ARGN} PARENT_SCOPE)
endfunction()
set(gccLicense "GPL-3+ with GCC-exception-3.1 exception")
component("^libc6-dev" "" "GNU C Library" "LGPL-2.1+" LGPL-2.1)
component("^(libstdc\\+\\+-[0-9]+-dev|g\\+\\+-mingw-w64)" "" "GNU C++ Library (libstdc++)" "${gccLicense}" GPL-3)
component("^(libgcc-[0-9]+-dev|gcc-mingw-w64)" "" "GCC runtime libraries" "${gccLicense}" GPL-3)
# winpthreads is built with its pthread.h, whose inline code is Lockless Inc.'s; the rest of
# mingw-w64 is the project's own where no other Files paragraph names a member's source.
component("^mingw-w64-.*-dev$" "^lib(win)?pthread\\.a$" "winpthreads, of mingw-w64" "expat;BSD-3-clause-Lockless")
component("^mingw-w64-.*-dev$" "" "mingw-w64 runtime" "ZPL-2.1")

set("licenseNote_LGPL-2.1+"
    "On Debian systems, the full text of the GNU Lesser General Public License, version 2.1, is in /usr/share/common-licenses/LGPL-2.1.")
set("licenseNote_${gccLicense}"
    "On Debian systems, the full text of the GNU General Public License, version 3, is in /usr/share/common-licenses/GPL-3. The GCC Runtime Library Exception, version 3.1, is in the copyright file of GCC above.")

# The SPDX identifiers of the licenses, by their names in Debian's copyright files; any other is
# a LicenseRef- of its own, whose text goes with the bill of materials.
set(spdx_MIT "MIT")
set("spdx_LGPL-2.1+" "LGPL-2.1-or-later")
set("spdx_${gccLicense}" "GPL-3.0-or-later WITH GCC-exception-3.1")
set(spdx_ZPL-2.1 "ZPL-2.1")
set(spdx_expat "MIT")
set(spdx_ISC "ISC")
set(spdx_BSD-3-clause "BSD-3-Clause")
set(spdx_BSD-3-clause-Lockless "BSD-3-Clause")

function(spdxOf license result)
    if(DEFINED "spdx_${license}")
        set(${result} "${spdx_${license}}" PARENT_SCOPE)
    else()
        string(REGEX REPLACE "[^A-Za-z0-9.-]+" "-" id "${license}")
        set(${result} "LicenseRef-${id}" PARENT_SCOPE)
    endif()
endfunction()

function(componentOf file package result)
    get_filename_component(base "${file}" NAME)
    foreach(i RANGE 1 ${componentCount})
        if(package MATCHES "${componentPackage${i}}" AND base MATCHES "${componentFile${i}}")
            set(${result} ${i} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "No notice is known for ${file}, of the Debian package ${package}, which the linker "
        "put into the program.")
endfunction()

function(debianPackageOf file package version copyright)
    file(REAL_PATH "${file}" real)
    execute_process(COMMAND dpkg-query -S "${real}" OUTPUT_VARIABLE owner RESULT_VARIABLE failed
        ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed)
        message(FATAL_ERROR "No Debian package holds ${real}, which the linker put into the program: "
            "its notices are taken from the package's copyright file.")
    endif()
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    execute_process(COMMAND dpkg-query -W "-f=\${Version}" "${owner}" OUTPUT_VARIABLE ownerVersion
        COMMAND_ERROR_IS_FATAL ANY)
    set(${package} "${owner}" PARENT_SCOPE)
    set(${version} "${ownerVersion}" PARENT_SCOPE)
    file(REAL_PATH "/usr/share/doc/${owner}/copyright" copyrightFile)
    set(${copyright} "${copyrightFile}" PARENT_SCOPE)
endfunction()

# The files of others that went into the program: archive members and start-up objects, by
# absolute path; the program's own objects have paths relative to its build folder. Sets
# <result> to the files and, for each archive among them, membersOf_<file> to its members.
function(linkedFiles mapFile result)
    file(STRINGS "${mapFile}" lines REGEX "^(LOAD )?/")
    set(files "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^(/[^ (]+\\.a)\\(([^)]+)\\)")
            list(APPEND files "${CMAKE_MATCH_1}")
            list(APPEND membersOf_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
        elseif(line MATCHES "^LOAD (/[^ ]+\\.o)$")
            list(APPEND files "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
    foreach(file IN LISTS files)
        if(DEFINED membersOf_${file})
            list(REMOVE_DUPLICATES membersOf_${file})
            set(membersOf_${file} "${membersOf_${file}}" PARENT_SCOPE)
        endif()
    endforeach()
    set(${result} "${files}" PARENT_SCOPE)
endfunction()

# The upstream sources of what went into the program from file, an archive or an object: for
# each member that the link took (or the object itself), the path of its source as the name of
# its compilation unit gives it, or, for a member that has no debugging information (an import
# stub, made from a .def file), "" and the member's name. Where an archive holds two members of
# the same name (mingw-w64's strtof.o, from gdtoa and from stdio), the map cannot tell which one
# went in, so both sources are given. Sets <result> to a list of "source|member".
function(linkedSources file result)
    execute_process(COMMAND ${OBJDUMP} --dwarf=info --dwarf-depth=1 "${file}" OUTPUT_VARIABLE dump
        COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "[][;\\]" "_" dump "${dump}")
    string(REPLACE "\n" ";" lines "${dump}")
    set(found "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ ]+):[ \t]+file format ")
            get_filename_component(member "${CMAKE_MATCH_1}" NAME)
        elseif(line MATCHES "^ +<[0-9a-f]+> +DW_AT_name +: (\\([^)]*\\): )?(\\./)?([^ ]+)$")
            list(APPEND sourcesOf_${member} "${CMAKE_MATCH_3}")
        endif()
    endforeach()
    set(members "${membersOf_${file}}")
    if(NOT DEFINED membersOf_${file})
        get_filename_component(members "${file}" NAME)
    endif()
    foreach(member IN LISTS members)
        if(sourcesOf_${member} STREQUAL "")
            list(APPEND found "|${member}")
        endif()
        foreach(source IN LISTS sourcesOf_${member})
            list(APPEND found "${source}|${member}")
        endforeach()
    endforeach()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

# A text as the value of a field in Debian's copyright format: each line indented by a space,
# an empty line written as a lone dot.
function(fieldText text result)
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(REPLACE "\n" "\n " text "${text}")
    string(REGEX REPLACE "\n[ \t]+(\n|$)" "\n .\\1" text "${text}")
    string(REGEX REPLACE "\n[ \t]+(\n|$)" "\n .\\1" text "${text}")
    set(${result} " ${text}" PARENT_SCOPE)
endfunction()

# The source package of a Debian package, as Built-Using names it: "source (= version)".
function(sourceOf package result)
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})" "${package}"
        OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    set(${result} "${source}" PARENT_SCOPE)
endfunction()

# Where the package's copyright file is machine-readable, adds to the licenses of component i
# those that its Files paragraphs give each source linked from file, and to
# componentSources<i>_<license> the sources under each; a member without a source is under the
# paragraph of all files.
function(addMemberLicenses file copyrightFile i)
    debianCopyrightReadFiles("${copyrightFile}" paragraphs)
    linkedSources("${file}" linked)
    get_filename_component(archive "${file}" NAME)
    foreach(entry IN LISTS linked)
        string(REGEX REPLACE "\\|.*" "" source "${entry}")
        debianCopyrightLicensesOf(paragraphs "${source}" licenses)
        if(source STREQUAL "")
            set(source "the members of ${archive} that name no source")
        endif()
        foreach(license IN LISTS licenses)
            list(APPEND componentLicenses${i} "${license}")
            list(APPEND componentMemberLicenses${i} "${license}")
            list(APPEND "componentSources${i}_${license}" "${source}")
            set("componentSources${i}_${license}" "${componentSources${i}_${license}}" PARENT_SCOPE)
            set("licenseCopyright_${license}" "${copyrightFile}" PARENT_SCOPE)
        endforeach()
    endforeach()
    set(componentLicenses${i} "${componentLicenses${i}}" PARENT_SCOPE)
    set(componentMemberLicenses${i} "${componentMemberLicenses${i}}" PARENT_SCOPE)
endfunction()

# The SPDX expression of licenses, names as Debian's copyright format has them.
function(spdxExpression licenses result)
    string(REPLACE " and " ";" terms "${licenses}")
    set(ids "")
    foreach(term IN LISTS terms)
        spdxOf("${term}" id)
        list(APPEND ids "${id}")
    endforeach()
    list(REMOVE_DUPLICATES ids)
    list(JOIN ids " AND " expression)
    set(${result} "${expression}" PARENT_SCOPE)
endfunction()

linkedFiles("${MAP_FILE}" files)
set(used "")
set(sources "")
foreach(file IN LISTS files)
    debianPackageOf("${file}" package version copyrightFile)
    sourceOf(${package} source)
    list(APPEND sources "${source}")
    componentOf("${file}" ${package} i)
    if(NOT ${i} IN_LIST used)
        list(APPEND used ${i})
        set(componentMemberLicenses${i} "")
    endif()
    list(APPEND componentPackages${i} "${package}|${version}")
    list(APPEND componentCopyrights${i} "${copyrightFile}")
    debianCopyrightIsMachineReadable("${copyrightFile}" machineReadable)
    if(machineReadable)
        foreach(license IN LISTS componentLicenses${i})
            if(NOT DEFINED "licenseCopyright_${license}")
                set("licenseCopyright_${license}" "${copyrightFile}")
            endif()
        endforeach()
        addMemberLicenses("${file}" "${copyrightFile}" ${i})
    endif()
endforeach()
list(SORT used COMPARE NATURAL)

set(licenses "MIT")
set(fullTexts "")
set(copyrightFiles "")
set(componentLines "")
set(componentRecords "")
foreach(i IN LISTS used)
    list(REMOVE_DUPLICATES componentLicenses${i})
    list(JOIN componentLicenses${i} " and " componentLicense)
    spdxExpression("${componentLicense}" componentSpdx)
    list(APPEND licenses ${componentLicenses${i}})
    list(APPEND fullTexts ${componentTexts${i}})
    list(REMOVE_DUPLICATES componentPackages${i})
    set(packages "")
    foreach(packageVersion IN LISTS componentPackages${i})
        string(REPLACE "|" " " named "${packageVersion}")
        list(APPEND packages "${named}")
        list(APPEND componentRecords "${componentName${i}}|${packageVersion}|${componentSpdx}")
    endforeach()
    list(JOIN packages ", " packages)
    string(APPEND componentLines "${componentName${i}}, from the Debian package ${packages}: ${componentLicense}\n")
    list(REMOVE_DUPLICATES componentMemberLicenses${i})
    foreach(license IN LISTS componentMemberLicenses${i})
        set(linkedSources "${componentSources${i}_${license}}")
        list(REMOVE_DUPLICATES linkedSources)
        list(JOIN linkedSources ", " linkedSources)
        string(APPEND componentLines "  ${license}: ${linkedSources}\n")
    endforeach()
    list(APPEND copyrightFiles ${componentCopyrights${i}})
endforeach()
list(REMOVE_DUPLICATES licenses)
list(REMOVE_DUPLICATES fullTexts)
list(REMOVE_DUPLICATES copyrightFiles)
list(JOIN licenses " and " programLicense)

set(comment "The program holds its own code and, linked into it, parts of these components:\n\n")
string(APPEND comment "${componentLines}\nThe copyright file of each of those Debian packages follows in full.\n")
foreach(copyrightFile IN LISTS copyrightFiles)
    file(READ "${copyrightFile}" text)
    string(APPEND comment "\n==== ${copyrightFile}\n\n${text}")
endforeach()
fieldText("${comment}" comment)

set(header "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${NAME}
Source: ${NAME}-${VERSION}.tar.gz, the release's source archive
")
# The GNU C Library, the first component above, asks that the program can be linked again with another.
if(1 IN_LIST used)
    fieldText("The GNU C Library is linked into the program. To link the program again with a \
modified C library, unpack ${NAME}-${VERSION}.tar.gz, the release's source archive, which holds the \
program's complete source; install the modified library in place of the toolchain's and run \
scripts/release in the unpacked folder. It builds every download anew, this one included." relinking)
    string(APPEND header "Comment:${relinking}\n")
endif()

file(READ "${LICENSE_FILE}" mitText)
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" mitText "${mitText}")
fieldText("${mitText}" mitText)

set(document "${header}
Files: *
Copyright: ${HOLDER}
License: MIT

Files: ${PROGRAM}
Copyright: ${HOLDER}, and the holders named in the notices below
License: ${programLicense}
Comment:${comment}

License: MIT
${mitText}
")
# Each license, but the program's own, with its text where a machine-readable copyright file of
# the toolchain has it, or else where to find it. Those that SPDX has no identifier for are kept
# for the bill of materials too.
list(JOIN licenses ";" names)
string(REPLACE " and " ";" names "${names}")
list(REMOVE_DUPLICATES names)
list(REMOVE_ITEM names MIT)
file(REMOVE_RECURSE "${OUTPUT_DIR}/license-texts")
foreach(license IN LISTS names)
    set(text "")
    if(DEFINED "licenseCopyright_${license}")
        debianCopyrightLicenseText("${licenseCopyright_${license}}" "${license}" text)
    endif()
    if(text STREQUAL "" AND DEFINED "licenseNote_${license}")
        set(text "${licenseNote_${license}}")
    elseif(text STREQUAL "")
        set(text "What it allows is in the copyright file of the component above, which names the files under it.")
    endif()
    fieldText("${text}" field)
    string(APPEND document "\nLicense: ${license}\n${field}\n")
    spdxOf("${license}" id)
    if(id MATCHES "^LicenseRef-")
        file(WRITE "${OUTPUT_DIR}/license-texts/${id}" "${text}\n")
    endif()
endforeach()
file(WRITE "${OUTPUT_DIR}/copyright" "${document}")

foreach(name IN LISTS fullTexts)
    file(READ "/usr/share/common-licenses/${name}" text)
    string(APPEND document "\n==== /usr/share/common-licenses/${name}\n\n${text}")
endforeach()
file(WRITE "${OUTPUT_DIR}/NOTICES" "${document}")

list(REMOVE_DUPLICATES sources)
list(SORT sources)
list(JOIN sources ", " builtUsing)
file(WRITE "${OUTPUT_DIR}/built-using" "${builtUsing}\n")

set(programTerms MIT)
foreach(license IN LISTS licenses)
    spdxExpression("${license}" expression)
    string(REPLACE " AND " ";" expression "${expression}")
    list(APPEND programTerms ${expression})
endforeach()
list(REMOVE_DUPLICATES programTerms)
list(JOIN programTerms " AND " programTerms)
file(WRITE "${OUTPUT_DIR}/license-expression" "${programTerms}\n")

list(REMOVE_DUPLICATES componentRecords)
list(SORT componentRecords)
list(JOIN componentRecords "\n" componentRecords)
file(WRITE "${OUTPUT_DIR}/components" "${componentRecords}\n")
