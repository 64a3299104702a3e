# SDL2, SDL2_mixer, SDL2_ttf, FreeType and HarfBuzz for the page, compiled from Debian's source
# packages
# (fetched by scripts/web/fetch-sources.sh into SALVO_WEB_SOURCES) as static libraries. Only
# the parts the game uses are compiled, from the lists below: SDL's own build would spend most
# of half an hour configuring itself for emscripten, and emscripten's ports download.
#
# Each library is an ordinary target of this build folder, so it is compiled once and again
# only when its sources change.

set(SALVO_WEB_SOURCES "" CACHE PATH "Folder holding the unpacked Debian sources of the libraries")
if(NOT IS_DIRECTORY "${SALVO_WEB_SOURCES}")
    message(FATAL_ERROR "SALVO_WEB_SOURCES (${SALVO_WEB_SOURCES}) is not a folder: "
                        "scripts/web/build.sh fetches the sources and sets it")
endif()

# The one unpacked folder of a source package, e.g. libsdl2-2.26.5+dfsg.
function(salvo_web_source_dir out pattern)
    file(GLOB found LIST_DIRECTORIES true "${SALVO_WEB_SOURCES}/${pattern}")
    list(FILTER found EXCLUDE REGEX "\\.(dsc|tar\\..*|asc)$")
    list(LENGTH found count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "expected one source folder ${pattern} in ${SALVO_WEB_SOURCES}, "
                            "found: ${found}")
    endif()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

salvo_web_source_dir(SDL2_DIR "libsdl2-2.*")
salvo_web_source_dir(MIXER_DIR "libsdl2-mixer-2.*")
salvo_web_source_dir(TTF_DIR "libsdl2-ttf-2.*")
salvo_web_source_dir(FREETYPE_DIR "freetype-2.*")
salvo_web_source_dir(HARFBUZZ_DIR "harfbuzz-*")

# The libraries' own warnings are theirs; ours stay on for the game.
set(SALVO_WEB_LIBRARY_FLAGS -w)

# ---- SDL2: the emscripten video, audio, timer and file system drivers; no threads --------
set(SDL2_SOURCE_DIRS
    . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file
    filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm
    loadso/dlopen locale locale/emscripten misc misc/emscripten power power/emscripten
    render render/software render/opengles2 sensor sensor/dummy stdlib thread
    thread/generic timer timer/unix video video/emscripten video/yuv2rgb)
set(SDL2_SOURCES)
foreach(dir ${SDL2_SOURCE_DIRS})
    file(GLOB found "${SDL2_DIR}/src/${dir}/*.c")
    list(APPEND SDL2_SOURCES ${found})
endforeach()
list(APPEND SDL2_SOURCES "${SDL2_DIR}/src/hidapi/SDL_hidapi.c")  # its stubs: no HID here
add_library(salvo_web_sdl2 STATIC ${SDL2_SOURCES})
target_include_directories(salvo_web_sdl2 PUBLIC "${SDL2_DIR}/include")
target_compile_options(salvo_web_sdl2 PRIVATE ${SALVO_WEB_LIBRARY_FLAGS})

# ---- FreeType: TrueType outlines, hinted automatically, drawn by the smooth rasteriser ----
set(FREETYPE_CONFIG_DIR "${CMAKE_CURRENT_BINARY_DIR}/freetype-config")
file(WRITE "${FREETYPE_CONFIG_DIR}/salvo_ftmodule.h"
     "FT_USE_MODULE( FT_Module_Class, autofit_module_class )\n"
     "FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )\n"
     "FT_USE_MODULE( FT_Module_Class, psnames_module_class )\n"
     "FT_USE_MODULE( FT_Module_Class, sfnt_module_class )\n"
     "FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )\n")
set(FREETYPE_SOURCES)
foreach(file base/ftsystem.c base/ftinit.c base/ftdebug.c base/ftbase.c base/ftbbox.c
             base/ftbitmap.c base/ftglyph.c base/ftmm.c base/ftstroke.c base/ftsynth.c
             base/ftfstype.c base/ftgasp.c autofit/autofit.c truetype/truetype.c
             sfnt/sfnt.c smooth/smooth.c psnames/psnames.c gzip/ftgzip.c)
    list(APPEND FREETYPE_SOURCES "${FREETYPE_DIR}/src/${file}")
endforeach()
add_library(salvo_web_freetype STATIC ${FREETYPE_SOURCES})
target_include_directories(salvo_web_freetype PUBLIC "${FREETYPE_DIR}/include"
                           PRIVATE "${FREETYPE_CONFIG_DIR}")
target_compile_definitions(salvo_web_freetype PRIVATE FT2_BUILD_LIBRARY
                           "FT_CONFIG_MODULES_H=<salvo_ftmodule.h>")
target_compile_options(salvo_web_freetype PRIVATE ${SALVO_WEB_LIBRARY_FLAGS})

# ---- HarfBuzz: Debian's SDL2_ttf lays out text with it (kerning pairs from the font's GPOS
# table), so the page's texts stand letter for letter where the desktop's do. One file holds
# the whole library.
add_library(salvo_web_harfbuzz STATIC "${HARFBUZZ_DIR}/src/harfbuzz.cc")
target_include_directories(salvo_web_harfbuzz PUBLIC "${HARFBUZZ_DIR}/src")
target_compile_definitions(salvo_web_harfbuzz PRIVATE HAVE_FREETYPE HB_NO_MT)
target_link_libraries(salvo_web_harfbuzz PUBLIC salvo_web_freetype)
target_compile_options(salvo_web_harfbuzz PRIVATE ${SALVO_WEB_LIBRARY_FLAGS} -fno-exceptions)

# ---- SDL2_ttf, with HarfBuzz as Debian builds it ------------------------------------------
add_library(salvo_web_sdl2_ttf STATIC "${TTF_DIR}/SDL_ttf.c")
target_include_directories(salvo_web_sdl2_ttf PUBLIC "${TTF_DIR}")
target_compile_definitions(salvo_web_sdl2_ttf PRIVATE TTF_USE_HARFBUZZ=1)
target_link_libraries(salvo_web_sdl2_ttf PUBLIC salvo_web_sdl2 salvo_web_freetype
                                                salvo_web_harfbuzz)
target_compile_options(salvo_web_sdl2_ttf PRIVATE ${SALVO_WEB_LIBRARY_FLAGS})

# ---- SDL2_mixer: waves for the sounds, Ogg Vorbis (its bundled stb_vorbis) for the song ----
set(MIXER_SOURCES)
foreach(file mixer.c music.c utils.c effect_position.c effect_stereoreverse.c
             effects_internal.c codecs/load_aiff.c codecs/load_voc.c codecs/music_wav.c
             codecs/music_ogg_stb.c codecs/mp3utils.c)  # music.c reads tags through it
    list(APPEND MIXER_SOURCES "${MIXER_DIR}/src/${file}")
endforeach()
add_library(salvo_web_sdl2_mixer STATIC ${MIXER_SOURCES})
target_include_directories(salvo_web_sdl2_mixer PUBLIC "${MIXER_DIR}/include"
                           PRIVATE "${MIXER_DIR}/src" "${MIXER_DIR}/src/codecs")
target_compile_definitions(salvo_web_sdl2_mixer PRIVATE MUSIC_WAV MUSIC_OGG OGG_USE_STB)
target_link_libraries(salvo_web_sdl2_mixer PUBLIC salvo_web_sdl2)
target_compile_options(salvo_web_sdl2_mixer PRIVATE ${SALVO_WEB_LIBRARY_FLAGS})

add_custom_target(web_libraries DEPENDS salvo_web_sdl2 salvo_web_freetype salvo_web_harfbuzz
                                        salvo_web_sdl2_ttf salvo_web_sdl2_mixer)
