# The page: the same game compiled to WebAssembly with emscripten, configured by
# scripts/web/build.sh. It writes a folder of static files, site/: index.html, salvo.js,
# salvo.wasm and salvo.data (the pictures, sounds, map, font and the rendered song).
enable_language(C)  # the libraries are C
include(${CMAKE_CURRENT_LIST_DIR}/SalvoWebLibraries.cmake)

if(NOT SALVO_ASSET_DIR)
    message(FATAL_ERROR "the web build takes its pictures, sounds and map from a desktop "
                        "build: -DSALVO_ASSET_DIR=<build>/bin")
endif()
set(SALVO_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(SALVO_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

# ---- the game's code, as on the desktop but for the few files the page replaces ----------
set(SRC ${CMAKE_SOURCE_DIR}/src)
file(GLOB_RECURSE WEB_CORE_SOURCES CONFIGURE_DEPENDS
    ${SRC}/common/*.cpp ${SRC}/platform/*.cpp ${SRC}/shell/*.cpp ${SRC}/world/*.cpp
    ${SRC}/gfx/*.cpp ${SRC}/units/*.cpp ${SRC}/shots/*.cpp ${SRC}/input/*.cpp ${SRC}/match/*.cpp
    ${SRC}/records/*.cpp
    ${SRC}/audio/*.cpp ${SRC}/recording/*.cpp ${SRC}/net/*.cpp ${SRC}/headless/*.cpp ${SRC}/replay/*.cpp
    ${SRC}/program/*.cpp)
# Beast's WebSocket, X11's display probe, Linux's pacing clock, the PNG writer of SDL2_image and
# FluidSynth's song: the page has its own in src/platform/web/.
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX
     "/platform/(net/message_link|net/lan_address|events/touch_choice|screen/flip_log|screen/title_hint|screen/display_probe|screen/display_loss|screen/monotonic_clock|pictures/surface_png|sound/midi_song|sound/sound_file)\\.cpp$")

# The libraries that are headers only (nlohmann's JSON; fast_float and {fmt} of the number
# text): a folder of links to their own folders is given, not the system's /usr/include,
# whose other headers are the desktop's.
set(WEB_HEADERS_DIR ${CMAKE_BINARY_DIR}/header-libraries)
file(MAKE_DIRECTORY ${WEB_HEADERS_DIR})
foreach(header nlohmann/json.hpp fast_float/fast_float.h fmt/format.h)
    get_filename_component(folder ${header} DIRECTORY)
    find_path(SALVO_${folder}_INCLUDE ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
              REQUIRED)
    file(CREATE_LINK ${SALVO_${folder}_INCLUDE}/${folder} ${WEB_HEADERS_DIR}/${folder} SYMBOLIC)
endforeach()

add_library(salvo_web_core STATIC ${WEB_CORE_SOURCES})
set_property(SOURCE ${SRC}/program/command_line.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS SALVO_VERSION="${PROJECT_VERSION}")
target_include_directories(salvo_web_core PUBLIC ${SRC})
target_include_directories(salvo_web_core SYSTEM PUBLIC ${WEB_HEADERS_DIR})
# {fmt} compiled into the program, as on the desktop (fmt::fmt-header-only).
target_compile_definitions(salvo_web_core PRIVATE FMT_HEADER_ONLY=1)
# Without -fexceptions emscripten compiles a throw into an abort: every refusal the game
# reports would end the page.
target_compile_options(salvo_web_core PUBLIC -fexceptions)
target_link_options(salvo_web_core PUBLIC -fexceptions)
# WebAssembly's SIMD lets the compiler vectorise the drawing loops as it does on the desktop: a
# pass of the page takes about a fifth less. Integer lanes and no reordered sums, so every
# digest is the desktop's. (Browsers since 2021: Chrome 91, Firefox 89, Safari 16.4.)
target_compile_options(salvo_web_core PUBLIC -msimd128)
# The page's sounds are decoded by SDL2_mixer's own stb_vorbis, declared in its sources.
set_property(SOURCE ${SRC}/platform/web/sound_file.cpp APPEND PROPERTY
             INCLUDE_DIRECTORIES "${MIXER_DIR}/src/codecs")
# The link to the match server is the browser's WebSocket (src/platform/web/message_link.cpp).
target_link_options(salvo_web_core PUBLIC -lwebsocket.js)
target_link_libraries(salvo_web_core PUBLIC salvo_web_sdl2_mixer salvo_web_sdl2_ttf
                                            salvo_web_sdl2)

# ---- the song, rendered from the MIDI file with the desktop's synthesiser and soundfont ---
# SDL2_mixer's FluidSynth sets the synthesiser's gain to 1.2 * volume / 128 where the mixer
# scales any other song by volume / 128: rendered at gain 1.2, the song sounds at the desktop's
# level at every volume. Its peaks stay below 0.6, so nothing clips.
set(SALVO_SONG_GAIN 1.2)
set(SALVO_SOUNDFONT /usr/share/sounds/sf2/TimGM6mb.sf2)
set(WEB_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(WEB_SONG ${WEB_DATA_DIR}/Audio/Music.ogg)
add_custom_command(
    OUTPUT ${WEB_SONG}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_DATA_DIR}/Audio
    COMMAND fluidsynth -n -i -q -F ${WEB_DATA_DIR}/Music.wav -r 44100 -g ${SALVO_SONG_GAIN}
            ${SALVO_SOUNDFONT} ${SALVO_ASSET_DIR}/Audio/Music.mid
    COMMAND oggenc -Q -q 3 -o ${WEB_SONG} ${WEB_DATA_DIR}/Music.wav
    COMMAND ${CMAKE_COMMAND} -E remove ${WEB_DATA_DIR}/Music.wav
    DEPENDS ${SALVO_ASSET_DIR}/Audio/Music.mid
    COMMENT "Rendering the song for the page"
    VERBATIM)
add_custom_target(web_song DEPENDS ${WEB_SONG})

# ---- the font, cut to the letters the game writes -------------------------------------------
# Every text the game draws is ASCII; Latin-1 is kept besides, for a name a player may see. The
# whole font would add a third of a megabyte to the download. Kerning and the rest of the
# layout tables stay, so the letters stand where the desktop's do.
set(WEB_FONT ${WEB_DATA_DIR}/font.ttf)
add_custom_command(
    OUTPUT ${WEB_FONT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_DATA_DIR}
    COMMAND pyftsubset ${SALVO_FONT} --unicodes=U+0020-007E,U+00A0-00FF
            --layout-features=* --output-file=${WEB_FONT}
    DEPENDS ${SALVO_FONT}
    COMMENT "Cutting the font to the letters the game writes"
    VERBATIM)

# ---- the sounds, compressed ----------------------------------------------------------------
# Ogg Vorbis at quality 4 takes a sixth of what the wave files take gzipped (half a megabyte
# less to download); the game reads Audio/X.ogg where Audio/X.wav is missing
# (src/platform/web/sound_file.cpp).
file(GLOB WEB_WAVES ${SALVO_ASSET_DIR}/Audio/*.wav)
set(WEB_SOUNDS)
foreach(wave ${WEB_WAVES})
    get_filename_component(name ${wave} NAME_WE)
    set(packed ${WEB_DATA_DIR}/Audio/${name}.ogg)
    add_custom_command(
        OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_DATA_DIR}/Audio
        COMMAND oggenc -Q -q 4 -o ${packed} ${wave}
        DEPENDS ${wave}
        COMMENT "Compressing the sound ${name} for the page"
        VERBATIM)
    list(APPEND WEB_SOUNDS ${packed})
endforeach()

# ---- what the page loads: the program folder's files at the paths the game opens ---------
# One package for both programs: salvo.data, and salvo-data.js that loads it.
file(GLOB WEB_PICTURES ${SALVO_ASSET_DIR}/*.bmp)
set(WEB_PACKAGE_ARGS)
foreach(file ${WEB_PICTURES} ${SALVO_ASSET_DIR}/map1.txt)
    get_filename_component(name ${file} NAME)
    list(APPEND WEB_PACKAGE_ARGS "${file}@/${name}")
endforeach()
foreach(file ${WEB_SOUNDS} ${WEB_SONG})
    get_filename_component(name ${file} NAME)
    list(APPEND WEB_PACKAGE_ARGS "${file}@/Audio/${name}")
endforeach()
list(APPEND WEB_PACKAGE_ARGS "${WEB_FONT}@${SALVO_FONT}")
add_custom_command(
    OUTPUT ${SALVO_SITE_DIR}/salvo.data ${SALVO_SITE_DIR}/salvo-data.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SALVO_SITE_DIR}
    COMMAND python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${SALVO_SITE_DIR}/salvo.data
            --preload ${WEB_PACKAGE_ARGS} --js-output=${SALVO_SITE_DIR}/salvo-data.js
    DEPENDS ${WEB_PICTURES} ${WEB_SOUNDS} ${WEB_SONG} ${SALVO_ASSET_DIR}/map1.txt ${WEB_FONT}
    COMMENT "Packing the pictures, sounds, song, map and font for the page"
    VERBATIM)
add_custom_target(web_data DEPENDS ${SALVO_SITE_DIR}/salvo.data ${SALVO_SITE_DIR}/salvo-data.js)

# ---- the programs ---------------------------------------------------------------------
# ASYNCIFY lets the frame loop block as on the desktop: a sleep hands the thread back to the
# browser and resumes the loop when its timer fires. Its stack holds the deepest sleep, in the
# pacer under the frame loop under the event pump.
set(WEB_LINK_OPTIONS -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
    # SDL's own code calls these helpers of emscripten's; its port would name them. (In a
    # file: CMake would double the dollars on the command line.)
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-helpers.json)
file(WRITE ${CMAKE_BINARY_DIR}/sdl-helpers.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

add_executable(salvo ${SRC}/main.cpp)
target_link_libraries(salvo PRIVATE salvo_web_core)
# The player's settings and history are kept in the browser by the page (web/salvo-storage.js).
target_link_options(salvo PRIVATE ${WEB_LINK_OPTIONS} -sENVIRONMENT=web)
set_target_properties(salvo PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SALVO_SITE_DIR})
add_dependencies(salvo web_data)

# The game with a test's short match (SALVO_MATCH_SECONDS, which the page sets from
# window.salvoMatchSeconds), in a folder of its own: the touch tests serve it in place of the
# game, to play whole matches. Never published.
add_executable(salvo-short-match ${SRC}/main.cpp)
target_compile_definitions(salvo-short-match PRIVATE SALVO_SHORT_MATCH)
target_link_libraries(salvo-short-match PRIVATE salvo_web_core)
target_link_options(salvo-short-match PRIVATE ${WEB_LINK_OPTIONS} -sENVIRONMENT=web)
set_target_properties(salvo-short-match PROPERTIES OUTPUT_NAME salvo SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/short-match)

# The replayer: ?replay=URL plays a recording in a worker of the page (web/salvo-replay-worker.js)
# and compares every digest; the benchmark runs it in a page.
add_executable(salvo-headless ${SRC}/headless_main.cpp)
target_link_libraries(salvo-headless PRIVATE salvo_web_core)
# WORKERFS reads the recording from a Blob in the worker.
target_link_options(salvo-headless PRIVATE ${WEB_LINK_OPTIONS} -sENVIRONMENT=web,worker
                                           -lworkerfs.js)
set_target_properties(salvo-headless PROPERTIES SUFFIX ".js"
                                                RUNTIME_OUTPUT_DIRECTORY ${SALVO_SITE_DIR})
add_dependencies(salvo-headless web_data)

# The page itself: our own files, copied beside the program (the service worker's template is
# filled in below).
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
list(FILTER WEB_PAGE_FILES EXCLUDE REGEX "\\.in$")
foreach(file ${WEB_PAGE_FILES})
    get_filename_component(name ${file} NAME)
    configure_file(${file} ${SALVO_SITE_DIR}/${name} COPYONLY)
endforeach()

# The icons of the page installed as an app, from the desktop's icon (made by the asset
# generator): 192 and 512 pixels, which browsers ask of an app; in 256 colours, half the bytes.
set(WEB_ICONS)
foreach(size 192 512)
    add_custom_command(
        OUTPUT ${SALVO_SITE_DIR}/icon-${size}.png
        COMMAND /usr/bin/convert ${SALVO_ASSET_DIR}/salvo.png -filter Mitchell
                -resize ${size}x${size} -strip -colors 256 PNG8:${SALVO_SITE_DIR}/icon-${size}.png
        DEPENDS ${SALVO_ASSET_DIR}/salvo.png
        COMMENT "The page's ${size}-pixel icon"
        VERBATIM)
    list(APPEND WEB_ICONS ${SALVO_SITE_DIR}/icon-${size}.png)
endforeach()

# The list of the site's files with their sizes and version, and the service worker that keeps
# them for the next visit: written once everything else is in the folder. The worker is a
# byproduct, not a second output: make touches a second output after the command, which would
# leave its gzip copy older than it, and the server sends no such copy.
add_custom_command(
    OUTPUT ${SALVO_SITE_DIR}/salvo-files.json
    BYPRODUCTS ${SALVO_SITE_DIR}/salvo-sw.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${SALVO_SITE_DIR}
            -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/salvo-sw.js.in
            -P ${CMAKE_CURRENT_LIST_DIR}/SalvoWebFiles.cmake
    DEPENDS salvo salvo-headless web_data ${WEB_ICONS} ${WEB_PAGE_FILES}
            ${CMAKE_SOURCE_DIR}/web/salvo-sw.js.in ${CMAKE_CURRENT_LIST_DIR}/SalvoWebFiles.cmake
            $<TARGET_FILE:salvo> $<TARGET_FILE:salvo-headless>
    COMMENT "Listing the site's files for the service worker"
    VERBATIM)
add_custom_target(web_files ALL DEPENDS ${SALVO_SITE_DIR}/salvo-files.json)

# ---- the page's tests (label web): run by ./test after the desktop's ---------------------
enable_testing()
# The Chromium tests take turns (lock web_node): one browser at a time, one install of its driver.
# The page in headless Chromium, its recording replayed by the desktop build's salvo-headless
# (in SALVO_ASSET_DIR, the desktop's program folder), and a desktop recording in the page.
add_test(NAME web_e2e
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/web_e2e.sh ${SALVO_SITE_DIR} ${SALVO_ASSET_DIR}
                 ${CMAKE_BINARY_DIR}/web-e2e ${CMAKE_BINARY_DIR}/node)
set_tests_properties(web_e2e PROPERTIES LABELS web TIMEOUT 900 RESOURCE_LOCK web_node)
# The player's files in the browser damaged, or the browser's storage failing: a line, the
# defaults, and the game plays on.
add_test(NAME web_storage
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/node_test.sh ${CMAKE_BINARY_DIR}/node
                 ${CMAKE_SOURCE_DIR}/tests/web/storage.js ${SALVO_SITE_DIR})
set_tests_properties(web_storage PROPERTIES LABELS web TIMEOUT 600 RESOURCE_LOCK web_node)
# ?replay= of another site's address refused, a broken replayer said, 62 MB replayed.
add_test(NAME web_replay
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/node_test.sh ${CMAKE_BINARY_DIR}/node
                 ${CMAKE_SOURCE_DIR}/tests/web/replay.js ${SALVO_SITE_DIR}
                 ${CMAKE_SOURCE_DIR}/tests/recordings ${CMAKE_BINARY_DIR}/web-replay)
set_tests_properties(web_replay PROPERTIES LABELS web TIMEOUT 900 RESOURCE_LOCK web_node)
# The page played with the fingers on a phone upright and sideways and on a tablet, with the
# test build's short matches; each recording replayed by the desktop with every digest equal.
add_test(NAME web_touch
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/web_touch.sh ${SALVO_SITE_DIR}
                 ${CMAKE_BINARY_DIR}/short-match ${SALVO_ASSET_DIR} ${CMAKE_BINARY_DIR}/web-touch
                 ${CMAKE_BINARY_DIR}/node)
set_tests_properties(web_touch PROPERTIES LABELS web TIMEOUT 900 RESOURCE_LOCK web_node)
# Matches against a friend from the page: salvo-server --site publishes the page and its matches
# on one port; the page hosts and the desktop joins, then two pages play; every recording of a
# match agrees with the others and the server's, digest for digest.
add_test(NAME web_network
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/web_network.sh ${SALVO_SITE_DIR} ${SALVO_ASSET_DIR}
                 ${CMAKE_BINARY_DIR}/web-network ${CMAKE_BINARY_DIR}/node)
set_tests_properties(web_network PROPERTIES LABELS web TIMEOUT 600 RESOURCE_LOCK web_node)
# The loading's bar on a slow connection, a second visit with the network cut, a new version.
add_test(NAME web_loading
         COMMAND ${CMAKE_SOURCE_DIR}/tests/web/node_test.sh ${CMAKE_BINARY_DIR}/node
                 ${CMAKE_SOURCE_DIR}/tests/web/loading.js ${SALVO_SITE_DIR})
set_tests_properties(web_loading PROPERTIES LABELS web TIMEOUT 600 RESOURCE_LOCK web_node)
# What the page downloads, compressed as a server would send it; and the real SDL2_mixer and
# SDL2_ttf linked, not emscripten's JavaScript stand-ins of the old SDL.
add_test(NAME web_site COMMAND ${CMAKE_SOURCE_DIR}/tests/web/site_check.sh ${SALVO_SITE_DIR})
set_tests_properties(web_site PROPERTIES LABELS web TIMEOUT 120)
# The rendered song as loud as the desktop's synthesiser plays it, through SDL2_mixer both.
add_test(NAME web_song_loudness COMMAND ${SALVO_ASSET_DIR}/song_loudness_test)
set_tests_properties(web_song_loudness PROPERTIES LABELS web TIMEOUT 300 ENVIRONMENT
                     "SALVO_WEB_SONG=${WEB_SONG};SALVO_WEB_SOUNDS=${WEB_DATA_DIR}/Audio;SDL_VIDEODRIVER=dummy")
