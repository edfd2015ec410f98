# The hardening that Debian, Ubuntu and Fedora build every package with, for the program's own
# code: a stack protector, bounds-checked standard containers, and on POSIX systems stack clash
# protection, fortified C library calls, control-flow protection for the CPU and, on Linux, a
# read-only relocation table and a stack that cannot run code. The sanitizer build keeps none of
# it: the sanitizers check the same things, and more, their own way.

include(CheckCXXCompilerFlag)

function(accident_survey_harden target)
    # WebAssembly keeps return addresses and code out of the memory that a program can write, and
    # its C library has no stack protector or fortified calls.
    if(MSVC OR ACCIDENT_SURVEY_SANITIZE OR CMAKE_SYSTEM_NAME STREQUAL "WASI")
        return()
    endif()
    # Linked with the flag too: MinGW-w64's C library has no stack protector of its own, so GCC
    # links its libssp, into the program like the rest of the runtime.
    target_compile_options(${target} PRIVATE -fstack-protector-strong)
    target_link_options(${target} PRIVATE -fstack-protector-strong)
    target_compile_definitions(${target} PRIVATE _GLIBCXX_ASSERTIONS)
    if(WIN32)
        return()
    endif()

    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # The C library fortifies its calls only where the compiler optimises; it falls back to
    # level 2 itself with a compiler that cannot do level 3.
    target_compile_options(${target} PRIVATE
        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)
    set(cpuFlags -fstack-clash-protection)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
        list(APPEND cpuFlags -fcf-protection)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
        list(APPEND cpuFlags -mbranch-protection=standard)
    endif()
    foreach(flag IN LISTS cpuFlags)
        string(MAKE_C_IDENTIFIER "ACCIDENT_SURVEY_HAS${flag}" supported)
        check_cxx_compiler_flag(${flag} ${supported})
        if(${supported})
            target_compile_options(${target} PRIVATE ${flag})
        endif()
    endforeach()

    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack)
    endif()
endfunction()

# Whether compiler can link a static program that is position independent (static-pie): only
# where its C library has the start-up code for it, rcrt1.o.
function(accident_survey_static_pie_supported compiler result)
    execute_process(COMMAND ${compiler} -print-file-name=rcrt1.o
        OUTPUT_VARIABLE startup OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${startup}")
        set(${result} ON PARENT_SCOPE)
    else()
        set(${result} OFF PARENT_SCOPE)
    endif()
endfunction()
