# Settings that every target of the project shares: the language level, the warnings and,
# when asked for, the sanitizers.

function(accident_survey_use_project_options target)
    target_compile_features(${target} PRIVATE cxx_std_17)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)

    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /permissive-
            $<$<BOOL:${ACCIDENT_SURVEY_WARNINGS_AS_ERRORS}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
            -Wold-style-cast -Wnull-dereference
            $<$<BOOL:${ACCIDENT_SURVEY_WARNINGS_AS_ERRORS}>:-Werror>)
    endif()

    if(ACCIDENT_SURVEY_SANITIZE)
        if(MSVC)
            message(FATAL_ERROR "ACCIDENT_SURVEY_SANITIZE needs GCC or Clang")
        endif()
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()
