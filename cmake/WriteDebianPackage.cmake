# Usage: cmake -DPACKAGE=... -DWORK_DIR=... -DPROGRAM=... -DSTRIP=... -DMANUAL=... -DCOPYRIGHT=...
#              -DBUILT_USING=... -DCHANGELOG=... -DNAME=... -DVERSION=... -DARCHITECTURE=... -DMAINTAINER=...
#              -DSUMMARY=... -DEPOCH=... -P WriteDebianPackage.cmake
# Makes PACKAGE, the .deb of the static program, laid out as Debian
# lays out a package: the program in /usr/bin, its manual gzipped, the copyright file and the
# changelog in its doc folder; BUILT_USING names the sources of what is linked into the program.
# Every entry belongs to root, has a fixed mode and the time EPOCH,
# so that the same sources give the same bytes.
cmake_minimum_required(VERSION 3.20)

set(tree ${WORK_DIR}/tree)
set(docDir ${tree}/usr/share/doc/${NAME})
file(REMOVE_RECURSE ${WORK_DIR})
get_filename_component(outputDir ${PACKAGE} DIRECTORY)
file(MAKE_DIRECTORY ${outputDir})
file(MAKE_DIRECTORY ${tree}/DEBIAN ${tree}/usr/bin ${tree}/usr/share/man/man1 ${docDir}
    ${tree}/usr/share/lintian/overrides)

function(run)
    execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# gzip -n leaves out the file's name and time, as Debian's packages do.
function(gzipInto source target)
    execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# CHANGELOG.md's entries, "## [version] - date" and their "- " items, in Debian's changelog
# format: a native package's changelog.gz is read as one.
# The Markdown's lines are split by hand: as a CMake list, a line with ; or an unmatched [ in it
# would run into the next.
function(debianChangelog markdown result)
    file(READ ${markdown} content)
    string(ASCII 1 semicolon)
    string(ASCII 2 openBracket)
    string(ASCII 3 closeBracket)
    string(REPLACE ";" "${semicolon}" content "${content}")
    string(REPLACE "[" "${openBracket}" content "${content}")
    string(REPLACE "]" "${closeBracket}" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(text "")
    set(entryDate "")
    foreach(line IN LISTS lines)
        string(REPLACE "${semicolon}" ";" line "${line}")
        string(REPLACE "${openBracket}" "[" line "${line}")
        string(REPLACE "${closeBracket}" "]" line "${line}")
        if(line MATCHES "^## \\[([^]]+)\\] - ([0-9-]+)$")
            if(NOT entryDate STREQUAL "")
                string(APPEND text "\n -- ${MAINTAINER}  ${entryDate}\n\n")
            endif()
            execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_2}"
                OUTPUT_VARIABLE entryDate OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            string(APPEND text "${NAME} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
        elseif(entryDate STREQUAL "")
            continue()
        elseif(line MATCHES "^### (.*)$")
            string(APPEND text "  ${CMAKE_MATCH_1}:\n")
        elseif(line MATCHES "^- (.*)$")
            string(APPEND text "  * ${CMAKE_MATCH_1}\n")
        elseif(line MATCHES "^  +(.*)$")
            string(APPEND text "    ${CMAKE_MATCH_1}\n")
        elseif(NOT line STREQUAL "")
            string(APPEND text "  ${line}\n")
        endif()
    endforeach()
    if(entryDate STREQUAL "")
        message(FATAL_ERROR "${markdown} has no entry of the form \"## [version] - date\".")
    endif()
    string(APPEND text "\n -- ${MAINTAINER}  ${entryDate}\n")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

run(${STRIP} -o ${tree}/usr/bin/${NAME} ${PROGRAM})
gzipInto(${MANUAL} ${tree}/usr/share/man/man1/${NAME}.1.gz)
configure_file(${COPYRIGHT} ${docDir}/copyright COPYONLY)
debianChangelog(${CHANGELOG} changelog)
file(WRITE ${WORK_DIR}/changelog "${changelog}")
gzipInto(${WORK_DIR}/changelog ${docDir}/changelog.gz)
# lintian takes a static program for a mistake: a static-pie one (an ELF file of type DYN, 3) for
# a shared library without the libraries it needs, any other for a static binary.
file(READ ${PROGRAM} elfType OFFSET 16 LIMIT 2 HEX)
if(elfType MATCHES "^(0300|0003)$")
    set(staticTag shared-library-lacks-prerequisites)
else()
    set(staticTag statically-linked-binary)
endif()
file(WRITE ${tree}/usr/share/lintian/overrides/${NAME}
    "# Static on purpose, so that one package installs on every Debian and Ubuntu release of its architecture.
${NAME}: ${staticTag} [usr/bin/${NAME}]
")

# Installed-Size is in KiB, each file rounded up, as dpkg-gencontrol counts it.
file(GLOB_RECURSE files RELATIVE ${tree} ${tree}/usr/*)
list(SORT files)
set(md5sums "")
set(installedSize 0)
foreach(file IN LISTS files)
    file(MD5 ${tree}/${file} md5)
    string(APPEND md5sums "${md5}  ${file}\n")
    file(SIZE ${tree}/${file} size)
    math(EXPR installedSize "${installedSize} + (${size} + 1023) / 1024")
endforeach()
file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")

# The program holds code of the toolchain's static libraries, whose sources the Debian archive must
# then keep (Debian Policy 7.8).
file(STRINGS ${BUILT_USING} builtUsing LIMIT_COUNT 1)

file(WRITE ${tree}/DEBIAN/control "Package: ${NAME}
Version: ${VERSION}
Architecture: ${ARCHITECTURE}
Maintainer: ${MAINTAINER}
Installed-Size: ${installedSize}
Built-Using: ${builtUsing}
Section: utils
Priority: optional
Description: ${SUMMARY}
 At a console, accident-survey asks, region by region (North, South, East,
 West, Central), how many accidents happened there. An answer that is not a
 whole number of 0 or more is refused with a message, and the question is
 asked again. Then it names the region with the fewest accidents and its
 total, and at a terminal waits for one key.
 .
 The program is statically linked, so it needs nothing else installed.
")

# dpkg-deb sets owners and, from SOURCE_DATE_EPOCH, only clamps later times: every entry gets
# its mode and its time here. One compressor thread keeps the compressed bytes the same on
# every machine.
run(chmod -R u=rwX,go=rX ${tree})
run(chmod 0755 ${tree}/usr/bin/${NAME})
run(find ${tree} -exec touch --no-dereference --date=@${EPOCH} {} +)
run(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH}
    dpkg-deb --root-owner-group -Zxz --threads-max=1 --build ${tree} ${PACKAGE})
