// System fonts. The client's font lists name the fonts of a Windows system
// folder ("segoeui.ttf", "arial.ttf", "consola.ttf", ...); here each listed
// font maps to an installed font of the same kind: DejaVu Sans for the
// proportional ones, DejaVu Sans Mono for the monospaced ones.
#pragma once

#include <string>

namespace tavrin::platform {

// Path of the installed font standing in for the named system font file
// (matched without regard to letter case, by file name or full path).
// Empty for an unlisted font or when the stand-in is not installed.
std::string systemFontPath(const std::string& windowsFontFile);

}  // namespace tavrin::platform
