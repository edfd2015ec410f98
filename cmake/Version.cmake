# The version that a build and every download carry, from CHANGELOG.md's newest section.
# PROJECT_VERSION is the newest release's, raised when a release is cut. A checkout whose newest
# section is that release's builds the release: accidentSurveyVersion is PROJECT_VERSION. One whose
# newest section is [Unreleased] is between two releases, and its downloads say so:
# accidentSurveyVersion is PROJECT_VERSION+dev.<date>.<time> of the sources (sourceDateEpoch, so
# that a commit builds the same name wherever it is built), which Debian and RPM sort after the
# release and before the next one. Windows keeps its versions in numbers:
# accidentSurveyWindowsBuild, the fourth of them, is 0 in a release and the sources' day (days
# since 1970) between releases. Included after SourceDateEpoch.cmake.

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md newestSection REGEX "^## \\[" LIMIT_COUNT 1)
if(newestSection STREQUAL "## [Unreleased]")
    if(sourceDateEpoch MATCHES "^[0-9]+$")
        accident_survey_sources_time("%Y%m%d.%H%M%S" sourcesTime)
        set(accidentSurveyVersion ${PROJECT_VERSION}+dev.${sourcesTime})
        math(EXPR accidentSurveyWindowsBuild "${sourceDateEpoch} / 86400")
    else()
        set(accidentSurveyVersion ${PROJECT_VERSION}+dev)
        set(accidentSurveyWindowsBuild 1)
    endif()
elseif(newestSection MATCHES "^## \\[${PROJECT_VERSION}\\] - ")
    set(accidentSurveyVersion ${PROJECT_VERSION})
    set(accidentSurveyWindowsBuild 0)
else()
    message(FATAL_ERROR "CHANGELOG.md's newest section is \"${newestSection}\": it must be [Unreleased], or "
        "${PROJECT_VERSION}'s, the version of CMakeLists.txt, when a release is cut.")
endif()
# What Windows Installer calls the product's version: three numbers, and a fourth between releases.
if(accidentSurveyWindowsBuild EQUAL 0)
    set(accidentSurveyWindowsVersion ${PROJECT_VERSION})
else()
    set(accidentSurveyWindowsVersion ${PROJECT_VERSION}.${accidentSurveyWindowsBuild})
endif()
