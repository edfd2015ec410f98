# Usage: cmake -DGIT=... -DSOURCE_DIR=... -DOUTPUT=<name>-<version>.tar.gz -DEPOCH=... -P WriteSourceArchive.cmake
# Makes the source archive: the files that git tracks at the checkout's commit, under one folder
# named as the archive, and the file SOURCE_DATE_EPOCH holding EPOCH, the time that the commit
# gives the other downloads, so that they can be built from the archive alone with the same
# bytes. git archive gives every entry the commit's time, and modes that only the owner may
# write; gzip -n adds no name or time of its own.
cmake_minimum_required(VERSION 3.20)

get_filename_component(top ${OUTPUT} NAME)
string(REGEX REPLACE "\\.tar\\.gz$" "" top "${top}")
execute_process(
    COMMAND ${GIT} -C ${SOURCE_DIR} -c tar.umask=022 archive --format=tar --prefix=${top}/
        "--add-virtual-file=${top}/SOURCE_DATE_EPOCH:${EPOCH}\n" HEAD
    COMMAND gzip -9n
    OUTPUT_FILE ${OUTPUT}
    COMMAND_ERROR_IS_FATAL ANY)
