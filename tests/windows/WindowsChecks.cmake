# What testing a Windows program here takes: a Wine prefix of the tests' own, made anew at the
# start of each test run (the fixture "wine"), and the checks of the .exe file itself.
include_guard()
find_program(ACCIDENT_SURVEY_WINE wine REQUIRED)
find_program(ACCIDENT_SURVEY_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(winePrefix ${CMAKE_CURRENT_BINARY_DIR}/wine-prefix)
set(inWine ${CMAKE_CURRENT_SOURCE_DIR}/windows/in-wine.sh ${winePrefix})

add_test(NAME windows.prefix COMMAND ${inWine} --create)
add_test(NAME windows.prefix-stop COMMAND ${inWine} --stop)
set_tests_properties(windows.prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(windows.prefix-stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

# <prefix>.standalone-exe: it needs no DLL but the system's. <prefix>.version-resource: its
# properties name it, its version and its copyright. <prefix>.icon: it carries the project's icon.
# <prefix>.hardening: it is a program of the
# file format given (pei-x86-64 or pei-i386), loaded at a random address, whose data cannot run.
# Further arguments are the tests' properties.
function(accident_survey_check_windows_program prefix exe format)
    set(checks ${CMAKE_CURRENT_SOURCE_DIR}/windows)
    add_test(NAME ${prefix}.standalone-exe COMMAND ${checks}/check-imports.sh ${ACCIDENT_SURVEY_OBJDUMP} ${exe})
    add_test(NAME ${prefix}.version-resource
        COMMAND ${Python3_EXECUTABLE} ${checks}/check-version-resource.py ${exe}
            "FileDescription=${PROJECT_DESCRIPTION}" "ProductName=${PROJECT_NAME}"
            "FileVersion=${accidentSurveyVersion}" "ProductVersion=${accidentSurveyVersion}"
            "LegalCopyright=${projectCopyright}")
    add_test(NAME ${prefix}.icon
        COMMAND ${checks}/check-icon.sh ${exe} ${programIcon})
    add_test(NAME ${prefix}.hardening COMMAND ${checks}/check-hardening.sh ${ACCIDENT_SURVEY_OBJDUMP} ${exe} ${format})
    set_tests_properties(${prefix}.standalone-exe ${prefix}.version-resource ${prefix}.icon ${prefix}.hardening
        PROPERTIES ${ARGN})
endfunction()
