# Reading CHANGELOG.md for the packages' own changelogs. Included by the package writers.
cmake_minimum_required(VERSION 3.20)

# Sets in the caller's scope, for each released entry of the Markdown changelog, "## [version] -
# date" (an entry without a date, as Unreleased, is left out), from the newest:
# <prefix>Count, and for each i from 1 <prefix>Version<i>, <prefix>Date<i> (YYYY-MM-DD) and
# <prefix>Lines<i>, its lines as a list of "section|<title>", "item|<text>" (a "- " line),
# "more|<text>" (the indented rest of an item) and "text|<text>", with each ; and [ ] of the
# text written as @semicolon@, @open@ and @close@ (changelogText gives them back).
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

# A line's text as it was in the Markdown.
function(changelogText text result)
    string(REPLACE "@semicolon@" ";" text "${text}")
    string(REPLACE "@open@" "[" text "${text}")
    string(REPLACE "@close@" "]" text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()
