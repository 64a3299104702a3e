# cmake --install build --prefix P: the program and its data in one folder, P/lib/salvo (the
# program finds its pictures, map and Audio/ beside itself), the launcher P/bin/salvo, a desktop
# entry and the icon.
include(GNUInstallDirs)
set(SALVO_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/salvo)

install(TARGETS salvo RUNTIME DESTINATION ${SALVO_INSTALL_DIR})
install(DIRECTORY ${SALVO_ASSETS}/ DESTINATION ${SALVO_INSTALL_DIR}
        FILES_MATCHING PATTERN "map1.txt" PATTERN "*.bmp" PATTERN "*.wav" PATTERN "*.mid")

# The launcher is a relative link: the kernel follows it, so the program still sees its folder.
file(RELATIVE_PATH launch_target /${CMAKE_INSTALL_BINDIR} /${SALVO_INSTALL_DIR}/salvo)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
file(CREATE_LINK ${launch_target} ${CMAKE_BINARY_DIR}/launcher/salvo SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/launcher/salvo DESTINATION ${CMAKE_INSTALL_BINDIR})

set(SALVO_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES ${SALVO_ASSETS}/salvo.png DESTINATION ${SALVO_ICON_DIR})

# The desktop entry names the launcher and the icon by their full paths, known only when
# installing (--prefix may differ from the configured prefix).
install(CODE "
set(bin_dir \"${CMAKE_INSTALL_BINDIR}\")
set(icon_dir \"${SALVO_ICON_DIR}\")
set(apps_dir \"${CMAKE_INSTALL_DATADIR}/applications\")
include(\"${CMAKE_CURRENT_LIST_DIR}/SalvoDesktopEntry.cmake\")
")
