# Reading a copyright file in Debian's machine-readable format: which licenses its Files
# paragraphs give a source file, and the text of a license. Included by WriteNotices.cmake.
cmake_minimum_required(VERSION 3.20)

function(debianCopyrightIsMachineReadable copyrightFile result)
    file(STRINGS "${copyrightFile}" first LIMIT_COUNT 1)
    if(first MATCHES "^Format: https?://www\\.debian\\.org/doc/packaging-manuals/copyright-format/")
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The file's lines as a list; the characters that a CMake list cannot hold are made "_", which
# leaves the field names and the file patterns whole.
function(debianCopyrightLines copyrightFile result)
    file(READ "${copyrightFile}" text)
    string(REGEX REPLACE "[][;\\]" "_" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(${result} "${lines}" PARENT_SCOPE)
endfunction()

# A pattern of a Files field as a regular expression: * stands for any characters, / included,
# and ? for one.
function(debianCopyrightPatternRegex pattern result)
    string(REGEX REPLACE "([.+^$(){}|])" "\\\\\\1" regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    string(REPLACE "?" "." regex "${regex}")
    set(${result} "^${regex}$" PARENT_SCOPE)
endfunction()

# Sets in the caller's scope, for the paragraphs of the copyright file that have a Files field,
# <prefix>Count and, for each i from 1, <prefix>Patterns<i> (regular expressions) and
# <prefix>License<i> (the license's short name, as its License field's first line has it).
function(debianCopyrightReadFiles copyrightFile prefix)
    debianCopyrightLines("${copyrightFile}" lines)
    set(count 0)
    set(inFiles FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^Files:(.*)$")
            math(EXPR count "${count} + 1")
            set(patterns${count} "")
            set(license${count} "")
            set(inFiles TRUE)
            set(field "${CMAKE_MATCH_1}")
        elseif(inFiles AND line MATCHES "^[ \t](.*)$")
            set(field "${CMAKE_MATCH_1}")
        else()
            set(inFiles FALSE)
            set(field "")
            if(count GREATER 0 AND license${count} STREQUAL "" AND line MATCHES "^License:[ \t]*(.*[^ \t])")
                set(license${count} "${CMAKE_MATCH_1}")
            endif()
        endif()
        separate_arguments(field UNIX_COMMAND "${field}")
        foreach(pattern IN LISTS field)
            debianCopyrightPatternRegex("${pattern}" regex)
            list(APPEND patterns${count} "${regex}")
        endforeach()
    endforeach()
    set(${prefix}Count ${count} PARENT_SCOPE)
    foreach(i RANGE 1 ${count})
        set(${prefix}Patterns${i} "${patterns${i}}" PARENT_SCOPE)
        set(${prefix}License${i} "${license${i}}" PARENT_SCOPE)
    endforeach()
endfunction()

# The licenses that the paragraphs read by debianCopyrightReadFiles under prefix give source, a
# path in the upstream source: those of every paragraph that names it, and only where none does,
# that of the paragraph of all files (Files: *). Every paragraph, not only the last, as the
# format would have it: the paragraphs overlap where a file holds code under two licenses
# (gdtoa's qnan.c is David M. Gay's and Lucent's), and a notice too many is safer than one too few.
function(debianCopyrightLicensesOf prefix source result)
    set(licenses "")
    set(fallback "")
    foreach(i RANGE 1 ${${prefix}Count})
        foreach(regex IN LISTS ${prefix}Patterns${i})
            if(regex STREQUAL "^.*$")
                list(APPEND fallback "${${prefix}License${i}}")
            elseif(source MATCHES "${regex}")
                list(APPEND licenses "${${prefix}License${i}}")
                break()
            endif()
        endforeach()
    endforeach()
    if(NOT licenses)
        set(licenses "${fallback}")
    endif()
    list(REMOVE_DUPLICATES licenses)
    set(${result} "${licenses}" PARENT_SCOPE)
endfunction()

# The text of the license with the short name in the copyright file, from the first License field
# of that name that has one, as plain lines; empty if none has.
function(debianCopyrightLicenseText copyrightFile name result)
    file(READ "${copyrightFile}" text)
    string(REGEX REPLACE "([][.+*?^$(){}|\\])" "\\\\\\1" nameRegex "${name}")
    string(REGEX MATCH "\nLicense:[ \t]*${nameRegex}[ \t]*\n(([ \t][^\n]*\n?)+)" found "${text}")
    set(body "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "(^|\n)[ \t]\\.?[ \t]*(\n|$)" "\\1\\2" body "${body}")
    string(REGEX REPLACE "(^|\n)[ \t]\\.?[ \t]*(\n|$)" "\\1\\2" body "${body}")
    string(REGEX REPLACE "(^|\n)[ \t]" "\\1" body "${body}")
    string(REGEX REPLACE "\n+$" "" body "${body}")
    set(${result} "${body}" PARENT_SCOPE)
endfunction()
