// The legacy frames of the effect library: the sheet archives efx0.dat,
// efx1.dat, ... numbering their frames globally, opened on demand under the
// byte budget, and the decoding of any frame id.
#include <algorithm>
#include <exception>

#include "client/assets/sheet_directory.h"
#include "client/effects/effect_library.h"
#include "client/effects/png_frame.h"

namespace tavrin {
void EffectLibrary::scanEfxArchives() { sheets = scanNumberedSheets(dataDir, "efx", legacyFrameCount); }

EpfSprite* EffectLibrary::efxSprite(std::size_t sheet) {
  return loadSheetSprite(sheets, sheetLru, sheet, sheetBudget, sheetArchiveBytes);
}

RgbaFrame EffectLibrary::decodeFrame(int frameId) {
  // Ids from kPngFrameBase up index pngFrames, so this test must come before the legacy lookup.
  if (frameId >= kPngFrameBase) {
    const std::size_t k = static_cast<std::size_t>(frameId - kPngFrameBase);
    if (k >= pngFrames.size() || pngFrames[k].bytes.empty()) return {};
    const EffectPngFrame& png = pngFrames[k];
    return decodeEffectPng(png.bytes.data(), png.bytes.size(), png.offsetX, png.offsetY);
  }
  if (frameId < 0) return {};

  // Takes the first slot whose range end passes frameId; with sheets ascending and contiguous,
  // frames 0..99 and 100..249 send frame 120 to the second sheet as local frame 20.
  const auto sheet = std::find_if(sheets.begin(), sheets.end(), [frameId](const SpriteSheetSlot& slot) {
    return frameId < slot.firstFrame + slot.frameCount;
  });
  if (sheet == sheets.end()) return {};
  const EpfSprite* sprite = efxSprite(static_cast<std::size_t>(sheet - sheets.begin()));
  if (sprite == nullptr) return {};
  const int local = frameId - sheet->firstFrame;
  // The parsed sprite may hold fewer frames than the directory counted.
  if (local >= static_cast<int>(sprite->frames.size())) return {};
  const int width = sprite->frameWidth(local);
  const int height = sprite->frameHeight(local);
  if (width <= 0 || height <= 0 || palettes == nullptr || palettes->count() == 0) return {};

  const auto legacyId = static_cast<std::size_t>(frameId);
  // A frame beyond EFFECT.FRM, or with a palette number out of range, falls back to palette 0.
  int palette = legacyId < framePalettes.size() ? framePalettes[legacyId] : 0;
  if (palette < 0 || static_cast<std::size_t>(palette) >= palettes->count()) palette = 0;

  RgbaFrame frame;
  try {
    // A decode failure yields an invalid frame instead of propagating.
    frame.pixels = sprite->decodeFrame(local, *palettes, palette);
  } catch (const std::exception&) {
    return {};
  }
  if (frame.pixels.empty()) return {};
  frame.width = width;
  frame.height = height;
  frame.left = sprite->frameLeft(local);
  frame.top = sprite->frameTop(local);
  frame.valid = true;
  return frame;
}

}  // namespace tavrin
