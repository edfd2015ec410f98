# Usage: cmake -DPACKAGE=... -DWORK_DIR=... -DSTAGED=... -DBUILT_USING=... -DCHANGELOG=...
#              -DDESCRIPTION=... -DNAME=... -DVERSION=... -DARCHITECTURE=... -DMAINTAINER=...
#              -DSUMMARY=... -DEPOCH=... -P WriteDebianPackage.cmake
# Makes PACKAGE, the .deb of the static program, from the release's staged files (STAGED,
# StageReleaseFiles.cmake), laid out as Debian lays out a package: the program in /usr/bin, its
# manual gzipped, the notices as the copyright file and the changelog in its doc folder;
# BUILT_USING names the sources of what is linked into the program, DESCRIPTION is the file of
# the long description. Every entry belongs to root, has a fixed mode and the time EPOCH, so
# that the same sources give the same bytes.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)

set(tree ${WORK_DIR}/tree)
set(docDir ${tree}/usr/share/doc/${NAME})
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${tree}/DEBIAN ${tree}/usr/bin ${tree}/usr/share/man/man1 ${docDir}
    ${tree}/usr/share/lintian/overrides)

function(run)
    execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# gzip -n leaves out the file's name and time, as Debian's packages do.
function(gzipInto source target)
    execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# CHANGELOG.md's released entries in Debian's changelog format: a native package's changelog.gz
# is read as one.
function(debianChangelog markdown result)
    readChangelog(${markdown} entry)
    set(text "")
    foreach(i RANGE 1 ${entryCount})
        changelogDate(${entryDate${i}} date -R)
        string(APPEND text "${NAME} (${entryVersion${i}}) unstable; urgency=medium\n\n")
        foreach(line IN LISTS entryLines${i})
            changelogLine("${line}" kind line)
            if(kind STREQUAL "section")
                string(APPEND text "  ${line}:\n")
            elseif(kind STREQUAL "item")
                string(APPEND text "  * ${line}\n")
            elseif(kind STREQUAL "more")
                string(APPEND text "    ${line}\n")
            else()
                string(APPEND text "  ${line}\n")
            endif()
        endforeach()
        string(APPEND text "\n -- ${MAINTAINER}  ${date}\n")
        if(i LESS entryCount)
            string(APPEND text "\n")
        endif()
    endforeach()
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

file(COPY ${STAGED}/${NAME} DESTINATION ${tree}/usr/bin)
file(COPY ${STAGED}/${NAME}.1.gz DESTINATION ${tree}/usr/share/man/man1)
configure_file(${STAGED}/copyright ${docDir}/copyright COPYONLY)
debianChangelog(${CHANGELOG} changelog)
file(WRITE ${WORK_DIR}/changelog "${changelog}")
gzipInto(${WORK_DIR}/changelog ${docDir}/changelog.gz)
# lintian takes a static program for a mistake: a static-pie one (an ELF file of type DYN, 3) for
# a shared library without the libraries it needs, any other for a static binary.
file(READ ${STAGED}/${NAME} elfType OFFSET 16 LIMIT 2 HEX)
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

# The long description, each line indented by a space and an empty line written as a lone dot.
file(READ ${DESCRIPTION} description)
string(REGEX REPLACE "\n+$" "" description "${description}")
string(REPLACE "\n\n" "\n.\n" description "${description}")
string(REPLACE "\n" "\n " description " ${description}")

file(WRITE ${tree}/DEBIAN/control "Package: ${NAME}
Version: ${VERSION}
Architecture: ${ARCHITECTURE}
Maintainer: ${MAINTAINER}
Installed-Size: ${installedSize}
Built-Using: ${builtUsing}
Section: utils
Priority: optional
Description: ${SUMMARY}
${description}
")

# dpkg-deb sets owners and, from SOURCE_DATE_EPOCH, only clamps later times: every entry gets
# its mode and its time here. One compressor thread keeps the compressed bytes the same on
# every machine.
run(chmod -R u=rwX,go=rX ${tree})
run(chmod 0755 ${tree}/usr/bin/${NAME})
run(find ${tree} -exec touch --no-dereference --date=@${EPOCH} {} +)
run(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH}
    dpkg-deb --root-owner-group -Zxz --threads-max=1 --build ${tree} ${PACKAGE})
