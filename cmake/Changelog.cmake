# Reading CHANGELOG.md for the packages' own changelogs. Included by the package writers.
cmake_minimum_required(VERSION 3.20)

# Sets in the caller's scope, for each released entry of the Markdown changelog, "## [version] -
# date" (an entry without a date, as Unreleased, is left out), from the newest:
# <prefix>Count, and for each i from 1 <prefix>Version<i>, <prefix>Date<i> (YYYY-MM-DD) and
# <prefix>Lines<i>, its lines as a list of "section|<title>", "item|<text>" (a "- " line),
# "more|<text>" (the indented rest of an item) and "text|<text>", with each ; and [ ] of the
# text written as @semicolon@, @open@ and @close@ (changelogLine gives them back).
# The Markdown's lines are split by hand: as a CMake list, a line with ; or an unmatched [ in it
# would run into the next.
function(readChangelog markdown prefix)
    file(READ ${markdown} content)
    string(REPLACE ";" "@semicolon@" content "${content}")
    string(REPLACE "[" "@open@" content "${content}")
    string(REPLACE "]" "@close@" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(count 0)
    set(inEntry FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^## @open@([^@]+)@close@ - ([0-9]+-[0-9]+-[0-9]+)$")
            math(EXPR count "${count} + 1")
            set(${prefix}Version${count} "${CMAKE_MATCH_1}" PARENT_SCOPE)
            set(${prefix}Date${count} "${CMAKE_MATCH_2}" PARENT_SCOPE)
            set(entryLines${count} "")
            set(inEntry TRUE)
        elseif(line MATCHES "^## ")
            set(inEntry FALSE)
        elseif(NOT inEntry)
            continue()
        elseif(line MATCHES "^### (.*)$")
            list(APPEND entryLines${count} "section|${CMAKE_MATCH_1}")
        elseif(line MATCHES "^- (.*)$")
            list(APPEND entryLines${count} "item|${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  +(.*)$")
            list(APPEND entryLines${count} "more|${CMAKE_MATCH_1}")
        elseif(NOT line STREQUAL "")
            list(APPEND entryLines${count} "text|${line}")
        endif()
    endforeach()
    if(count EQUAL 0)
        message(FATAL_ERROR "${markdown} has no entry of the form \"## [version] - date\".")
    endif()
    set(${prefix}Count ${count} PARENT_SCOPE)
    foreach(i RANGE 1 ${count})
        set(${prefix}Lines${i} "${entryLines${i}}" PARENT_SCOPE)
    endforeach()
endfunction()

# The kind of a line of <prefix>Lines<i> and its text as it was in the Markdown.
function(changelogLine line kind text)
    string(REGEX MATCH "^[a-z]+" lineKind "${line}")
    string(REGEX REPLACE "^[a-z]+\\|" "" line "${line}")
    string(REPLACE "@semicolon@" ";" line "${line}")
    string(REPLACE "@open@" "[" line "${line}")
    string(REPLACE "@close@" "]" line "${line}")
    set(${kind} "${lineKind}" PARENT_SCOPE)
    set(${text} "${line}" PARENT_SCOPE)
endfunction()

# An entry's date (YYYY-MM-DD) as date(1) writes it with the arguments given, in UTC.
function(changelogDate date result)
    execute_process(COMMAND date -u -d "${date}" ${ARGN}
        OUTPUT_VARIABLE written OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${result} "${written}" PARENT_SCOPE)
endfunction()
