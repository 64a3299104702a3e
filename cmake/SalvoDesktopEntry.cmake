# Writes salvo.desktop at install time; included by the install script with bin_dir, icon_dir
# and apps_dir set (relative to the prefix).
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix MATCHES "[\r\n\t]")
    message(FATAL_ERROR "salvo.desktop: the install prefix holds a control character")
endif()
set(launcher "${prefix}/${bin_dir}/salvo")
set(icon "${prefix}/${icon_dir}/salvo.png")

# Exec takes a quoted argument: inside the quotes \ " ` $ are escaped with a backslash; then, as
# every string of the file, a backslash is written twice.
string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" exec "${launcher}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\\" "\\\\" icon "${icon}")

set(entry "${apps_dir}/salvo.desktop")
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
")
