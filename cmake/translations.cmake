# Tamrel's translations: translations/tamrel_<language>.ts, compiled with Debian's lrelease (its
# .qm files are the same on every platform, so the Windows build uses the Linux tool) and
# embedded in the application's resources under :/i18n. English has a file too: it holds the
# singular forms of the texts that count something.
set(TAMREL_LANGUAGES en ru fa zh_CN)
find_program(TAMREL_LRELEASE NAMES lrelease
    HINTS /usr/lib/qt6/bin NO_CMAKE_FIND_ROOT_PATH REQUIRED)

function(tamrel_add_translations target)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/i18n)
    file(MAKE_DIRECTORY ${folder})
    set(compiled)
    foreach(language IN LISTS TAMREL_LANGUAGES)
        set(source ${CMAKE_SOURCE_DIR}/translations/tamrel_${language}.ts)
        set(qm ${folder}/tamrel_${language}.qm)
        add_custom_command(OUTPUT ${qm}
            COMMAND ${TAMREL_LRELEASE} -silent ${source} -qm ${qm}
            DEPENDS ${source}
            COMMENT "Compiling the ${language} translation")
        list(APPEND compiled ${qm})
    endforeach()
    set_source_files_properties(${compiled} PROPERTIES GENERATED TRUE)
    qt_add_resources(${target} tamrel_translations PREFIX /i18n BASE ${folder} FILES ${compiled})
endfunction()
