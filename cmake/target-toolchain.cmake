# The toolchain of one release target, ACCIDENT_SURVEY_TARGET, as its row in Targets.cmake
# describes it: Debian's GCC for that target, named by the target so that the same compiler is
# used whatever machine builds it, with MinGW-w64's POSIX-thread GCC for Windows; the target web is
# WebAssembly's (wasi-toolchain.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ACCIDENT_SURVEY_TARGET)
# The release's WebAssembly downloads are built as the wasm preset builds them.
if(ACCIDENT_SURVEY_TARGET STREQUAL "web")
    include(${CMAKE_CURRENT_LIST_DIR}/wasi-toolchain.cmake)
    return()
endif()
if(NOT ACCIDENT_SURVEY_TARGET)
    message(FATAL_ERROR "Set ACCIDENT_SURVEY_TARGET to one of: ${accidentSurveyTargets}")
endif()
accident_survey_target(${ACCIDENT_SURVEY_TARGET})

set(CMAKE_SYSTEM_PROCESSOR ${targetProcessor})
set(ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE ${targetDebianArchitecture})
set(ACCIDENT_SURVEY_RPM_ARCHITECTURE ${targetRpmArchitecture})
set(ACCIDENT_SURVEY_WINDOWS_PLATFORM ${targetWindowsPlatform})
set(ACCIDENT_SURVEY_LINKING ${targetLinking})
if(ACCIDENT_SURVEY_TARGET MATCHES "^windows-")
    set(CMAKE_SYSTEM_NAME Windows)
    set(CMAKE_RC_COMPILER ${targetTriplet}-windres)
else()
    set(CMAKE_SYSTEM_NAME Linux)
endif()
set(CMAKE_CXX_COMPILER ${targetCompiler})

set(CMAKE_FIND_ROOT_PATH /usr/${targetTriplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
