#include "tests/support/client/client_install.h"

#include <stdexcept>

#include "config/build_settings.h"
#include "tests/support/legacy/dat_writer.h"
#include "tests/support/legacy/palette_writer.h"
#include "tests/support/legacy/tile_table_writer.h"
#include "tests/support/temp_dir.h"

namespace tavrin::test {

void writeMinimalTileData(const std::filesystem::path& root) {
  const auto data = root / "assets" / "data";
  std::filesystem::create_directories(data);
  std::vector<ObjectRecordSpec> objects(3);
  objects[0].tiles = {0};
  objects[1].tiles = {1};
  objects[2].tiles = {2, 3};
  writeDatArchiveFile((data / "tile.dat").string(),
                      {
                          {"tile.pal", makePaletteFile(rampPalette(1))},
                          {"tile.tbl", makePaletteTable({0, 0, 0, 0})},
                          {"TileC.pal", makePaletteFile(rampPalette(2))},
                          {"TILEC.TBL", makePaletteTable({0, 0, 0, 0})},
                          {"SObj.tbl", makeObjectTable(objects)},
                      });
}

std::string hexOf(const net::ServerPublicKey& key) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (auto b : key) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

void writeClientSettings(const std::filesystem::path& root, const std::string& host, std::uint16_t port,
                         const net::ServerPublicKey& key, const std::string& extraLines) {
  std::string text = "TSET1\n";
  text += std::string(config::kLoginHostSettingKey) + "=" + host + "\n";
  text += std::string(config::kLoginPortSettingKey) + "=" + std::to_string(port) + "\n";
  text += std::string(config::kServerKeySettingKey) + "=" + hexOf(key) + "\n";
  text += extraLines;
  for (auto& c : text) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ config::kFileMaskByte);
  writeFileBytes(root / config::kSettingsPath, text);
}

net::NetTiming fastNetTiming() {
  net::NetTiming t;
  // One connect attempt (an unused port refuses it at once), given a
  // generous 10 s: an attempt waits at least one retry pause. Frame reads
  // keep their 20 s, a bound that no answer of the test servers comes near
  // however loaded the machine.
  t.connectTimeoutMs = 10000;
  t.connectRetryWindowMs = 0;
  t.connectRetryDelayMs = 10000;
  return t;
}

}  // namespace tavrin::test
