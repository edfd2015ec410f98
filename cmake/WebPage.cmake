# The survey for WebAssembly (the wasm preset, and the release's web target): the program for WASI
# runtimes (accident-survey.wasm), and the program again with the page's closing wait
# (accident-survey-page), its blocking calls made resumable by binaryen's asyncify and put with the
# page's code (src/web/) and the terminal, xterm.js, into one HTML file, accident-survey.html, by
# packaging/writers/web_page.py. xterm.js comes from npm (cmake/Terminal.cmake). The page's notices are made from its program's link
# map, as a release's are (notices.py), with llvm-dwarfdump, which reads WebAssembly's debugging
# information.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(ACCIDENT_SURVEY_WASM_OPT wasm-opt REQUIRED)
find_program(ACCIDENT_SURVEY_DWARF_READER llvm-dwarfdump-14 REQUIRED)
include(${PROJECT_SOURCE_DIR}/cmake/Terminal.cmake)
set(ACCIDENT_SURVEY_XTERM ${PROJECT_SOURCE_DIR}/${accidentSurveyTerminalPackage} CACHE PATH "xterm.js's npm package")
if(NOT EXISTS ${ACCIDENT_SURVEY_XTERM}/lib/xterm.mjs)
    message(FATAL_ERROR "The page needs xterm.js, which is not in ${ACCIDENT_SURVEY_XTERM}: run npm ci in "
        "${PROJECT_SOURCE_DIR}, then configure again.")
endif()
set(writers ${PROJECT_SOURCE_DIR}/packaging/writers)
# The tools that write the WebAssembly, for the release's buildinfo.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/web-toolchain CONTENT "compiler ${CMAKE_CXX_COMPILER}
target ${CMAKE_CXX_COMPILER_TARGET}
optimizer ${ACCIDENT_SURVEY_WASM_OPT}
dwarf-reader ${ACCIDENT_SURVEY_DWARF_READER}
")
# Names are left out of what ships: a module's name section is for debugging it.
target_link_options(accident-survey PRIVATE LINKER:--strip-all)

add_executable(accident-survey-page
    src/main.cpp
    src/survey.cpp
    src/failure.cpp
    src/wait_for_key_press_web.cpp)
accident_survey_use_project_options(accident-survey-page)
# The page keeps the stack that asyncify unwinds in memory that it asks the program for.
set(pageNoticesDir ${PROJECT_BINARY_DIR}/page)
set(pageMap ${pageNoticesDir}/accident-survey-page.map)
file(MAKE_DIRECTORY ${pageNoticesDir})
target_link_options(accident-survey-page PRIVATE LINKER:--export=malloc LINKER:--Map=${pageMap})
add_custom_command(TARGET accident-survey-page POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${writers}/notices.py --map ${pageMap} --output-dir ${pageNoticesDir}
        --program ${PROJECT_NAME}-*-web.html --name ${PROJECT_NAME} --version ${accidentSurveyVersion}
        --holder ${projectCopyrightHolder} --license-file ${PROJECT_SOURCE_DIR}/LICENSE
        --objdump ${ACCIDENT_SURVEY_DWARF_READER}
    VERBATIM)

set(pageProgram ${PROJECT_BINARY_DIR}/accident-survey-page.asyncified.wasm)
add_custom_command(OUTPUT ${pageProgram}
    COMMAND ${ACCIDENT_SURVEY_WASM_OPT} $<TARGET_FILE:accident-survey-page> --asyncify
        --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read,page.waitForKeyPress -O2 --strip-debug
        -o ${pageProgram}
    DEPENDS accident-survey-page
    VERBATIM)

set(web ${PROJECT_SOURCE_DIR}/src/web)
file(GLOB pageModules CONFIGURE_DEPENDS ${web}/*.js)
set(page ${PROJECT_BINARY_DIR}/accident-survey.html)
add_custom_command(OUTPUT ${page}
    COMMAND ${Python3_EXECUTABLE} ${writers}/web_page.py --contents ${PROJECT_SOURCE_DIR}/packaging/contents
        --template ${web}/page.html --style ${web}/page.css --entry ${web}/page.js --xterm ${ACCIDENT_SURVEY_XTERM}
        --program ${pageProgram} --notices-dir ${pageNoticesDir} --source-dir ${PROJECT_SOURCE_DIR}
        --title ${projectTitle} --version ${accidentSurveyVersion} --summary ${PROJECT_DESCRIPTION} --output ${page}
    DEPENDS ${pageProgram} ${web}/page.html ${web}/page.css ${pageModules} ${writers}/web_page.py
        ${PROJECT_SOURCE_DIR}/packaging/contents ${ACCIDENT_SURVEY_XTERM}/lib/xterm.mjs
    VERBATIM)
add_custom_target(web-page ALL DEPENDS ${page})
