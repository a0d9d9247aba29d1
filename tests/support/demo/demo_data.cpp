#include "tests/support/demo/demo_data.h"

#include "tests/support/demo/demo_ui_art.h"
#include "tests/support/demo/demo_macro_art.h"
#include "tests/support/demo/demo_status_art.h"
#include "tests/support/demo/demo_window_art.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tests/support/demo/demo_characters.h"
#include "tests/support/demo/demo_ghost.h"
#include "tests/support/demo/demo_cutscene.h"
#include "tests/support/demo/demo_effects.h"
#include "tests/support/demo/demo_fonts.h"
#include "tests/support/demo/demo_hud_art.h"
#include "tests/support/demo/demo_items.h"
#include "tests/support/demo/demo_kit_art.h"
#include "tests/support/demo/demo_login_dialog_art.h"
#include "tests/support/demo/demo_panel_art.h"
#include "tests/support/demo/demo_monsters.h"
#include "tests/support/demo/demo_music.h"
#include "tests/support/demo/demo_palette.h"
#include "tests/support/demo/demo_sounds.h"
#include "tests/support/demo/demo_title_art.h"
#include "tests/support/demo/demo_world_map.h"
#include "tests/support/legacy/byte_builder.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"

namespace tavrin::test::demo {

namespace {

class Output {
 public:
  explicit Output(std::filesystem::path root) : root_(std::move(root)) {}

  void write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = root_ / relative;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) throw std::runtime_error("demo data: cannot create folder '" + path.parent_path().string() + "'");
    legacy::writeBytesToFile(path.string(), bytes);
    files_.push_back(relative);
  }
  void write(const std::string& relative, const std::string& text) {
    write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
  }

  std::vector<std::string> files() const { return files_; }

 private:
  std::filesystem::path root_;
  std::vector<std::string> files_;
};

// The numbered tile archives of a set: tile i is frame i mod 2000 of
// <prefix><i / 2000>.epf inside <prefix><i / 2000>.dat.
void writeTileArchives(Output& out, const std::string& prefix, const TileBank& bank) {
  const auto& frames = bank.frames();
  for (std::size_t first = 0, file = 0; first < frames.size(); first += kTilesPerFile, ++file) {
    const std::size_t last = std::min(frames.size(), first + kTilesPerFile);
    const std::vector<EpfFrameSpec> part(frames.begin() + static_cast<std::ptrdiff_t>(first),
                                         frames.begin() + static_cast<std::ptrdiff_t>(last));
    const std::string stem = prefix + std::to_string(file);
    out.write("assets/data/" + stem + ".dat", makeDatArchive({{stem + ".epf", makeEpfSprite(part)}}));
  }
}

// A map's grid and its text file: demo/world/<stem>.bin and <stem>.txt.
void writeDemoMap(Output& out, const std::string& stem, const DemoWorld& map) {
  out.write("demo/world/" + stem + ".bin",
            makeMapGrid(static_cast<std::uint16_t>(map.width), static_cast<std::uint16_t>(map.height), map.cells));
  DemoWorldInfo info;
  info.mapId = map.mapId;
  info.name = map.name;
  info.width = map.width;
  info.height = map.height;
  info.light = map.light;
  info.grid = stem + ".bin";
  info.startX = map.startX;
  info.startY = map.startY;
  out.write("demo/world/" + stem + ".txt", formatDemoWorldInfo(info));
}

int parseNumber(const std::map<std::string, std::string>& values, const std::string& key) {
  const auto it = values.find(key);
  if (it == values.end()) throw std::runtime_error("demo world: missing " + key);
  try {
    std::size_t used = 0;
    const int value = std::stoi(it->second, &used);
    if (used != it->second.size()) throw std::invalid_argument(key);
    return value;
  } catch (const std::logic_error&) {
    throw std::runtime_error("demo world: " + key + " is not a number: '" + it->second + "'");
  }
}

}  // namespace

std::string formatDemoWorldInfo(const DemoWorldInfo& info) {
  std::ostringstream s;
  s << "# Demo world written by tavrin_demo_data: the map a test server sends.\n"
    << "map.id=" << info.mapId << "\n"
    << "map.name=" << info.name << "\n"
    << "map.width=" << info.width << "\n"
    << "map.height=" << info.height << "\n"
    << "map.light=" << info.light << "\n"
    << "map.grid=" << info.grid << "\n"
    << "start.x=" << info.startX << "\n"
    << "start.y=" << info.startY << "\n";
  return s.str();
}

DemoWorldInfo parseDemoWorldInfo(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) throw std::runtime_error("demo world: line without '=': '" + line + "'");
    values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  DemoWorldInfo info;
  info.mapId = parseNumber(values, "map.id");
  info.width = parseNumber(values, "map.width");
  info.height = parseNumber(values, "map.height");
  info.light = parseNumber(values, "map.light");
  info.startX = parseNumber(values, "start.x");
  info.startY = parseNumber(values, "start.y");
  for (const char* key : {"map.name", "map.grid"}) {
    if (!values.contains(key)) throw std::runtime_error(std::string("demo world: missing ") + key);
  }
  info.name = values["map.name"];
  info.grid = values["map.grid"];
  if (info.width < 1 || info.height < 1 || info.width > 0xFFFF || info.height > 0xFFFF) {
    throw std::runtime_error("demo world: bad map size");
  }
  if (info.startX < 0 || info.startY < 0 || info.startX >= info.width || info.startY >= info.height) {
    throw std::runtime_error("demo world: start cell outside the map");
  }
  return info;
}

DemoWorldInfo readDemoWorldInfo(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("demo world: cannot read '" + path.string() + "'");
  std::ostringstream text;
  text << in.rdbuf();
  return parseDemoWorldInfo(text.str());
}

DemoDataSummary writeDemoData(const std::filesystem::path& root) {
  TileBank ground;
  ObjectBank objects;
  DemoDataSummary summary;
  summary.world = buildDemoWorld(ground, objects);
  const DemoWorld& world = summary.world;
  // The harbour's tiles go into the same banks, after the village's.
  summary.harbour = buildHarbourWorld(ground, objects);
  const DemoWorld& harbour = summary.harbour;

  Output out(root);
  out.write("assets/data/tile.dat", makeDatArchive({
                                        {"tile.pal", makePaletteFile(groundPalettes())},
                                        {"tile.tbl", makePaletteTable(ground.palettes())},
                                        {"TileC.pal", makePaletteFile(objectPalettes())},
                                        {"TILEC.TBL", makePaletteTable(objects.tiles().palettes())},
                                        {"SObj.tbl", makeObjectTable(objects.records())},
                                    }));
  writeTileArchives(out, "tile", ground);
  writeTileArchives(out, "tilec", objects.tiles());

  // The character part library: char.dat and each kind's sheet archives.
  const CharacterDataSpec characters = demoCharacterData();
  out.write("assets/data/char.dat", makeDatArchive(characterArchiveEntries(characters)));
  for (const PartKindSpec& kind : characters.kinds) {
    for (std::size_t n = 0; n < kind.sheets.size(); ++n) {
      const int sheet = static_cast<int>(n);
      out.write("assets/data/" + partSheetFileName(kind.kind, sheet),
                makeDatArchive({{partSpriteName(kind.kind, sheet), makeEpfSprite(kind.sheets[n].frames)}}));
    }
  }

  // misc.dat: the character parts' Super palettes (when the demo has any)
  // and the item art; the overrides of the item palettes beside it.
  std::vector<DatFileEntry> misc = superPaletteEntries(characters.superPalettes);
  for (DatFileEntry& entry : demoItemEntries()) misc.push_back(std::move(entry));
  out.write("assets/data/misc.dat", makeDatArchive(misc));
  out.write("assets/item_palette_defaults.txt", demoItemPaletteDefaults());

  // The monster archive: monster and mount tables, palettes, one sheet.
  const MonsterDataSpec monsters = demoMonsterData();
  out.write("assets/data/mon.dat", makeDatArchive(monsterArchiveEntries(monsters)));
  for (std::size_t n = 0; n < monsters.sheets.size(); ++n) {
    const int sheet = static_cast<int>(n);
    out.write("assets/data/" + monsterSheetFileName(sheet), makeMonsterSheet(monsters.sheets[n], sheet));
  }

  // The effects: efx.dat with its sheet, and the image effects beside the
  // data folder.
  const EffectDataSpec effects = demoEffectData();
  out.write("assets/data/efx.dat", makeDatArchive(effectArchiveEntries(effects)));
  for (std::size_t n = 0; n < effects.sheets.size(); ++n) {
    const int sheet = static_cast<int>(n);
    out.write("assets/data/" + effectSheetFileName(sheet), makeEffectSheet(effects.sheets[n], sheet));
  }
  for (const auto& [path, bytes] : demoImageEffectFiles()) out.write(path, bytes);

  std::vector<DatFileEntry> sounds;
  for (int id : kInterfaceSoundIds) {
    const std::vector<std::uint8_t> wav = interfaceSound(id);
    sounds.push_back({std::to_string(id) + ".wav", wav});
    out.write("assets/audio/sfx_" + std::to_string(id) + ".wav", wav);
  }
  out.write("assets/data/snd.dat", makeDatArchive(sounds));

  for (const auto& [path, png] : demoUiPictures()) out.write(path, png);
  out.write("assets/textures/ghost.png", ghostPicture());
  out.write(kPaperPicturePath, paperPicture());
  // The looks that light up dark maps: the demo player's shield is its
  // lantern.
  out.write("assets/light_items.txt",
            std::string("# Weapon and shield looks that give light around the player on dark maps.\n"
                        "shield 0   # the demo player's lantern shield\n"));

  writeDemoMap(out, "map", world);
  // The side panel's tab strip and its items, spells and group pages.
  out.write(std::string("assets/data/") + kPanelArtArchive, makeDatArchive(demoPanelArtEntries()));

  // The world map: its picture, the destination symbols, and the harbour it
  // leads to.
  out.write("assets/data/wm.dat", makeDatArchive(demoWorldMapEntries()));
  // bint2.dat also holds the status windows' art (see demo_status_art.h).
  std::vector<DatFileEntry> bint2 = demoWorldMapSymbolEntries();
  for (DatFileEntry& entry : demoStatusArtEntries()) bint2.push_back(std::move(entry));
  for (DatFileEntry& entry : demoMacroArtEntries()) bint2.push_back(std::move(entry));
  for (DatFileEntry& entry : demoWindowArtEntries()) bint2.push_back(std::move(entry));
  out.write("assets/data/bint2.dat", makeDatArchive(bint2));
  writeDemoMap(out, "harbour", harbour);

  for (const auto& [path, bytes] : demoCutsceneFiles()) out.write(path, bytes);

  // Music: the login theme, and the lake tunes with the map's playlist.
  out.write("assets/audio/login_theme.ogg", loginTheme());
  out.write("assets/data/mus000.dat", demoMusicArchive());

  // The new character screen's and the change password dialog's pictures.
  for (const auto& [path, bytes] : demoLoginDialogPictures()) out.write(path, bytes);
  // The HUD: its frame, gauges, menu button and timer digits, and the
  // pictures of the chat bar's strip.
  // bint0.dat also holds the shared art: scrollbars, the options page, the
  // full map's plates (see demo_kit_art.h).
  std::vector<DatFileEntry> bint0 = demoHudArtEntries();
  for (DatFileEntry& entry : demoKitArtEntries()) bint0.push_back(std::move(entry));
  out.write(std::string("assets/data/") + kHudArtArchive, makeDatArchive(bint0));
  for (const auto& [path, bytes] : demoHudStripPictures()) out.write(path, bytes);
  // The story and credits pages, the mouse cursor and the window icon.
  for (const auto& [path, bytes] : demoTitlePictures()) out.write(path, bytes);
  // The demo character's macros: a greeting, the apple and the herb beside
  // the default spells.
  out.write("macros/demo.txt", demoMacroFile());
  // The pixel font the boards, the mailbox and the notices are written in,
  // with its licence.
  for (const auto& [path, bytes] : demoFontFiles()) out.write(path, bytes);

  summary.files = out.files();
  summary.groundTiles = ground.count();
  summary.objectTiles = objects.tiles().count();
  summary.objects = objects.count();
  return summary;
}

}  // namespace tavrin::test::demo
