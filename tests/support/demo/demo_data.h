// The demo installation: everything a client needs to show a world without
// the original game's data, and the map a test server sends it, written
// into one folder by our own writers.
//
// Files, relative to the folder:
//   assets/data/tile.dat      tile.pal, tile.tbl, TileC.pal, TILEC.TBL, SObj.tbl
//   assets/data/tile0.dat     tile0.epf, the ground tiles
//   assets/data/tilec0.dat    tilec0.epf, the object tiles
//   assets/data/char.dat      the character part descriptions and palettes
//                             (Body.dsc, Body.pal, ... Face.pal, haircol.tbl)
//   assets/data/body0.dat     body0.dat, coat0.dat, hair0.dat, face0.dat,
//                             helmet0.dat, shoes0.dat, sword0.dat, spear0.dat,
//                             bow0.dat, shield0.dat: each kind's frames
//                             (see demo_characters.h)
//   assets/data/misc.dat      ITEM.EPF, ITEM.PAL, ITEM.TBL, SYMBOLS.EPF: the item
//                             icons and legend symbols (see demo_items.h), and
//                             the Super palettes when the parts have any
//   assets/item_palette_defaults.txt  the item palette overrides
//   assets/data/mon.dat       monster.dna, monster.pal, RIDINGS.DNA, RIDINGS.EPF,
//                             RIDINGS.PAL: the monster and mount tables
//   assets/data/mon0.dat      mon0.epf, the monster frames
//                             (see demo_monsters.h)
//   assets/data/efx.dat       EFFECT.PAL, EFFECT.FRM, effect.tbl: the legacy
//                             effects (see demo_effects.h)
//   assets/data/efx0.dat      efx0.epf, their frames
//   assets/effects/1/, 2/     the image effects: effect.txt and PNG frames
//   assets/data/snd.dat       401.wav, 402.wav, 408.wav, 412.wav
//   assets/audio/sfx_401.wav  (and 402, 408, 412) the interface sounds
//   assets/ui/splash.png, login_background.png, button.png, dialog_box.png
//                             the splash, title screen and login form pictures
//   assets/textures/ghost.png the picture dead players are drawn as
//                             (see demo_ghost.h)
//   assets/textures/paperpopup.png  the paper popup's sheet
//                             (see demo_window_art.h)
//   demo/world/map.bin        the map grid (u16 BE width and height, then
//                             per cell u16 BE ground, passability, object)
//   demo/world/map.txt        the map's id, name, size, light and the
//                             player's start cell (see DemoWorldInfo)
//   assets/data/wm.dat        lake.epf, lake.pal: the world map picture
//   assets/data/bint2.dat     WMSYMBOL.epf, SORVAT.PAL: the world map's
//                             destination symbols (see demo_world_map.h),
//                             and the status windows' interface art: userlook.epf,
//                             statbuts.epf, invenbut.epf, USERLIST.epf,
//                             butt001.epf and their palettes (see demo_status_art.h),
//                             and the game windows' plates and the scrollbar
//                             (see demo_window_art.h)
//   demo/world/harbour.bin    the harbour the world map leads to (map id 8),
//   demo/world/harbour.txt    as map.bin and map.txt
//   assets/cutscenes/1/       01.png, 02.png, 03.png and scene.txt: the
//                             cutscene of the village (see demo_cutscene.h)
//   assets/ui/create_screen.png, create_totems.png, create_gender.png,
//   create_hair_male.png, create_hair_female.png, create_face.png,
//   dialog_changepass.png     the new character screen's and the change
//                             password dialog's pictures
//                             (see demo_login_dialog_art.h)
//   assets/data/bint0.dat     frame.epf, bar.epf, menuvar.epf, NUMBER.EPF and
//                             their palettes: the HUD frame, its gauges, the
//                             menu button and the timer digits; slidebg.epf,
//                             scrbutt.epf, option.epf, onoffbut.epf,
//                             scrbutt2.epf, mmapback.epf, mapname.epf and
//                             their palettes: the scrollbars, the options
//                             page and the full map (see demo_kit_art.h)
//   assets/textures/bar_*.png the chat bar's strip buttons and icons
//                             (see demo_hud_art.h)
//   assets/ui/story_1..3.png, credits_1..3.png, cursor.png,
//   assets/textures/app_icon.png  the story and credits pages, the mouse
//                             cursor and the window icon (see demo_title_art.h)
//   assets/fonts/tavrin_pixel.ttf, tavrin_pixel-LICENSE.txt  the pixel font,
//                             copied from a Debian font package, and its
//                             licence (see demo_fonts.h)
// More tile archives (tile1.dat ...) follow when a set passes 2000 tiles.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/demo/demo_world.h"

namespace tavrin::test::demo {

inline constexpr int kTilesPerFile = 2000;

// demo/world/map.txt: "key=value" lines; '#' starts a comment line.
//   map.id=7  map.name=...  map.width=60  map.height=45  map.light=0
//   map.grid=map.bin (relative to the text file's folder)
//   start.x=20  start.y=15
struct DemoWorldInfo {
  int mapId = 0;
  std::string name;
  int width = 0;
  int height = 0;
  int light = 0;
  std::string grid;  // as written in the file
  int startX = 0;
  int startY = 0;
};

std::string formatDemoWorldInfo(const DemoWorldInfo& info);
// Throws std::runtime_error for a missing or malformed value.
DemoWorldInfo parseDemoWorldInfo(const std::string& text);
DemoWorldInfo readDemoWorldInfo(const std::filesystem::path& path);

struct DemoDataSummary {
  std::vector<std::string> files;  // relative paths, in the order written
  DemoWorld world;
  DemoWorld harbour;
  int groundTiles = 0;
  int objectTiles = 0;
  int objects = 0;
};

// Writes the demo installation into `root` (created when missing; files
// already there are replaced). The bytes are the same on every run.
// Throws std::runtime_error when a file cannot be written, or when the
// pixel font's package is not installed.
DemoDataSummary writeDemoData(const std::filesystem::path& root);

// The file the build writes last into its copy of the demo installation
// (see tools/demo_data/CMakeLists.txt).
inline constexpr const char* kDemoDataStamp = "demo-data.stamp";

// Puts the demo installation into `root` (created when missing; files
// already there are replaced) by copying it: from the copy the build wrote
// beside the test programs, or, when there is none, from one this process
// writes on its first call. Much cheaper than writeDemoData for a test that
// only needs the files. Throws std::runtime_error when a file cannot be
// written.
void installDemoData(const std::filesystem::path& root);

}  // namespace tavrin::test::demo
