# Writes the desktop entry at install time; included by the install script with launcher_dir,
# icon_dir, apps_dir (relative to the prefix) and app_id set.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix MATCHES "[\r\n\t]")
    message(FATAL_ERROR "${app_id}.desktop: the install prefix holds a control character")
endif()
set(launcher "${prefix}/${launcher_dir}/salvo")
set(icon "${prefix}/${icon_dir}/salvo.png")
# Installed for the whole system, the icon is found in the theme by name, at the size a menu
# wants; elsewhere only its full path is sure to be found.
if(prefix STREQUAL "/usr")
    set(icon salvo)
endif()

# Exec takes a quoted argument: inside the quotes \ " ` $ are escaped with a backslash; then, as
# every string of the file, a backslash is written twice.
string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" exec "${launcher}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\\" "\\\\" icon "${icon}")

set(entry "${apps_dir}/${app_id}.desktop")
set(file "$ENV{DESTDIR}${prefix}/${entry}")
message(STATUS "Installing: ${file}")
file(WRITE "${file}" "[Desktop Entry]
Type=Application
Name=Salvo
GenericName=Real-time battle game
Comment=Six robots against six: take the bases and hold them
Exec=\"${exec}\"
Icon=${icon}
Terminal=false
Categories=Game;StrategyGame;
Keywords=robots;battle;real-time;strategy;
")
