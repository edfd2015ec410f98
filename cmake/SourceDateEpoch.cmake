# The time that a build of the sources stands for, in seconds since 1970 (SOURCE_DATE_EPOCH):
# the one given in the environment, otherwise the time of the checkout's commit, otherwise the
# one that a source archive carries in its file SOURCE_DATE_EPOCH. Every date and time stamp
# that a build writes comes from it, so that a commit gives the same bytes whenever it is built.
# Included, it sets sourceDateEpoch (empty where none is known) and ACCIDENT_SURVEY_GIT in a git
# checkout with git installed, and defines accident_survey_sources_time; run with cmake -P, it
# prints the time.

set(sourceRoot ${CMAKE_CURRENT_LIST_DIR}/..)
if(EXISTS ${sourceRoot}/.git)
    find_program(ACCIDENT_SURVEY_GIT git)
endif()
set(sourceDateEpoch "$ENV{SOURCE_DATE_EPOCH}")
if(sourceDateEpoch STREQUAL "" AND ACCIDENT_SURVEY_GIT)
    execute_process(COMMAND ${ACCIDENT_SURVEY_GIT} -C ${sourceRoot} log -1 --format=%ct
        OUTPUT_VARIABLE sourceDateEpoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(sourceDateEpoch STREQUAL "" AND EXISTS ${sourceRoot}/SOURCE_DATE_EPOCH)
    file(STRINGS ${sourceRoot}/SOURCE_DATE_EPOCH sourceDateEpoch LIMIT_COUNT 1)
endif()

# The time of the sources as string(TIMESTAMP) formats it, in UTC: CMake reads that time from the
# environment, which is then put back.
function(accident_survey_sources_time format result)
    set(given "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} ${sourceDateEpoch})
    string(TIMESTAMP time "${format}" UTC)
    set(ENV{SOURCE_DATE_EPOCH} ${given})
    set(${result} ${time} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT sourceDateEpoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "No time for this build: neither SOURCE_DATE_EPOCH, nor a git checkout "
            "with git installed, nor the file SOURCE_DATE_EPOCH of a source archive.")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${sourceDateEpoch})
endif()
