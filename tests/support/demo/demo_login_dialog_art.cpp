/*
 * Paints the new character screen, its cell strips and the change password dialog as RGBA Pictures
 * and encodes each one as PNG. Small helpers draw parchment, ellipses, buttons and the totem,
 * gender, hair and face cells at given places. createScreen and the strip and dialog functions
 * place those pieces, and demoLoginDialogPictures pairs each encoded picture with its relative
 * path. The grain and the variations between hair styles and faces come from unit() keyed on
 * coordinates, cell indices and fixed seeds.
 */
#include "tests/support/demo/demo_login_dialog_art.h"

#include <array>
#include <cmath>

#include "tests/support/demo/demo_picture.h"
#include "tests/support/demo/demo_ui_art.h"
#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {
namespace {

const Rgba kInk{70, 44, 18};
const Rgba kLightInk{238, 224, 188};
// Semi-transparent shadow passed to the screen title's lettering.
const Rgba kShadow{10, 6, 4, 200};

std::vector<std::uint8_t> png(const Picture& pic) { return encodePng(pic.width(), pic.height(), pic.rgba()); }

void parchment(Picture& pic, int x0, int y0, int w, int h, std::uint32_t seed) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      // The same grain amount is taken off all three channels, so the tan only darkens and keeps
      // its hue.
      const double grain = unit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) * 10;
      pic.put(x, y, Rgba{232 - grain, 216 - grain, 178 - grain});
    }
  }
}

void ellipse(Picture& pic, double cx, double cy, double rx, double ry, const Rgba& c) {
  // The scan runs one pixel past the bounding box and tests each pixel's centre against the unit
  // ellipse; for example, a radius 18 disc centred at 25 includes pixel 42, since (42.5 - 25) / 18
  // is about 0.97.
  for (int y = static_cast<int>(cy - ry) - 1; y <= cy + ry + 1; ++y) {
    for (int x = static_cast<int>(cx - rx) - 1; x <= cx + rx + 1; ++x) {
      const double dx = (x + 0.5 - cx) / rx;
      const double dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) pic.put(x, y, c);
    }
  }
}

void button(Picture& pic, Lettering& text, int x, int y, int w, int h, const char* label) {
  // Vertical gradient from the light tone on row 0 to the dark one on row h - 1; h must be at
  // least 2, or i / (h - 1.0) divides by zero.
  for (int i = 0; i < h; ++i) pic.fill(x, y + i, w, 1, mix(Rgba{196, 160, 100}, Rgba{132, 96, 52}, i / (h - 1.0)));
  pic.frame(x, y, w, h, Rgba{70, 44, 18});
  text.centred(pic, label, 17, x + w / 2.0, y + h / 2.0, Rgba{40, 24, 8});
}

// The four totems: a fire bird's red, a tiger's white, a turtle's black
// and a dragon's blue, each a disc with its initial.
struct Totem {
  Rgba colour;
  const char* letter;
};
constexpr std::array<Totem, 4> kTotems = {{{Rgba{214, 70, 40}, "J"},
                                           {Rgba{236, 232, 220}, "B"},
                                           {Rgba{50, 48, 58}, "H"},
                                           {Rgba{60, 110, 210}, "C"}}};

void totemCell(Picture& pic, Lettering& text, int x, int y, int totem, bool lit) {
  // totem must be 0..3, since kTotems is indexed without a bounds check.
  const Totem& t = kTotems[static_cast<std::size_t>(totem)];
  pic.fill(x, y, 50, 50, lit ? Rgba{250, 214, 120} : Rgba{92, 64, 34});
  pic.frame(x, y, 50, 50, Rgba{40, 24, 10});
  // A lit cell gets a light fill plus a second, inner light frame one pixel inside the dark one.
  if (lit) pic.frame(x + 1, y + 1, 48, 48, Rgba{255, 248, 220});
  ellipse(pic, x + 25, y + 25, 18, 18, t.colour);
  // Totem 1 has a near-white disc, so its letter is dark; the other three take a light letter.
  const Rgba letter = totem == 1 ? Rgba{40, 30, 20} : Rgba{250, 240, 220};
  text.centred(pic, t.letter, 20, x + 25, y + 25, letter);
}

void genderCell(Picture& pic, Lettering& text, int x, int y, int w, int h, int gender, bool lit) {
  pic.fill(x, y, w, h, lit ? Rgba{250, 214, 120} : Rgba{92, 64, 34});
  pic.frame(x, y, w, h, Rgba{40, 24, 10});
  // Gender 0 takes the first glyph and any other value the second; a lit cell swaps to dark text
  // on the light fill.
  text.centred(pic, gender == 0 ? "\xE2\x99\x82" : "\xE2\x99\x80", 24, x + w / 2.0, y + h / 2.0,
               lit ? Rgba{60, 30, 10} : Rgba{238, 224, 188});
}

// A head of hair in a cell of w x h: style by index, longer for women.
void hairCell(Picture& pic, int x0, int w, int h, int index, bool female) {
  const double cx = x0 + w / 2.0;
  const double cy = h * 0.48;
  // The seed differs between the male and female version of each style: style 3 uses 6 and 7.
  const std::uint32_t seed = static_cast<std::uint32_t>(index * 2 + (female ? 1 : 0));
  const Rgba hair{96 + 60 * unit(seed, 1), 62 + 40 * unit(seed, 2), 30 + 24 * unit(seed, 3)};
  const Rgba dark{hair.r * 0.6, hair.g * 0.6, hair.b * 0.6};
  // Female hair reaches at least 0.55 of the cell height and male at least 0.1; with h 66 and unit
  // 0, the back hair ends near row 49 for a woman and row 34 for a man.
  const double length = (female ? 0.55 : 0.1) + 0.35 * unit(seed, 4);
  const double volume = 1.0 + 0.25 * unit(seed, 5);
  // Hair behind the head, down to its length.
  const double back = h * 0.2 * volume;
  for (int y = static_cast<int>(cy - back); y < cy + h * length * 0.5; ++y) {
    // Above the head's centre the back hair's half-width follows an ellipse that narrows to
    // nothing at cy - back; from the centre down it stays at the full 17 * volume.
    const double half = 17 * volume * (y < cy ? std::sqrt(std::max(0.0, 1 - std::pow((cy - y) / back, 2))) : 1.0);
    pic.fill(static_cast<int>(cx - half), y, static_cast<int>(2 * half), 1, dark);
  }
  // The face is drawn over the back hair and under the crown, so this order sets what covers what.
  ellipse(pic, cx, cy + 2, 12, 15, Rgba{236, 196, 160});  // the face
  // The crown and fringe.
  ellipse(pic, cx, cy - 8, 15 * volume, 10 * volume, hair);
  // Styles with index % 3 == 2 get five spikes six pixels apart; each spike has eight rows that
  // narrow from 6 pixels at the bottom to 1 at the top.
  const int spikes = index % 3 == 2 ? 5 : 0;
  for (int s = 0; s < spikes; ++s) {
    const double sx = cx - 12 + 6 * s;
    for (int k = 0; k < 8; ++k) pic.fill(static_cast<int>(sx - (8 - k) / 3.0), static_cast<int>(cy - 16 - k), 1 + (8 - k) * 2 / 3, 1, hair);
  }
  if (index % 4 == 3) ellipse(pic, cx + 15 * volume, cy + 4, 5, 11, hair);  // a tail at the side
  // The eyes are single pixels five to each side of the centre.
  pic.put(static_cast<int>(cx - 5), static_cast<int>(cy + 2), Rgba{40, 30, 30});
  pic.put(static_cast<int>(cx + 5), static_cast<int>(cy + 2), Rgba{40, 30, 30});
}

void faceCell(Picture& pic, int x0, int w, int h, int index) {
  const double cx = x0 + w / 2.0;
  const double cy = h / 2.0;
  const std::uint32_t seed = static_cast<std::uint32_t>(index);
  ellipse(pic, cx, cy, 17 + 3 * unit(seed, 1), 22, Rgba{236, 196, 160});
  const double eyeY = cy - 3;
  const double eyeGap = 6 + 2 * unit(seed, 2);
  const double eyeR = 1.6 + 1.4 * unit(seed, 3);
  for (int side : {-1, 1}) {
    ellipse(pic, cx + side * eyeGap, eyeY, eyeR + 1, eyeR, Rgba{250, 248, 240});
    ellipse(pic, cx + side * eyeGap, eyeY, eyeR * 0.6, eyeR * 0.8, Rgba{40, 60, 90});
    const int browY = static_cast<int>(eyeY - 5 - 2 * unit(seed, 4));
    // Odd indices tilt each brow by one row (up on the left, down on the right) and make it two
    // rows thick; even indices keep it level and one row thick.
    pic.fill(static_cast<int>(cx + side * eyeGap - 4), browY + (index % 2 == 0 ? 0 : side), 8, 1 + index % 2,
             Rgba{80, 50, 30});
  }
  // The mouth is 6 to 10 wide by index % 5, and a second row is added when index % 3 == 0, since
  // the bool adds 0 or 1.
  const int mouthW = 6 + index % 5;
  pic.fill(static_cast<int>(cx - mouthW / 2.0), static_cast<int>(cy + 10), mouthW, 1 + (index % 3 == 0), Rgba{150, 70, 60});
  // Indices 10 and up get a translucent beard: for h 66 it covers rows 41..53, starting 24 wide at
  // cx - 12 and losing one pixel per row while shifting right by half a pixel per row.
  if (index >= 10) {
    for (int y = static_cast<int>(cy + 8); y < cy + 21; ++y) {
      pic.fill(static_cast<int>(cx - 12 + (y - cy - 8) / 2), y, static_cast<int>(24 - (y - cy - 8)), 1, Rgba{110, 74, 40, 200});
    }
  }
}

// Canvas rectangle -> the screen picture's 1024x768 space (rounded).
int art(int canvas) { return static_cast<int>(std::lround(canvas * 768.0 / 720.0)); }

std::vector<std::uint8_t> createScreen() {
  Picture pic(1024, 768);
  for (int y = 0; y < 768; ++y) pic.fill(0, y, 1024, 1, mix(Rgba{70, 48, 26}, Rgba{38, 24, 12}, y / 767.0));
  pic.frame(0, 0, 1024, 768, Rgba{170, 120, 55});
  pic.frame(3, 3, 1018, 762, Rgba{110, 76, 36});
  Lettering text;
  text.centred(pic, "A New Character", 40, 512, 60, Rgba{250, 236, 200}, &kShadow);

  // Name, password and confirmation: dark slots for the light typing.
  const char* labels[3] = {"Name", "Password", "Confirm"};
  for (int i = 0; i < 3; ++i) {
    // The three rows start at y 127, 163 and 199.
    const int top = 127 + 36 * i;
    text.centred(pic, labels[i], 17, 170, top + 12.5, kLightInk);
    pic.fill(230, top, 190, 25, Rgba{24, 14, 6});
    pic.frame(229, top - 1, 192, 27, Rgba{150, 110, 60});
  }
  // The totems with their description panel beside them.
  text.centred(pic, "Totem", 17, 554, 128, kLightInk);
  // A 2 x 2 grid: totems 0 and 2 at x 500, 1 and 3 at x 559; 0 and 1 on row 145, 2 and 3 on row
  // 201.
  for (int t = 0; t < 4; ++t) totemCell(pic, text, t % 2 == 0 ? 500 : 559, t < 2 ? 145 : 201, t, false);
  pic.fill(628, 120, 290, 134, Rgba{24, 14, 6, 200});
  pic.frame(627, 119, 292, 136, Rgba{150, 110, 60});

  // The preview's stage, the gender boxes below it and the turn button.
  ellipse(pic, 106, 470, 60, 14, Rgba{20, 12, 4, 160});
  pic.frame(40, 300, 132, 180, Rgba{150, 110, 60, 160});
  for (int g = 0; g < 2; ++g) genderCell(pic, text, g == 0 ? 68 : 109, art(450), 39, art(487) - art(450), g, false);
  // Canvas x is shifted by 160 before scaling: the button starts at (84, 542) and is 46 wide and
  // 47 high.
  const int turnX = art(239 - 160), turnY = art(508), turnW = art(282 - 160) - turnX, turnH = art(552) - turnY;
  button(pic, text, turnX, turnY, turnW, turnH, "\xE2\x86\xBB");

  // The hair and face grids and the two colour grids.
  text.centred(pic, "Hair", 17, 566, 322, kLightInk);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 9; ++c) {
      // Integer division spreads 771 pixels over nine columns with no gaps, so widths are 85 or
      // 86: column 0 runs 181..266, column 1 266..352. The two rows run 338..410 and 410..483.
      const int x0 = 181 + 771 * c / 9, x1 = 181 + 771 * (c + 1) / 9;
      const int y0 = 338 + 145 * r / 2, y1 = 338 + 145 * (r + 1) / 2;
      pic.fill(x0 + 1, y0 + 1, x1 - x0 - 2, y1 - y0 - 2, Rgba{96, 70, 40});
      pic.frame(x0, y0, x1 - x0, y1 - y0, Rgba{40, 24, 10});
    }
  }
  text.centred(pic, "Face", 17, 413, 516, kLightInk);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 7; ++c) {
      // Same split for seven columns over 465 pixels; column 0 ends at x 247, and each face row is
      // 73 high.
      const int x0 = 181 + 465 * c / 7, x1 = 181 + 465 * (c + 1) / 7;
      pic.fill(x0 + 1, 532 + 73 * r + 1, x1 - x0 - 2, 71, Rgba{96, 70, 40});
      pic.frame(x0, 532 + 73 * r, x1 - x0, 73, Rgba{40, 24, 10});
    }
  }
  text.centred(pic, "Face colour", 15, 723, 526, kLightInk);
  text.centred(pic, "Hair colour", 15, 876, 526, kLightInk);
  for (const int left : {659, 812}) {
    // Two 138-square dark wells, one under each colour label, framed one pixel further out.
    pic.fill(left - 4, 537, 138, 138, Rgba{24, 14, 6});
    pic.frame(left - 5, 536, 140, 140, Rgba{150, 110, 60});
  }
  // Create and Cancel.
  button(pic, text, art(505 - 160), art(669), art(610 - 160) - art(505 - 160), art(698) - art(669), "Create");
  button(pic, text, art(667 - 160), art(669), art(773 - 160) - art(667 - 160), art(698) - art(669), "Cancel");
  return png(pic);
}

std::vector<std::uint8_t> totemStrip() {
  Picture pic(400, 50);
  Lettering text;
  // Cells 0..3 are the four totems unlit and cells 4..7 the same four lit.
  for (int t = 0; t < 8; ++t) totemCell(pic, text, 50 * t, 0, t % 4, t >= 4);
  return png(pic);
}

std::vector<std::uint8_t> genderStrip() {
  Picture pic(312, 39);
  Lettering text;
  for (int g = 0; g < 2; ++g) {
    // Unlit cells at x 0 and 39, lit ones at x 234 and 273; the span 78..233 stays unpainted.
    genderCell(pic, text, 39 * g, 0, 39, 39, g, false);
    genderCell(pic, text, 234 + 39 * g, 0, 39, 39, g, true);
  }
  return png(pic);
}

std::vector<std::uint8_t> hairStrip(bool female) {
  constexpr int kCell = 80, kHeight = 66;
  Picture pic(kCell * 18, kHeight);
  // Eighteen styles, 80 pixels each; the same indices give the male and female strips matching
  // styles.
  for (int i = 0; i < 18; ++i) hairCell(pic, kCell * i, kCell, kHeight, i, female);
  return png(pic);
}

std::vector<std::uint8_t> faceStrip() {
  constexpr int kCell = 60, kHeight = 66;
  Picture pic(kCell * 14, kHeight);
  // Fourteen faces, 60 pixels each; the last four (10..13) have beards.
  for (int i = 0; i < 14; ++i) faceCell(pic, kCell * i, kCell, kHeight, i);
  return png(pic);
}

// The dialog at (443, 194): its field rows at 34, 77, 120 and 164, 34 high,
// slots from x 152 to 339, the status below them and OK and Cancel.
std::vector<std::uint8_t> changePasswordDialog() {
  Picture pic(393, 332);
  parchment(pic, 0, 0, 393, 332, 9);
  pic.frame(0, 0, 393, 332, Rgba{96, 62, 28});
  pic.frame(2, 2, 389, 328, Rgba{150, 110, 60});
  Lettering text;
  // Title centred at x 196.5, half the dialog's width.
  text.centred(pic, "Change Password", 19, 196.5, 17, kInk);
  const char* labels[4] = {"Character", "Password", "New password", "Confirm"};
  const int tops[4] = {34, 77, 120, 164};
  for (int i = 0; i < 4; ++i) {
    text.centred(pic, labels[i], 14, 80, tops[i] + 17, kInk);
    // Each slot's light fill sits one pixel inside its frame: x 153..337, starting 4 rows below
    // its row's top.
    pic.fill(153, tops[i] + 4, 185, 26, Rgba{250, 244, 228});
    pic.frame(152, tops[i] + 3, 187, 28, Rgba{150, 110, 60});
  }
  button(pic, text, 90, 282, 85, 32, "OK");
  button(pic, text, 217, 282, 85, 32, "Cancel");
  return png(pic);
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoLoginDialogPictures() {
  return {
      {"assets/ui/create_screen.png", createScreen()},
      {"assets/ui/create_totems.png", totemStrip()},
      {"assets/ui/create_gender.png", genderStrip()},
      {"assets/ui/create_hair_male.png", hairStrip(false)},
      {"assets/ui/create_hair_female.png", hairStrip(true)},
      {"assets/ui/create_face.png", faceStrip()},
      {"assets/ui/dialog_changepass.png", changePasswordDialog()},
  };
}

}  // namespace tavrin::test::demo
