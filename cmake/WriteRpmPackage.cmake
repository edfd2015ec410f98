# Usage: cmake -DPACKAGE=... -DWORK_DIR=... -DSTAGED=... -DRECIPE=... -DLICENSE=... -DCHANGELOG=...
#              -DDESCRIPTION=... -DNAME=... -DVERSION=... -DRELEASE=... -DARCHITECTURE=...
#              -DMAINTAINER=... -DSUMMARY=... -DEPOCH=... -P WriteRpmPackage.cmake
# Makes PACKAGE, the RPM package of the static program for the RPM architecture ARCHITECTURE,
# with rpmbuild from its recipe RECIPE (configured here), of the release's staged files
# (STAGED, StageReleaseFiles.cmake): the program in /usr/bin, its manual gzipped, the README
# in its doc folder, the license and notices in its licenses folder. LICENSE is the file of the
# program's SPDX license expression, DESCRIPTION the file of the long description; the
# changelog is CHANGELOG.md's released entries. Every file belongs to root, and the build time,
# the files' times and the build host are fixed, so that the same sources give the same bytes.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)

function(run)
    execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# A text as rpmbuild reads it in its recipe, where % starts a macro.
function(recipeText text result)
    string(REPLACE "%" "%%" text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

# CHANGELOG.md's released entries in RPM's changelog format, an item a "- " line.
function(rpmChangelog markdown result)
    readChangelog(${markdown} entry)
    set(text "")
    foreach(i RANGE 1 ${entryCount})
        changelogDate(${entryDate${i}} date "+%a %b %d %Y")
        string(APPEND text "* ${date} ${MAINTAINER} - ${entryVersion${i}}-${RELEASE}\n")
        foreach(line IN LISTS entryLines${i})
            changelogLine("${line}" kind line)
            if(kind STREQUAL "more")
                string(APPEND text "  ${line}\n")
            elseif(NOT kind STREQUAL "section")
                string(APPEND text "- ${line}\n")
            endif()
        endforeach()
        if(i LESS entryCount)
            string(APPEND text "\n")
        endif()
    endforeach()
    recipeText("${text}" text)
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

set(tree ${WORK_DIR}/tree)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${tree}/usr/bin ${tree}/usr/share/man/man1 ${tree}/usr/share/doc/${NAME}
    ${tree}/usr/share/licenses/${NAME})
file(COPY ${STAGED}/${NAME} DESTINATION ${tree}/usr/bin)
file(COPY ${STAGED}/${NAME}.1.gz DESTINATION ${tree}/usr/share/man/man1)
file(COPY ${STAGED}/README.md DESTINATION ${tree}/usr/share/doc/${NAME})
file(COPY ${STAGED}/LICENSE ${STAGED}/NOTICES DESTINATION ${tree}/usr/share/licenses/${NAME})
run(chmod -R u=rwX,go=rX ${tree})
run(find ${tree} -exec touch --no-dereference --date=@${EPOCH} {} +)

file(STRINGS ${LICENSE} LICENSE LIMIT_COUNT 1)
file(READ ${DESCRIPTION} DESCRIPTION)
string(REGEX REPLACE "\n+$" "" DESCRIPTION "${DESCRIPTION}")
recipeText("${DESCRIPTION}" DESCRIPTION)
recipeText("${SUMMARY}" SUMMARY)
rpmChangelog(${CHANGELOG} CHANGELOG)
configure_file(${RECIPE} ${WORK_DIR}/${NAME}.rpmspec @ONLY)

# No install-time processing of the files (stripping, compressing, byte-compiling), no debug
# package and no build-id links: the files are the release's as they are. The payload is xz,
# which every rpm since 4.6 reads, compressed in one thread so that its bytes are the same on
# every machine.
run(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH}
    rpmbuild -bb --quiet --target ${ARCHITECTURE}-linux
        --define "_topdir ${WORK_DIR}/top" --define "tree ${tree}"
        --define "__spec_install_post %{nil}" --define "debug_package %{nil}" --define "_build_id_links none"
        --define "_buildhost reproducible" --define "use_source_date_epoch_as_buildtime 1"
        --define "clamp_mtime_to_source_date_epoch 1" --define "_binary_payload w6.xzdio"
        ${WORK_DIR}/${NAME}.rpmspec)
get_filename_component(built ${PACKAGE} NAME)
file(COPY_FILE ${WORK_DIR}/top/RPMS/${ARCHITECTURE}/${built} ${PACKAGE})
