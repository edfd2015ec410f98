# WASI, the system interface of WebAssembly outside the browser, as CMake's platform: programs are
# .wasm modules, linked statically with the C library of the sysroot.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_FIND_LIBRARY_PREFIXES lib)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
