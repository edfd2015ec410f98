# Builds the Linux x86-64 release program with Debian's x86-64 GCC, named by its target so that
# the same compiler is used whatever machine builds it.
set(CMAKE_SYSTEM_NAME Linux)
# Its Debian package is for this Debian architecture.
set(ACCIDENT_SURVEY_DEBIAN_ARCHITECTURE amd64)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_CXX_COMPILER x86_64-linux-gnu-g++)
