# Usage: cmake -DPACKAGE=... -DWORK_DIR=... -DSTAGED=... -DSOURCE=... -DNAME=... -DVERSION=...
#              -DPLATFORM=... -DMANUFACTURER=... -DEPOCH=... -P WriteWindowsInstaller.cmake
# Makes PACKAGE, the Windows Installer package of the program for PLATFORM (x64 or x86), with
# wixl from SOURCE, a .wxs file configured here, of the release's staged files (STAGED,
# StageReleaseFiles.cmake): the program, its license and its notices, installed for the whole
# machine in the program files folder of the platform, that folder put on the system PATH and
# taken off it again on removal. Its codes are derived from the name, version and platform, its
# times are EPOCH, so that the same sources give the same bytes; the upgrade code stays the same
# from version to version, so that a newer one replaces an older one.
cmake_minimum_required(VERSION 3.20)

# A GUID for what the name says, the same on every build: a name-based UUID (SHA-1) in the URL
# namespace.
function(codeOf name result)
    string(UUID code NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8 NAME "https://${NAME}.invalid/${name}"
        TYPE SHA1 UPPER)
    set(${result} "${code}" PARENT_SCOPE)
endfunction()

codeOf("upgrade/${PLATFORM}" UPGRADE_CODE)
codeOf("product/${VERSION}/${PLATFORM}" PRODUCT_CODE)
codeOf("package/${VERSION}/${PLATFORM}" packageCode)
codeOf("component/program/${PLATFORM}" COMPONENT_CODE)
if(PLATFORM STREQUAL "x64")
    set(PROGRAM_FILES_FOLDER ProgramFiles64Folder)
    set(WIN64 yes)
    set(platformName x64)
else()
    set(PROGRAM_FILES_FOLDER ProgramFilesFolder)
    set(WIN64 no)
    set(platformName Intel)
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
configure_file(${SOURCE} ${WORK_DIR}/${NAME}.wxs @ONLY)

# wixl dates the package's summary by the clock, and gives it a new package code each time:
# the clock is stopped at EPOCH for it, and the code is set afterwards. (The commands go to
# execute_process directly, where a ; in an argument does not split it as a CMake list would.)
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
string(TIMESTAMP stoppedClock "%Y-%m-%d %H:%M:%S" UTC)
set(msi ${WORK_DIR}/${NAME}.msi)
# wixl takes the files' sources from the folder it runs in.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC faketime -f "${stoppedClock}"
        wixl --arch ${PLATFORM} -o ${msi} ${WORK_DIR}/${NAME}.wxs
    WORKING_DIRECTORY ${STAGED} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND msibuild ${msi} -s "${NAME} ${VERSION}" "${MANUFACTURER}" "${platformName};1033"
    "{${packageCode}}" COMMAND_ERROR_IS_FATAL ANY)

# The folder on PATH, at its end, for the whole machine (=-*), taken off on removal; with the
# standard actions that write and remove environment strings, at their usual places.
execute_process(COMMAND msibuild ${msi}
    -q "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)"
    -q "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) VALUES ('PATH', '=-*PATH', '[~];[INSTALLDIR]', 'Program')"
    -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)"
    -q "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)"
    COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE ${msi} ${PACKAGE})
