// Loading bytes, surfaces and music from the packed asset file with the disk as
// fallback.
#include "client/assets/pack_loaders.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pack/pack_writer.h"
#include "tests/support/temp_dir.h"

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG bytes of a 2x2 picture in one opaque colour.
Bytes pngBytes(const test::TempDir& dir, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Fills a 2×2 RGBA surface with the colour, saves it as PNG under a fixed temporary name and
  // reads the file back; deleting the file lets later calls reuse the name.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
  EXPECT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
  const std::string file = (dir / "tmp.png").string();
  EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(surface);
  const std::string bytes = test::readFileBytes(file);
  std::filesystem::remove(file);
  return Bytes(bytes.begin(), bytes.end());
}

// First pixel's red, green and blue.
std::uint32_t firstPixelRgb(SDL_Surface* surface) {
  // Converting to RGBA32 puts red, green, blue and alpha at byte offsets 0 to 3 whatever the
  // source format, so the first pixel packs into 0xRRGGBB; only the converted copy is freed here.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  const auto* p = static_cast<const std::uint8_t*>(rgba->pixels);
  const std::uint32_t rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  SDL_FreeSurface(rgba);
  return rgb;
}

// A short mono 16-bit PCM WAV.
Bytes wavBytes(std::uint16_t samples) {
  // Writes a minimal little-endian WAV: a RIFF header, a 16-byte fmt chunk for PCM (format 1) with
  // one channel at 22050 Hz and 2-byte blocks, then the data chunk. For 2000 samples the data is
  // 4000 bytes and the RIFF size is 4036.
  Bytes out;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  // The 36 counts "WAVE" (4), the fmt chunk header and body (8 + 16) and the data chunk header
  // (8).
  put32(36 + samples * 2u);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(22050);
  // Byte rate is 22050 samples × 2 bytes.
  put32(44100);
  put16(2);
  put16(16);
  tag("data");
  put32(samples * 2u);
  // i × 300 wraps modulo 65536, so the samples form a sawtooth rather than silence.
  for (std::uint16_t i = 0; i < samples; ++i) put16(static_cast<std::uint16_t>(i * 300));
  return out;
}

class PackLoadersTest : public ::testing::Test {
 protected:
  // setenv with overwrite flag 0 keeps any audio driver already chosen in the environment; the
  // dummy driver lets audio init succeed without hardware.
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The loaders are given paths under assets/, so the disk fallback files go beneath these
    // folders.
    std::filesystem::create_directories(dir_ / "assets" / "ui");
    std::filesystem::create_directories(dir_ / "assets" / "audio");
  }
  // Shutting SDL down after each test pairs with the SDL_Init in SetUp.
  void TearDown() override { SDL_Quit(); }

  void writeDisk(const std::string& relative, const Bytes& bytes) {
    test::writeFileBytes(dir_ / relative, std::string(bytes.begin(), bytes.end()));
  }

  test::TempDir dir_;
};

// Pack entry names lack the "assets/" prefix that the loader is given. Expected results: the
// pack's red image wins over the blue disk file, an entry that does not decode falls back to the
// green disk file, and both an empty entry with no disk file and a missing path give null.
TEST_F(PackLoadersTest, SurfaceFromPackThenDisk) {
  // Changing into the temp folder makes "pack.tvp" and the relative asset paths resolve there.
  const test::ScopedChdir chdir(dir_.path());
  writeDisk("assets/ui/cursor.png", pngBytes(dir_, 0, 0, 255));
  writeDisk("assets/ui/only-disk.png", pngBytes(dir_, 0, 255, 0));
  test::PackWriter w;
  w.add("ui/cursor.png", pngBytes(dir_, 255, 0, 0), true);
  w.add("ui/only-disk.png", std::string("not a picture"));
  w.add("ui/empty.png", Bytes{});
  w.write(dir_ / "pack.tvp");
  AssetPack pack;
  ASSERT_TRUE(pack.open("pack.tvp"));

  struct Case {
    const char* path;
    std::uint32_t rgb;  // 0 = no surface
  };
  for (const Case& c : {Case{"assets/ui/cursor.png", 0xFF0000}, Case{"assets/ui/only-disk.png", 0x00FF00},
                        Case{"assets/ui/empty.png", 0}, Case{"assets/ui/missing.png", 0}}) {
    SCOPED_TRACE(c.path);
    SDL_Surface* surface = loadSurface(pack, c.path);
    if (c.rgb == 0) {
      EXPECT_EQ(surface, nullptr);
      continue;
    }
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(firstPixelRgb(surface), c.rgb);
    SDL_FreeSurface(surface);
  }

  // A closed pack reads the disk only.
  AssetPack closed;
  // A pack that was never opened is expected to read the disk, which holds the blue cursor.
  SDL_Surface* surface = loadSurface(closed, "assets/ui/cursor.png");
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(firstPixelRgb(surface), 0x0000FFu);
  SDL_FreeSurface(surface);
}

// Expected results: a packed entry wins, an empty packed entry falls back to the disk, an empty
// disk file counts as nothing read, and a closed pack reads the disk.
TEST_F(PackLoadersTest, BytesFromPackThenDisk) {
  const test::ScopedChdir chdir(dir_.path());
  writeDisk("assets/ui/both.txt", Bytes{'d', 'i', 's', 'k'});
  writeDisk("assets/ui/only-disk.txt", Bytes{'l', 'o', 'o', 's', 'e'});
  writeDisk("assets/ui/empty-on-disk.txt", Bytes{});
  test::PackWriter w;
  w.add("ui/both.txt", std::string("packed"), true);
  w.add("ui/only-disk.txt", Bytes{});
  w.write(dir_ / "pack.tvp");
  AssetPack pack;
  ASSERT_TRUE(pack.open("pack.tvp"));
  AssetPack closed;

  struct Case {
    const AssetPack* pack;
    const char* path;
    const char* bytes;  // null = nothing read
  };
  for (const Case& c : {Case{&pack, "assets/ui/both.txt", "packed"}, Case{&pack, "assets/ui/only-disk.txt", "loose"},
                        Case{&pack, "assets/ui/empty-on-disk.txt", nullptr},
                        Case{&pack, "assets/ui/missing.txt", nullptr}, Case{&closed, "assets/ui/both.txt", "disk"}}) {
    SCOPED_TRACE(c.path);
    // Starting from {9, 9} shows that the output is replaced on success and emptied on failure.
    Bytes out{9, 9};
    const bool read = loadBytes(*c.pack, c.path, out);
    EXPECT_EQ(read, c.bytes != nullptr);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes == nullptr ? "" : c.bytes);
  }
}

// Skipped when no audio device opens. The pack entry named .ogg holds WAV bytes and is still
// expected to load, and the caller's buffer must outlive the music that streams from it.
TEST_F(PackLoadersTest, MusicKeepsItsBytesWhileLoaded) {
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) GTEST_SKIP() << "no audio device: " << Mix_GetError();
  const test::ScopedChdir chdir(dir_.path());
  const Bytes wav = wavBytes(2000);
  writeDisk("assets/audio/disk.wav", wav);
  test::PackWriter w;
  w.add("audio/login_theme.ogg", wav, true);
  w.add("audio/disk.wav", std::string("garbage, not music at all"));
  w.write(dir_ / "pack.tvp");
  AssetPack pack;
  ASSERT_TRUE(pack.open("pack.tvp"));

  std::vector<std::uint8_t> bytes;
  Mix_Music* music = loadMusic(pack, "assets/audio/login_theme.ogg", bytes);
  ASSERT_NE(music, nullptr) << Mix_GetError();
  EXPECT_EQ(bytes, wav);  // the stream reads from this buffer while it plays
  Mix_FreeMusic(music);

  // The entry does not decode: the buffer is emptied, the disk file is used.
  bytes = {1, 2, 3};
  // This pack entry is text, so decoding fails; the buffer is then expected to be emptied and the
  // disk WAV loaded instead.
  music = loadMusic(pack, "assets/audio/disk.wav", bytes);
  ASSERT_NE(music, nullptr) << Mix_GetError();
  EXPECT_TRUE(bytes.empty());
  Mix_FreeMusic(music);

  bytes.clear();
  // With neither a pack entry nor a disk file, null is returned and the buffer stays empty.
  EXPECT_EQ(loadMusic(pack, "assets/audio/missing.ogg", bytes), nullptr);
  EXPECT_TRUE(bytes.empty());
  // Closes the device opened at the start of this test.
  Mix_CloseAudio();
}

}  // namespace
}  // namespace tavrin
