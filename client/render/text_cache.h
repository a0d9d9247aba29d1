// The textures of drawn texts, kept by what they depend on (font, colour,
// rendering, text) so that a text drawn again in a later frame is neither
// rasterised nor uploaded again. Bounded in bytes and entries: at the end
// of a frame the least recently drawn texts beyond either bound are let go
// of, never one drawn in the frame that just ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "client/render/color.h"
#include "client/render/texture.h"

namespace tavrin {

// Anti-aliased (SDL_ttf "blended") or one-colour ("solid") text.
enum class TextQuality : std::uint8_t { Blended, Solid };

struct TextCacheLimits {
  std::size_t maxBytes = std::size_t{24} << 20;  // width x height x 4 of every texture
  std::size_t maxEntries = 3072;
};

class TextCache {
 public:
  struct Key {
    std::uint64_t fontSerial = 0;
    Color colour = 0;
    TextQuality quality = TextQuality::Blended;
    std::string text;
  };
  struct KeyView {
    std::uint64_t fontSerial = 0;
    Color colour = 0;
    TextQuality quality = TextQuality::Blended;
    std::string_view text;
  };

  explicit TextCache(TextCacheLimits limits = {}) : limits_(limits) {}
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The remembered entry of `key`, marked as drawn in this frame; null when
  // there is none. An entry without a texture is a text that failed to
  // render, last in frame `failedFrame`.
  struct Entry {
    std::optional<Texture> texture;
    std::uint64_t lastFrame = 0;
    std::uint64_t failedFrame = 0;
    std::size_t bytes = 0;
  };
  Entry* find(const KeyView& key);
  // Remembers `texture` (none: the text failed) for `key`, drawn in this frame.
  Entry& insert(const KeyView& key, std::optional<Texture> texture);

  // The end of a frame: lets go of the least recently drawn entries until
  // both bounds hold again (down to three quarters of them, so that a text
  // that changes every frame does not make every frame evict), keeping those
  // drawn in the frame that ended; then the next frame begins.
  void endFrame();
  // Lets go of every entry (the fonts or the renderer go).
  void clear();

  std::size_t entryCount() const { return entries_.size(); }
  std::size_t totalBytes() const { return bytes_; }
  std::uint64_t frame() const { return frame_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& k) const noexcept;
    std::size_t operator()(const Key& k) const noexcept { return (*this)(view(k)); }
  };
  struct Equal {
    using is_transparent = void;
    bool operator()(const KeyView& a, const KeyView& b) const noexcept {
      return a.fontSerial == b.fontSerial && a.colour == b.colour && a.quality == b.quality && a.text == b.text;
    }
    bool operator()(const Key& a, const Key& b) const noexcept { return (*this)(view(a), view(b)); }
    bool operator()(const Key& a, const KeyView& b) const noexcept { return (*this)(view(a), b); }
    bool operator()(const KeyView& a, const Key& b) const noexcept { return (*this)(a, view(b)); }
  };
  static KeyView view(const Key& k) { return KeyView{k.fontSerial, k.colour, k.quality, k.text}; }
  bool overBounds(std::size_t bytes, std::size_t entries) const {
    return bytes > limits_.maxBytes || entries > limits_.maxEntries;
  }

  TextCacheLimits limits_;
  std::unordered_map<Key, Entry, Hash, Equal> entries_;
  std::size_t bytes_ = 0;
  std::uint64_t frame_ = 1;
};

}  // namespace tavrin
