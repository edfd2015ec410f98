# A release build for WebAssembly (the release target web), included from Release.cmake: its two
# downloads, each made by the target of its kind, web-page-package (the page, as WebPage.cmake
# builds it) and wasi-program-package (the program for WASI runtimes, with the files that
# packaging/contents puts into it as custom sections, its notices among them), and
# bills-of-materials for both. The program's notices are made from its link map, as every
# download's are.
set(linkMap ${PROJECT_BINARY_DIR}/accident-survey.map)
target_link_options(accident-survey PRIVATE LINKER:--Map=${linkMap})
accident_survey_wasi_program(wasiProgram)
add_custom_command(TARGET accident-survey POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${writers}/notices.py --map ${linkMap} --output-dir ${PROJECT_BINARY_DIR}
        --program ${wasiProgram} --name ${PROJECT_NAME} --version ${accidentSurveyVersion}
        --holder ${projectCopyrightHolder} --license-file ${PROJECT_SOURCE_DIR}/LICENSE
        --objdump ${ACCIDENT_SURVEY_DWARF_READER}
    VERBATIM)

set(downloadFolder ${PROJECT_BINARY_DIR}/downloads)
add_custom_target(wasi-program-package
    COMMAND ${CMAKE_COMMAND} -E make_directory ${downloadFolder}
    COMMAND ${Python3_EXECUTABLE} ${writers}/wasi_program.py --contents ${contents} --program $<TARGET_FILE:accident-survey>
        --notices-dir ${PROJECT_BINARY_DIR} --source-dir ${PROJECT_SOURCE_DIR} --output ${downloadFolder}/${wasiProgram}
    DEPENDS accident-survey
    VERBATIM)
accident_survey_web_page(webPage)
add_custom_target(web-page-package
    COMMAND ${CMAKE_COMMAND} -E make_directory ${downloadFolder}
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${downloadFolder}/${webPage}
    DEPENDS web-page
    VERBATIM)

# Each download's bill of materials, from the notices' record of its own program; the page's names
# its terminal too.
set(bill ${Python3_EXECUTABLE} ${writers}/spdx.py --name ${PROJECT_NAME} --version ${accidentSurveyVersion}
    --holder ${projectCopyrightHolder} "--supplier=Organization: ${projectPublisher} (${projectMaintainerAddress})"
    --epoch ${sourceDateEpoch})
add_custom_target(bills-of-materials
    COMMAND ${bill} --components ${PROJECT_BINARY_DIR}/components.json --download ${downloadFolder}/${wasiProgram}
    COMMAND ${bill} --components ${pageNoticesDir}/page-components.json --download ${downloadFolder}/${webPage}
    VERBATIM)
