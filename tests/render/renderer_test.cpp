/*
 * Exercises Renderer against a real SDL window with the software driver, reading pixels back to
 * check fills, outlines, rounded corners and alpha blending. The fixture starts SDL and SDL_ttf,
 * builds a Window and then a Renderer, and tears them down in reverse order, so the renderer goes
 * before its window and before SDL shuts down. Textures made here join the renderer's texture
 * registry, which later tests use to check ownership: a move leaves one owner, handles let go of
 * mid-frame are destroyed only at present() or the next clear(), and a renderer's end frees every
 * texture it still holds. The last tests check that text textures are cached per font, colour and
 * rendering, and that a failed render is retried only in a later frame.
 */
#include "client/render/renderer.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavrin {
namespace {

// Font file opened by every text test here; a Font on a missing path throws runtime_error, as the
// font-failure test shows.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A headless window with a software renderer; pixels are read back.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT failing in SetUp stops the test body from running, so no test ever runs without
    // SDL or a renderer.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    window = std::make_unique<Window>("test", 64, 32);
    renderer = std::make_unique<Renderer>(*window, "software");
  }
  // Reverse of SetUp: the renderer and its textures go before the window they draw into, and both
  // go before TTF_Quit and SDL_Quit.
  void TearDown() override {
    renderer.reset();
    window.reset();
    TTF_Quit();
    SDL_Quit();
  }

  // RGBA of one pixel of the current target.
  std::array<Uint8, 4> pixel(int x, int y) {
    Uint32 v = 0;
    SDL_Rect r{x, y, 1, 1};
    // A 1x1 read with pitch 4 in ABGR8888 packs alpha into the top byte and red into the lowest,
    // so on a little-endian host the memcpy below yields the bytes in R, G, B, A order.
    EXPECT_EQ(SDL_RenderReadPixels(renderer->get(), &r, SDL_PIXELFORMAT_ABGR8888, &v, 4), 0);
    std::array<Uint8, 4> out{};
    std::memcpy(out.data(), &v, 4);
    return out;
  }

  // Same packing as pixel(): 0xFF0000FF is opaque red. Blending is enabled so that alpha
  // modulation shows in the read-back, and the Texture is tied to the renderer's registry so that
  // the registry counts it.
  Texture solidTexture(int w, int h, Uint32 abgr) {
    SDL_Texture* t = SDL_CreateTexture(renderer->get(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    std::vector<Uint32> px(static_cast<size_t>(w * h), abgr);
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return Texture(t, renderer->textureRegistry());
  }

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, ChosenDriverIsNamedAndColoursFollowTheColourWord) {
  EXPECT_EQ(renderer->name(), "software");
  renderer->clear();
  EXPECT_EQ(pixel(0, 0), (std::array<Uint8, 4>{0, 0, 0, 255}));

  // The colour word is 0xAABBGGRR, so this is alpha FF and red FF.
  renderer->fillRect(0, 0, 8, 8, 0xFF0000FFu);  // opaque red
  EXPECT_EQ(pixel(3, 3), (std::array<Uint8, 4>{255, 0, 0, 255}));

  renderer->fillRect(10, 0, 8, 8, rgba(255, 255, 255));
  // Black at alpha 0x80 over white leaves 255 * (1 - 128/255), about 127, in each channel;
  // rounding explains the tolerance of 1.
  renderer->fillRect(10, 0, 8, 8, 0x80000000u);  // half-transparent black
  const auto p = pixel(12, 2);
  EXPECT_NEAR(p[0], 127, 1);
  EXPECT_NEAR(p[1], 127, 1);
  EXPECT_NEAR(p[2], 127, 1);

  renderer->drawRect(20, 0, 6, 6, rgba(0, 255, 0));
  EXPECT_EQ(pixel(20, 0)[1], 255);
  // (22,2) lies inside the 6x6 outline, so its green stays at the 0 left by the clear.
  EXPECT_EQ(pixel(22, 2)[1], 0);  // outline only
}

TEST_F(RendererTest, UnknownDriverFallsBackToSdlsChoice) {
  renderer.reset();
  // Even with an unknown driver name the renderer is built, and it reports whatever name SDL
  // chose.
  renderer = std::make_unique<Renderer>(*window, "no-such-driver");
  EXPECT_FALSE(renderer->name().empty());
}

TEST_F(RendererTest, RoundedRectCutsTheRadiusToHalfTheSmallerSide) {
  renderer->clear();
  // w 10, h 4, radius 10 -> radius 2: row insets 1, 0, 0, 1.
  renderer->fillRoundedRect(0, 0, 10, 4, 10, rgba(255, 255, 255));
  // Corner rows are inset by one pixel on each side; the middle rows span the full width of 10.
  const int expectedInset[4] = {1, 0, 0, 1};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    const int in = expectedInset[row];
    if (in > 0) {
      // The pixel just outside the inset on each side must stay at the cleared black.
      EXPECT_EQ(pixel(in - 1, row)[0], 0);
      EXPECT_EQ(pixel(10 - in, row)[0], 0);
    }
    EXPECT_EQ(pixel(in, row)[0], 255);
    EXPECT_EQ(pixel(9 - in, row)[0], 255);
  }
  // Row 4 lies just below the 4-pixel-high rect.
  EXPECT_EQ(pixel(0, 4)[0], 0);

  // Zero size draws nothing and changes no state.
  SDL_SetRenderDrawColor(renderer->get(), 1, 2, 3, 4);
  // The draw colour was set to 1,2,3,4 just before; if w 0 had reached the red fill, r would read
  // 255.
  renderer->fillRoundedRect(0, 0, 0, 5, 2, rgba(255, 0, 0));
  Uint8 r, g, b, a;
  SDL_GetRenderDrawColor(renderer->get(), &r, &g, &b, &a);
  EXPECT_EQ(r, 1);
}

TEST_F(RendererTest, AlphaModulationIsRestoredExceptForOpaqueRotation) {
  Texture t = solidTexture(4, 4, 0xFFFFFFFFu);
  Uint8 mod = 0;
  // Each of these alpha draws sets the texture's modulation for the copy and leaves it at 255
  // afterwards.
  renderer->drawWithAlpha(t, 0, 0, 100);
  SDL_GetTextureAlphaMod(t.get(), &mod);
  EXPECT_EQ(mod, 255);
  renderer->drawScaledWithAlpha(t, 0, 0, 8, 8, 10);
  SDL_GetTextureAlphaMod(t.get(), &mod);
  EXPECT_EQ(mod, 255);
  const SDL_Rect dst{0, 0, 4, 4};
  renderer->copyWithAlpha(t, nullptr, &dst, 3);
  SDL_GetTextureAlphaMod(t.get(), &mod);
  EXPECT_EQ(mod, 255);

  SDL_SetTextureAlphaMod(t.get(), 77);
  renderer->drawRotated(t, 0, 0, 45.0, 2, 2, 255);
  SDL_GetTextureAlphaMod(t.get(), &mod);
  EXPECT_EQ(mod, 77);  // the caller's modulation survives
  // Any alpha other than 255 sets the modulation for the rotated copy and resets it to 255, not to
  // the caller's 77.
  renderer->drawRotated(t, 0, 0, 45.0, 2, 2, 128);
  SDL_GetTextureAlphaMod(t.get(), &mod);
  EXPECT_EQ(mod, 255);

  renderer->clear();
  renderer->drawWithAlpha(t, 30, 10, 128);
  // White at alpha 128 over black reads about 128 in red; (31,11) lies inside the 4x4 copy placed
  // at (30,10).
  EXPECT_NEAR(pixel(31, 11)[0], 128, 2);
}

TEST_F(RendererTest, TexturesMoveToOneOwner) {
  Texture a = solidTexture(3, 2, 0xFF0000FFu);
  SDL_Texture* raw = a.get();
  Texture b(std::move(a));
  Texture c(std::move(b));
  // Both moved-from handles read null and zero size, and only c owns the SDL texture.
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.get(), nullptr);
  EXPECT_EQ(b.width(), 0);
  EXPECT_EQ(c.get(), raw);
  EXPECT_EQ(c.width(), 3);
  EXPECT_EQ(c.height(), 2);
  // A null SDL texture is refused with runtime_error rather than wrapped.
  EXPECT_THROW(Texture(nullptr, renderer->textureRegistry()), std::runtime_error);
}

TEST_F(RendererTest, TexturesStillHeldWhenTheirRendererGoesAreReleasedWithIt) {
  // liveCount covers every renderer, so it is checked relative to its value at the start.
  const int before = Texture::liveCount();
  // A second renderer whose textures must survive the first one's end.
  Window otherWindow("other", 16, 16);
  auto other = std::make_unique<Renderer>(otherWindow, "software");
  SDL_Texture* otherRaw = SDL_CreateTexture(other->get(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
  // kept joins the other renderer's registry, not the fixture's.
  Texture kept(otherRaw, other->textureRegistry());

  // Handles moved about: into a growing vector (moved on every
  // reallocation), assigned over one another, out of a temporary.
  std::vector<Texture> list;
  for (int i = 0; i < 9; ++i) list.push_back(solidTexture(1 + i, 1, 0xFFFFFFFFu));
  list[3] = std::move(list[4]);  // list[3]'s own texture goes, list[4] is empty
  list[5] = std::move(list[6]);
  list.erase(list.begin());      // and list[0]'s
  Texture single = solidTexture(4, 4, 0xFF00FF00u);
  std::optional<Texture> held;
  held.emplace(std::move(single));
  Texture text = renderer->renderText(resource::Font(kDejaVu, 12), "held", rgba(255, 255, 255));
  // Nine made; list[3]'s and list[5]'s are overwritten and list[0]'s is erased, which leaves 6,
  // plus the one moved into held and the text, giving 8.
  EXPECT_EQ(renderer->textureRegistry().count(), 6 + 2);  // nine made, three gone; the single and the text
  // The extra 1 is kept, on the other renderer.
  EXPECT_EQ(Texture::liveCount(), before + 6 + 2 + 1);

  // The renderer's end destroys all eight of its textures and empties every handle that still
  // points at one.
  renderer.reset();
  EXPECT_EQ(Texture::liveCount(), before + 1);  // only the other renderer's
  for (const Texture& t : list) EXPECT_EQ(t.get(), nullptr);
  EXPECT_EQ(held->get(), nullptr);
  EXPECT_EQ(held->width(), 0);
  EXPECT_EQ(text.get(), nullptr);
  EXPECT_EQ(kept.get(), otherRaw);
  EXPECT_EQ(other->textureRegistry().count(), 1);
  list.clear();  // the emptied handles go without touching SDL
  held.reset();

  other.reset();
  // The other renderer's end empties kept as well, and liveCount returns to where it began.
  EXPECT_EQ(kept.get(), nullptr);
  EXPECT_EQ(Texture::liveCount(), before);
}

TEST_F(RendererTest, TextTexturesAndFontFailures) {
  resource::Font font(kDejaVu, 16);
  // An empty string is rendered as one space, so its size equals TTF's measure of " " with the
  // font's full height.
  Texture empty = renderer->renderText(font, "", rgba(255, 255, 255));
  int spaceW = 0;
  int spaceH = 0;
  TTF_SizeUTF8(font.get(), " ", &spaceW, &spaceH);
  EXPECT_EQ(empty.width(), spaceW);
  EXPECT_EQ(empty.height(), TTF_FontHeight(font.get()));

  Texture word = renderer->renderTextSolid(font, "Kelmo", rgba(255, 0, 0));
  EXPECT_GT(word.width(), empty.width());

  try {
    resource::Font missing("/no/such/font.ttf", 12);
    FAIL() << "expected a failure";
  } catch (const std::runtime_error& e) {
    // rfind(prefix, 0) == 0 checks only that the message starts with the prefix; whatever follows
    // it is not checked.
    EXPECT_EQ(std::string(e.what()).rfind("Font: failed to load '/no/such/font.ttf': ", 0), 0u) << e.what();
  }
}

TEST_F(RendererTest, TexturesLetGoOfDuringAFrameAreDestroyedAfterItIsPresented) {
  // destroyedCount is a running total, so it is compared against this start.
  const std::uint64_t destroyed = Texture::destroyedCount();
  const auto make = [&] {
    return Texture(SDL_CreateTexture(renderer->get(), SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 4, 4),
                   renderer->textureRegistry());
  };
  std::optional<Texture> held(make());
  renderer->clear();
  renderer->draw(*held, 0, 0);
  held.reset();
  // Still there for the draws queued in this frame; the handle is gone.
  EXPECT_EQ(Texture::destroyedCount(), destroyed);
  // The registry's count is of held handles; the released texture waits in a separate list until
  // the frame is presented.
  EXPECT_EQ(renderer->textureRegistry().count(), 0);
  EXPECT_EQ(renderer->textureRegistry().releasedCount(), 1u);
  renderer->present();
  EXPECT_EQ(Texture::destroyedCount(), destroyed + 1);
  EXPECT_EQ(renderer->textureRegistry().releasedCount(), 0u);

  // Replaced by assignment, likewise; a frame that is never presented lets
  // go of them when the next one begins.
  held.emplace(make());
  *held = make();
  EXPECT_EQ(Texture::destroyedCount(), destroyed + 1);
  renderer->clear();
  // clear() starting the next frame destroys what the unpresented frame released.
  EXPECT_EQ(Texture::destroyedCount(), destroyed + 2);

  // The renderer's end destroys what still waits and what is still held.
  *held = make();
  EXPECT_EQ(renderer->textureRegistry().releasedCount(), 1u);
  renderer.reset();
  // That is destroyed + 2 from before, plus the texture waiting in the released list and the one
  // still held.
  EXPECT_EQ(Texture::destroyedCount(), destroyed + 4);
  EXPECT_EQ(held->get(), nullptr);
}

TEST_F(RendererTest, ATextIsRenderedOnceForEachFontColourAndRendering) {
  resource::Font font(kDejaVu, 16);
  const std::uint64_t rendered = Renderer::textRenderCount();
  // text() returns a pointer into the renderer's cache, so an equal pointer means the same cached
  // texture with no new render.
  const Texture* red = renderer->text(font, "Kelmo", rgba(255, 0, 0));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(renderer->text(font, "Kelmo", rgba(255, 0, 0)), red);
  EXPECT_EQ(Renderer::textRenderCount(), rendered + 1);

  struct Case {
    const char* what;
    const Texture* texture;
  };
  const Case others[] = {
      {"another colour", renderer->text(font, "Kelmo", rgba(0, 255, 0))},
      {"another text", renderer->text(font, "Kelmo!", rgba(255, 0, 0))},
      {"the bold font", renderer->text(font.bold(), "Kelmo", rgba(255, 0, 0))},
      {"solid rendering", renderer->textSolid(font, "Kelmo", rgba(255, 0, 0))},
  };
  for (const Case& c : others) {
    ASSERT_NE(c.texture, nullptr) << c.what;
    EXPECT_NE(c.texture, red) << c.what;
  }
  // Each of the four keys differs from red in one part and costs one render: 1 + 4 = 5.
  EXPECT_EQ(Renderer::textRenderCount(), rendered + 5);
  // An empty text draws as one space, like renderText.
  const Texture* empty = renderer->text(font, "", rgba(255, 255, 255));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->width(), font.width(" "));

  // Kept over presented frames while drawn.
  for (int i = 0; i < 3; ++i) {
    renderer->clear();
    EXPECT_EQ(renderer->text(font, "Kelmo", rgba(255, 0, 0)), red);
    renderer->present();
  }
  // Only the empty text added a render (5 + 1 = 6); redrawing "Kelmo" over three presented frames
  // rendered nothing new.
  EXPECT_EQ(Renderer::textRenderCount(), rendered + 6);
}

TEST_F(RendererTest, ATextThatFailedToRenderIsTriedAgainInALaterFrame) {
  resource::Font font(kDejaVu, 16);
  struct Rendering {
    const char* what;
    bool solid;
  };
  for (const Rendering& r : {Rendering{"blended", false}, Rendering{"solid", true}}) {
    SCOPED_TRACE(r.what);
    const auto draw = [&] {
      const Color red = rgba(255, 0, 0);
      return r.solid ? renderer->textSolid(font, "Kelmo", red) : renderer->text(font, "Kelmo", red);
    };
    const std::uint64_t rendered = Renderer::textRenderCount();
    renderer->clear();
    // failTextRenders(1) makes the next text render fail.
    renderer->failTextRenders(1);
    // A failed render comes back as null and still counts as one render.
    EXPECT_EQ(draw(), nullptr);
    // Not again in the frame it failed in.
    EXPECT_EQ(draw(), nullptr);
    // The second call in the same frame reused the remembered failure, so only one render was
    // tried.
    EXPECT_EQ(Renderer::textRenderCount(), rendered + 1);
    renderer->present();

    renderer->clear();
    // In the next frame the text is rendered again and now succeeds, the second render counted.
    const Texture* text = draw();
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->width(), 0);
    EXPECT_EQ(draw(), text);
    EXPECT_EQ(Renderer::textRenderCount(), rendered + 2);
    renderer->present();
  }
}

}  // namespace
}  // namespace tavrin
