# Usage: cmake -DGIT=... -DSOURCE_DIR=... -DOUTPUT=<name>-<version>.tar.gz -DEPOCH=... -P WriteSourceArchive.cmake
# Makes the source archive: the files that git tracks at the checkout's commit, under one folder
# named as the archive, the files of the terminal that the web page takes from npm (Terminal.cmake),
# and the file SOURCE_DATE_EPOCH holding EPOCH, the time that the commit
# gives the other downloads, so that they can be built from the archive alone with the same
# bytes. git archive gives every entry the commit's time, and modes that only the owner may
# write; gzip -n adds no name or time of its own.
cmake_minimum_required(VERSION 3.20)

get_filename_component(top ${OUTPUT} NAME)
string(REGEX REPLACE "\\.tar\\.gz$" "" top "${top}")
# The terminal's files, which npm installed and git does not track, go in with the modes that a
# release gives every file, whatever umask npm ran under.
include(${CMAKE_CURRENT_LIST_DIR}/Terminal.cmake)
get_filename_component(outputDir ${OUTPUT} DIRECTORY)
set(terminalCopy ${outputDir}/terminal-files)
file(REMOVE_RECURSE ${terminalCopy})
set(addedFiles "")
foreach(file IN LISTS accidentSurveyTerminalFiles)
    get_filename_component(folder ${accidentSurveyTerminalPackage}/${file} DIRECTORY)
    file(COPY ${SOURCE_DIR}/${accidentSurveyTerminalPackage}/${file} DESTINATION ${terminalCopy}/${folder}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    list(APPEND addedFiles --prefix=${top}/${folder}/ --add-file=${terminalCopy}/${accidentSurveyTerminalPackage}/${file})
endforeach()
execute_process(
    COMMAND ${GIT} -C ${SOURCE_DIR} -c tar.umask=022 archive --format=tar ${addedFiles} --prefix=${top}/
        "--add-virtual-file=${top}/SOURCE_DATE_EPOCH:${EPOCH}\n" HEAD
    COMMAND gzip -9n
    OUTPUT_FILE ${OUTPUT}
    COMMAND_ERROR_IS_FATAL ANY)
