# The release targets, one row each, in the order the downloads are listed:
#   name         the download's name, linux-<cpu> or windows-<cpu>;
#   debian       its Debian package's architecture, or - for none;
#   rpm          its RPM package's architecture, as RPM names it, or - for none;
#   triplet      the GNU target of its compiler: Debian's package g++-<triplet> (with - for _)
#                builds it, g++-mingw-w64-<cpu>-posix for Windows;
#   machine      the CPU as the program's header names it, one word: the last word of readelf's
#                Machine for Linux (X86-64 of "Advanced Micro Devices X86-64"), objdump's file
#                format for Windows; each is compared as it is written, not as a pattern;
#   linking      how a Linux program is linked: static-pie (position independent, where the
#                target's C library has the start-up code for it) or static; - for Windows;
#   emulator     what runs it here: its qemu-user emulator for Linux (a program for this machine's
#                own CPU also runs natively), wine for Windows;
#   oldest       the oldest CPU that the architectures of its packages admit, as qemu names it, on
#                which the tests run it: for amd64 the first x86-64 (SSE2, no SSE3), for i386 an
#                i686 without SSE, for armhf an ARMv6 (the Pi Zero and Pi 1: there is no ARMv6
#                hard-float C library in Debian, so the armhf package holds the ARMv5 soft-float
#                program, whose float calling convention is its own business in a static program);
#                for s390x qemu's own model, since qemu-user can emulate no IBM Z model whole;
#                - for Windows.
# Adding a target takes a row here and its compiler package in .ci/run.
# Included, it gives accidentSurveyTargets, the names, and accident_survey_target(); run with
# cmake -P, it prints the names, or with -DROWS=ON the columns' names and then the rows, each with
# its compiler at its end (column compiler).
set(accidentSurveyTargetColumns name debian rpm triplet machine linking emulator oldest)
set(accidentSurveyTargetRows
    "linux-x86_64    amd64    x86_64    x86_64-linux-gnu        X86-64     static-pie  qemu-x86_64   Opteron_G1"
    "linux-aarch64   arm64    aarch64   aarch64-linux-gnu       AArch64    static-pie  qemu-aarch64  cortex-a53"
    "linux-armv7     -        armv7hl   arm-linux-gnueabihf     ARM        static      qemu-arm      cortex-a8"
    "linux-armv6     armhf    armv6hl   arm-linux-gnueabi       ARM        static      qemu-arm      arm1176"
    "linux-armv5     armel    armv5tel  arm-linux-gnueabi       ARM        static      qemu-arm      arm926"
    "linux-i686      i386     i686      i686-linux-gnu          80386      static-pie  qemu-i386     pentium2"
    "linux-ppc64le   ppc64el  ppc64le   powerpc64le-linux-gnu   PowerPC64  static      qemu-ppc64le  power8"
    "linux-riscv64   riscv64  riscv64   riscv64-linux-gnu       RISC-V     static      qemu-riscv64  sifive-u54"
    "linux-s390x     s390x    s390x     s390x-linux-gnu         S/390      static      qemu-s390x    qemu"
    "windows-x86_64  -        -         x86_64-w64-mingw32      pei-x86-64 -           wine          -"
    "windows-i686    -        -         i686-w64-mingw32        pei-i386   -           wine          -")

set(accidentSurveyTargets "")
foreach(row IN LISTS accidentSurveyTargetRows)
    string(REGEX MATCH "^[^ ]+" name "${row}")
    list(APPEND accidentSurveyTargets ${name})
endforeach()

# Sets, in the caller's scope, what the row of target says: targetDebianArchitecture and
# targetRpmArchitecture (empty for none), targetTriplet, targetProcessor (the triplet's CPU),
# targetCompiler (Debian's GCC for the triplet, MinGW-w64's with POSIX threads for Windows),
# targetMachine, targetLinking (empty for Windows), targetWindowsPlatform (x64 or x86, as Windows
# Installer names the CPU; empty for Linux), targetEmulator and targetOldestCpu (empty for Windows).
function(accident_survey_target target)
    foreach(row IN LISTS accidentSurveyTargetRows)
        separate_arguments(fields UNIX_COMMAND "${row}")
        list(POP_FRONT fields ${accidentSurveyTargetColumns})
        if(name STREQUAL target)
            if(debian STREQUAL "-")
                set(debian "")
            endif()
            if(rpm STREQUAL "-")
                set(rpm "")
            endif()
            if(linking STREQUAL "-")
                set(linking "")
            endif()
            if(oldest STREQUAL "-")
                set(oldest "")
            endif()
            string(REGEX MATCH "^[^-]+" processor "${triplet}")
            set(targetDebianArchitecture "${debian}" PARENT_SCOPE)
            set(targetRpmArchitecture "${rpm}" PARENT_SCOPE)
            set(targetTriplet ${triplet} PARENT_SCOPE)
            set(targetProcessor ${processor} PARENT_SCOPE)
            set(targetMachine "${machine}" PARENT_SCOPE)
            set(targetLinking "${linking}" PARENT_SCOPE)
            set(windowsPlatform "")
            set(compiler ${triplet}-g++)
            if(name MATCHES "^windows-")
                set(compiler ${triplet}-g++-posix)
                set(windowsPlatform x86)
                if(processor STREQUAL "x86_64")
                    set(windowsPlatform x64)
                endif()
            endif()
            set(targetWindowsPlatform "${windowsPlatform}" PARENT_SCOPE)
            set(targetCompiler ${compiler} PARENT_SCOPE)
            set(targetEmulator ${emulator} PARENT_SCOPE)
            set(targetOldestCpu "${oldest}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "No release target is named \"${target}\"; the targets are: ${accidentSurveyTargets}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(ROWS)
        list(JOIN accidentSurveyTargetColumns " " columns)
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${columns} compiler")
    endif()
    foreach(target IN LISTS accidentSurveyTargets)
        set(line ${target})
        if(ROWS)
            list(FIND accidentSurveyTargets ${target} index)
            list(GET accidentSurveyTargetRows ${index} row)
            accident_survey_target(${target})
            set(line "${row}  ${targetCompiler}")
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${line}")
    endforeach()
endif()
