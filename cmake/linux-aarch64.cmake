# Cross-builds the Linux aarch64 (64-bit ARM) release program with Debian's g++-aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
# Its Debian package is for this Debian architecture.
set(ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE arm64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(linuxTarget aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER ${linuxTarget}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${linuxTarget})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
