# Installs the build into an empty prefix and checks that the program, its desktop entry and its
# icon are where a desktop menu looks for them.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${PREFIX} --config ${CONFIG}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result})")
endif()
include(GNUInstallDirs)
foreach(expected IN ITEMS
        ${CMAKE_INSTALL_BINDIR}/OstrelUI
        ${CMAKE_INSTALL_DATADIR}/applications/ostrel-ui.desktop
        ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps/ostrel-ui.png)
    if(NOT EXISTS ${PREFIX}/${expected})
        message(FATAL_ERROR "not installed: ${expected}")
    endif()
endforeach()
file(READ ${PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/ostrel-ui.desktop entry)
foreach(line IN ITEMS "Exec=OstrelUI %f" "Icon=ostrel-ui" "Type=Application")
    string(FIND "${entry}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks \"${line}\"")
    endif()
endforeach()
