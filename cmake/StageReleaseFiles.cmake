# Usage: cmake -DSTAGED=... -DPROGRAM=... -DSTRIP=... -DEPOCH=... -DFILES=... [-DMANUAL=...]
#              -P StageReleaseFiles.cmake
# Lays out in the folder STAGED, anew, what every package of a release download is made of: the
# program stripped as CPack strips the archive's, so that each package holds the same bytes;
# where there is a manual, MANUAL gzipped as Debian and RPM packages keep manuals (gzip -n leaves
# out the file's name and time); and the other FILES (README, LICENSE, notices) as they are.
# Every file gets the mode of a released file and the time EPOCH.
cmake_minimum_required(VERSION 3.20)

function(run)
    execute_process(COMMAND ${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(REMOVE_RECURSE ${STAGED})
file(MAKE_DIRECTORY ${STAGED})
get_filename_component(program ${PROGRAM} NAME)
run(${STRIP} -o ${STAGED}/${program} ${PROGRAM})
if(MANUAL)
    get_filename_component(manual ${MANUAL} NAME)
    execute_process(COMMAND gzip -9nc ${MANUAL} OUTPUT_FILE ${STAGED}/${manual}.gz COMMAND_ERROR_IS_FATAL ANY)
endif()
foreach(file IN LISTS FILES)
    file(COPY ${file} DESTINATION ${STAGED})
endforeach()
run(chmod -R u=rwX,go=rX ${STAGED})
run(chmod 0755 ${STAGED}/${program})
run(find ${STAGED} -exec touch --no-dereference --date=@${EPOCH} {} +)
