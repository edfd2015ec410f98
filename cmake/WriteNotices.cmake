# Usage: cmake -DMAP_FILE=... -DOUTPUT_DIR=... -DPROGRAM=... -DNAME=... -DVERSION=...
#              -DHOLDER=... -DLICENSE_FILE=... -P WriteNotices.cmake
# Writes the notices of a program whose runtime is linked into it, from the linker's map of that
# very link: which archive members and start-up objects went in, which Debian package each came
# from, in which version, and that package's own copyright file. So the notices follow the
# toolchain that linked the program. Three files come out in OUTPUT_DIR:
#   copyright    Debian's machine-readable format, naming the texts of the GPL and LGPL by their
#                place in /usr/share/common-licenses, as a Debian package must;
#   NOTICES      the same, followed by those full texts, for a download that may land anywhere;
#   built-using  the source packages of what was linked in, with their versions, as a Debian
#                package's Built-Using field names them;
#   components   for the bill of materials (WriteSpdx.cmake), a line for each Debian package of
#                which something was linked in: its component, package, version and license as
#                an SPDX expression, separated by |.
# PROGRAM is a pattern for the program's path; HOLDER its copyright holder, with the year.
cmake_minimum_required(VERSION 3.20)

# What may be linked in, by the Debian package it comes from (and for mingw-w64's, by the
# file's name): the component it belongs to, its license as Debian's copyright format names it
# and as an SPDX expression, and the licenses whose full texts it needs. Anything else stops the build, so that nothing is
# linked in without its notice.
set(componentCount 0)
function(component packagePattern filePattern name license spdxLicense)
    math(EXPR i "${componentCount} + 1")
    set(componentCount ${i} PARENT_SCOPE)
    set(componentPackage${i} "${packagePattern}" PARENT_SCOPE)
    set(componentFile${i} "${filePattern}" PARENT_SCOPE)
    set(componentName${i} "${name}" PARENT_SCOPE)
    set(componentLicense${i} "${license}" PARENT_SCOPE)
    set(componentSpdx${i} "${spdxLicense}" PARENT_SCOPE)
    set(componentTexts${i} ${ARGN} PARENT_SCOPE)
endfunction()
set(gccLicense "GPL-3+ with GCC-exception-3.1 exception")
set(gccSpdx "GPL-3.0-or-later WITH GCC-exception-3.1")
component("^libc6-dev" "" "GNU C Library" "LGPL-2.1+" "LGPL-2.1-or-later" LGPL-2.1)
component("^(libstdc\\+\\+-[0-9]+-dev|g\\+\\+-mingw-w64)" "" "GNU C++ Library (libstdc++)" "${gccLicense}" "${gccSpdx}"
    GPL-3)
component("^(libgcc-[0-9]+-dev|gcc-mingw-w64)" "" "GCC runtime libraries" "${gccLicense}" "${gccSpdx}" GPL-3)
component("^mingw-w64-.*-dev$" "^lib(win)?pthread\\.a$" "winpthreads, of mingw-w64" "expat and BSD-3-clause-Lockless"
    "MIT AND BSD-3-Clause")
component("^mingw-w64-.*-dev$" "" "mingw-w64 runtime" "ZPL-2.1" "ZPL-2.1")

set("licenseNote_LGPL-2.1+"
    "On Debian systems, the full text of the GNU Lesser General Public License, version 2.1, is in /usr/share/common-licenses/LGPL-2.1.")
set("licenseNote_${gccLicense}"
    "On Debian systems, the full text of the GNU General Public License, version 3, is in /usr/share/common-licenses/GPL-3. The GCC Runtime Library Exception, version 3.1, is in the copyright file of GCC above.")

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
# absolute path; the program's own objects have paths relative to its build folder.
function(linkedFiles mapFile result)
    file(STRINGS "${mapFile}" lines REGEX "^(LOAD )?/")
    set(files "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^(/[^ (]+\\.a)\\(")
            list(APPEND files "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^LOAD (/[^ ]+\\.o)$")
            list(APPEND files "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
    set(${result} "${files}" PARENT_SCOPE)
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

linkedFiles("${MAP_FILE}" files)
set(used "")
set(sources "")
set(componentRecords "")
foreach(file IN LISTS files)
    debianPackageOf("${file}" package version copyrightFile)
    sourceOf(${package} source)
    list(APPEND sources "${source}")
    componentOf("${file}" ${package} i)
    list(APPEND used ${i})
    set(componentPackages${i} "${componentPackages${i}};${package} ${version}")
    list(APPEND componentRecords "${componentName${i}}|${package}|${version}|${componentSpdx${i}}")
    set(componentCopyrights${i} "${componentCopyrights${i}};${copyrightFile}")
endforeach()
list(REMOVE_DUPLICATES used)
list(SORT used COMPARE NATURAL)

set(licenses "MIT")
set(fullTexts "")
set(copyrightFiles "")
set(componentLines "")
foreach(i IN LISTS used)
    list(APPEND licenses "${componentLicense${i}}")
    list(APPEND fullTexts ${componentTexts${i}})
    set(packages ${componentPackages${i}})
    list(REMOVE_DUPLICATES packages)
    list(REMOVE_ITEM packages "")
    list(JOIN packages ", " packages)
    string(APPEND componentLines "${componentName${i}}, from the Debian package ${packages}: ${componentLicense${i}}\n")
    list(APPEND copyrightFiles ${componentCopyrights${i}})
endforeach()
list(REMOVE_DUPLICATES licenses)
list(REMOVE_DUPLICATES fullTexts)
list(REMOVE_DUPLICATES copyrightFiles)
list(REMOVE_ITEM copyrightFiles "")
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
list(JOIN licenses ";" names)
string(REPLACE " and " ";" names "${names}")
list(REMOVE_ITEM names MIT)
foreach(license IN LISTS names)
    if(NOT DEFINED "licenseNote_${license}")
        set("licenseNote_${license}" "Its full text is in the copyright file of the component above.")
    endif()
    fieldText("${licenseNote_${license}}" note)
    string(APPEND document "\nLicense: ${license}\n${note}\n")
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

list(REMOVE_DUPLICATES componentRecords)
list(SORT componentRecords)
list(JOIN componentRecords "\n" componentRecords)
file(WRITE "${OUTPUT_DIR}/components" "${componentRecords}\n")
