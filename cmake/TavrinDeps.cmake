# Every dependency comes from a Debian package; see tools/install-deps.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_NET REQUIRED IMPORTED_TARGET SDL2_net)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
# LAME encodes the MP3 tracks of the test fixtures and the demo data.
pkg_check_modules(LAME REQUIRED IMPORTED_TARGET lame)
# libvorbisenc encodes the demo's login theme (mixer music, Ogg Vorbis).
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(tavrin_stb INTERFACE)
target_include_directories(tavrin_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
