# Run by CPack after it has made its archives (CPACK_POST_BUILD_SCRIPTS), with CPACK_PACKAGE_FILES.
# CPack writes an archive's entries in the order in which the file system lists its folders,
# which differs from one file system to another (ext4's hashed folders, tmpfs, a shuffling
# disorderfs), so each archive is written again here with its files in the order of their names.
# Folders get no entries of their own; unpacking makes them. The times, owners and modes stay as
# CPack's archive has them (the times SOURCE_DATE_EPOCH's where it is set).
cmake_minimum_required(VERSION 3.20)

foreach(archive IN LISTS CPACK_PACKAGE_FILES)
    if(archive MATCHES "\\.zip$")
        set(format zip)
        set(create cf)
    elseif(archive MATCHES "\\.tar\\.gz$")
        set(format paxr)
        set(create czf)
    else()
        continue()
    endif()
    set(unpacked ${archive}.entries)
    file(REMOVE_RECURSE ${unpacked})
    file(MAKE_DIRECTORY ${unpacked})
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive} WORKING_DIRECTORY ${unpacked}
        COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE files RELATIVE ${unpacked} ${unpacked}/*)
    list(SORT files)
    list(JOIN files "\n" listed)
    file(WRITE ${unpacked}.list "${listed}\n")
    file(REMOVE ${archive})
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar ${create} ${archive} --format=${format} --files-from=${unpacked}.list
        WORKING_DIRECTORY ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${unpacked} ${unpacked}.list)
endforeach()
