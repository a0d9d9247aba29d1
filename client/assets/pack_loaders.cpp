/*
 * Each loader tries the open asset pack first and falls back to the path on disk, treating an
 * empty pack entry like a missing one.
 */
#include "client/assets/pack_loaders.h"

#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <utility>

namespace tavrin {

bool loadBytes(const AssetPack& pack, const std::string& path, std::vector<std::uint8_t>& out) {
  out.clear();
  if (pack.isOpen() && pack.read(path, out) && !out.empty()) return true;
  // A pack read that failed or gave nothing may have left bytes in out, so out is cleared before
  // the disk read.
  out.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A read error discards the partial bytes, so a false return always comes with an empty out.
  if (in.bad()) out.clear();
  return !out.empty();
}

SDL_Surface* loadSurface(const AssetPack& pack, const std::string& path) {
  if (pack.isOpen()) {
    std::vector<std::uint8_t> bytes;
    if (pack.read(path, bytes) && !bytes.empty()) {
      SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
      if (stream) {
        // Passing 1 hands the stream to SDL_image to close; the surface is fully decoded before
        // the local bytes go out of scope.
        if (SDL_Surface* surface = IMG_Load_RW(stream, 1)) return surface;
      }
    }
  }
  return IMG_Load(path.c_str());
}

Mix_Music* loadMusic(const AssetPack& pack, const std::string& path, std::vector<std::uint8_t>& musicBytes) {
  if (pack.isOpen()) {
    std::vector<std::uint8_t> bytes;
    if (pack.read(path, bytes) && !bytes.empty()) {
      // The bytes go into the caller's vector because the mixer keeps reading the stream after
      // this function returns.
      musicBytes = std::move(bytes);
      SDL_RWops* stream = SDL_RWFromConstMem(musicBytes.data(), static_cast<int>(musicBytes.size()));
      if (stream) {
        if (Mix_Music* music = Mix_LoadMUS_RW(stream, 1)) return music;
      }
      musicBytes.clear();
      musicBytes.shrink_to_fit();
    }
  }
  return Mix_LoadMUS(path.c_str());
}

}  // namespace tavrin
