# cmake --install build --prefix P: the program and its data in one folder, P/lib/salvo (the
# program finds its pictures, map and Audio/ beside itself), a launcher, a desktop entry, the
# icon at several sizes, the AppStream description and the manual page. The launcher goes to
# P/bin, or to /usr/games when P is /usr: Debian's place for games, where cpack's package
# installs it.
include(GNUInstallDirs)
# A private program folder, not a library: the same lib/salvo on every system.
set(SALVO_INSTALL_DIR lib/salvo)
# The name software centres know the game by: reversed domain of its home page, then the name.
set(SALVO_APP_ID example.salvo.Salvo)

# The headless runner comes along: it replays the matches the game records; and the match
# server, for network matches.
install(TARGETS salvo salvo-headless salvo-server RUNTIME DESTINATION ${SALVO_INSTALL_DIR})
install(DIRECTORY ${SALVO_ASSETS}/ DESTINATION ${SALVO_INSTALL_DIR}
        FILES_MATCHING PATTERN "map1.txt" PATTERN "*.bmp" PATTERN "*.wav" PATTERN "*.mid")

# Where the launcher goes is known only when installing (--prefix may differ from the
# configured prefix; cpack installs to /usr).
install(CODE "
if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(SALVO_LAUNCHER_DIR games)
else()
    set(SALVO_LAUNCHER_DIR \"${CMAKE_INSTALL_BINDIR}\")
endif()
")
# Each launcher is a relative link: the kernel follows it, so the program still sees its folder.
# Both of its folders lie one level below the prefix, as lib/salvo does.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
foreach(program salvo salvo-headless salvo-server)
    file(CREATE_LINK ../${SALVO_INSTALL_DIR}/${program} ${CMAKE_BINARY_DIR}/launcher/${program}
         SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/launcher/${program} DESTINATION \${SALVO_LAUNCHER_DIR})
endforeach()

set(SALVO_ICON_THEME_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${SALVO_ASSETS}/salvo.png DESTINATION ${SALVO_ICON_THEME_DIR}/128x128/apps)
foreach(size 64 48 32)
    install(FILES ${SALVO_ASSETS}/salvo-${size}.png
            DESTINATION ${SALVO_ICON_THEME_DIR}/${size}x${size}/apps RENAME salvo.png)
endforeach()

# The desktop entry names the launcher and the icon by their full paths, known only when
# installing.
install(CODE "
set(launcher_dir \"\${SALVO_LAUNCHER_DIR}\")
set(icon_dir \"${SALVO_ICON_THEME_DIR}/128x128/apps\")
set(apps_dir \"${CMAKE_INSTALL_DATADIR}/applications\")
set(app_id \"${SALVO_APP_ID}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/SalvoDesktopEntry.cmake\")
")

# The software centre's description, and the manual page (compressed, as Debian wants it;
# -n leaves the name and time out, so the same page makes the same file).
set(SALVO_HOMEPAGE_URL "https://salvo.example/" CACHE STRING
    "The game's home page, named by the package and its AppStream description")
set(SALVO_SCREENSHOT_URL "${SALVO_HOMEPAGE_URL}screenshot.png" CACHE STRING
    "Where software centres fetch the screenshot (docs/screenshot.png, published)")
set(SALVO_RELEASE_DATE 2026-12-17)  # of PROJECT_VERSION; the earlier releases are listed in the file
configure_file(${PROJECT_SOURCE_DIR}/packaging/salvo.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${SALVO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${SALVO_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(page salvo.6 salvo-headless.6 salvo-server.6)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/${page} ${CMAKE_BINARY_DIR}/packaging/${page}
                   @ONLY)
endforeach()
set(doc_sources ${CMAKE_BINARY_DIR}/packaging/salvo.6 ${CMAKE_BINARY_DIR}/packaging/salvo-headless.6
                ${CMAKE_BINARY_DIR}/packaging/salvo-server.6
                ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(doc_outputs ${CMAKE_BINARY_DIR}/packaging/salvo.6.gz
                ${CMAKE_BINARY_DIR}/packaging/salvo-headless.6.gz
                ${CMAKE_BINARY_DIR}/packaging/salvo-server.6.gz
                ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
foreach(source output IN ZIP_LISTS doc_sources doc_outputs)
    add_custom_command(OUTPUT ${output} COMMAND gzip -9nc ${source} > ${output}
                       DEPENDS ${source} VERBATIM)
endforeach()
add_custom_target(packaging_docs ALL DEPENDS ${doc_outputs})
# ./run builds the game and its replayer alone; what it built must install and package as it is.
add_dependencies(salvo packaging_docs)
install(FILES ${CMAKE_BINARY_DIR}/packaging/salvo.6.gz ${CMAKE_BINARY_DIR}/packaging/salvo-headless.6.gz
              ${CMAKE_BINARY_DIR}/packaging/salvo-server.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/salvo)

# The changelog's newest entry is the version this build makes.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^salvo \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with '${changelog_top}', "
                        "not with version ${PROJECT_VERSION}")
endif()
