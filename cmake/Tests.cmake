# Whether the tests are built. They need GoogleTest, which running the survey does not: left to
# itself, a build without GoogleTest makes the program alone and a test that says what is missing,
# so that the test command fails rather than passing on no tests. Asked for with
# -DACCIDENT_SURVEY_BUILD_TESTS=ON, the tests are required; =OFF leaves them out without a word.
# The tests drive the program through POSIX pipes and terminals, so they are not built by default
# on Windows or when the project is part of another.

set(googleTestMissing "The tests need GoogleTest, which was not found. On Debian: apt-get install libgtest-dev, \
then configure again.")

if(DEFINED ACCIDENT_SURVEY_BUILD_TESTS)
    option(ACCIDENT_SURVEY_BUILD_TESTS "Build the tests (they need GoogleTest)" ON)
    if(ACCIDENT_SURVEY_BUILD_TESTS)
        find_package(GTest)
        if(NOT GTest_FOUND)
            message(FATAL_ERROR "${googleTestMissing}")
        endif()
    endif()
elseif(CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR AND NOT WIN32)
    find_package(GTest QUIET)
    if(GTest_FOUND)
        set(ACCIDENT_SURVEY_BUILD_TESTS ON)
    else()
        message(NOTICE "Building the program without its tests. ${googleTestMissing}")
        enable_testing()
        add_test(NAME googletest-missing COMMAND ${CMAKE_COMMAND} -E echo "${googleTestMissing}")
        set_tests_properties(googletest-missing PROPERTIES FAIL_REGULAR_EXPRESSION "GoogleTest")
    endif()
endif()

if(ACCIDENT_SURVEY_BUILD_TESTS)
    enable_testing()
    add_subdirectory(tests)
endif()
