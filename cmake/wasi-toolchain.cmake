# The WebAssembly build (the wasm preset): Debian's Clang for wasm32-wasi, with its WASI C library
# (wasi-libc), its C++ library (libc++-14-dev-wasm32, libc++abi-14-dev-wasm32) and its runtime
# (libclang-rt-14-dev-wasm32), and binaryen's wasm-opt for the page's program.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH /usr/lib/wasm32-wasi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# A program that cannot run here is not run by configure's checks.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
