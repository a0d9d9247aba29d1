/*
 * Paints the pictures around the title screen into RGBA Picture buffers and returns each as PNG
 * bytes. The helpers shape, disc and polygon fill pixels whose centres pass a test, and the scene
 * painters layer sky, hills, buildings and figures onto a rectangle from back to front, so each
 * later call covers the earlier ones. storyPage and creditsPage share the wood background and the
 * parchment sheet, then add a scene or the crest and centred lines of Lettering. demoTitlePictures
 * builds the three story pages, the three credits pages, the cursor and the icon, each paired with
 * its relative path.
 */
#include "tests/support/demo/demo_title_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/support/demo/demo_picture.h"
#include "tests/support/demo/demo_ui_art.h"
#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {
namespace {

const Rgba kInk{62, 38, 16};
const Rgba kFaintInk{110, 78, 44};

// Width and height come from the picture itself, so they match the size of its RGBA buffer.
std::vector<std::uint8_t> png(const Picture& pic) { return encodePng(pic.width(), pic.height(), pic.rgba()); }

// Fills every pixel of [x0, x1) x [y0, y1) for which `inside` holds.
void shape(Picture& pic, int x0, int y0, int x1, int y1, const std::function<bool(double, double)>& inside,
           const Rgba& c) {
  // Each pixel is tested at its centre (x + 0.5, y + 0.5) over the half-open box, so a shape only
  // covers a pixel if it reaches that pixel's middle.
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (inside(x + 0.5, y + 0.5)) pic.put(x, y, c);
    }
  }
}

void disc(Picture& pic, double cx, double cy, double rx, double ry, const Rgba& c) {
  // The box is widened by one pixel on the low side and two on the high side, so truncating the
  // coordinates never drops an edge row or column. The ellipse test then rejects the corners of
  // the box.
  shape(pic, static_cast<int>(cx - rx) - 1, static_cast<int>(cy - ry) - 1, static_cast<int>(cx + rx) + 2,
        static_cast<int>(cy + ry) + 2,
        [&](double x, double y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; }, c);
}

void polygon(Picture& pic, const std::vector<std::pair<double, double>>& points, const Rgba& c) {
  // Starts from ±1e9 so that the first point replaces all four bounds.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const auto& [x, y] : points) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // Adding 1 to the truncated maxima makes the half-open box include the last column and row that
  // the polygon touches.
  shape(pic, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1) + 1, static_cast<int>(y1) + 1,
        [&](double x, double y) {
          bool in = false;
          // Even-odd crossing test. j trails i and starts at the last vertex, so the closing edge
          // is counted too. Each edge that straddles the row through y, and crosses it right of x,
          // flips `in`. The straddle check also keeps yj - yi from being zero in the division.
          for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
          }
          return in;
        },
        c);
}

// Dark wood over the whole picture, grain along x.
void woodBackground(Picture& pic) {
  for (int y = 0; y < pic.height(); ++y) {
    for (int x = 0; x < pic.width(); ++x) {
      // The grain follows the row, bent by two sines in x. The phase term (y / 40) uses integer
      // division, so each 40-row board gets its own bend.
      const double wave = y + 5 * std::sin(x * 0.011 + (y / 40) * 1.7) + 2 * std::sin(x * 0.043);
      // t centres on 0.5. The sine moves it by up to 0.25, plus hashed noise that is constant
      // across strips 9 pixels wide. Every 40th row is forced fully dark as the seam between
      // boards.
      const double t = 0.5 + 0.25 * std::sin(wave * 0.9) + 0.25 * (unit(static_cast<std::uint32_t>(x / 9),
                                                                         static_cast<std::uint32_t>(y), 41) - 0.5);
      pic.put(x, y, mix(Rgba{70, 44, 22}, Rgba{38, 22, 10}, (y % 40 == 0) ? 1.0 : t));
    }
  }
}

// A parchment sheet, darker towards its edges, with a ruled border.
void sheet(Picture& pic, int x0, int y0, int x1, int y1) {
  // Drawn before the sheet at the sheet's size, offset by 8 pixels, so only an 8-pixel band along
  // the right and bottom edges stays visible.
  pic.fill(x0 + 8, y0 + 8, x1 - x0, y1 - y0, Rgba{0, 0, 0, 110});  // its shadow
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // edge is the distance to the nearest side. Within 30 pixels of a side it adds darkness
      // linearly: 0.45 at the rim, 0.225 at 15 pixels in. The clamp keeps the mix factor within
      // 0..1.
      const int edge = std::min({x - x0, x1 - 1 - x, y - y0, y1 - 1 - y});
      const double mottle = unit(static_cast<std::uint32_t>(x / 6), static_cast<std::uint32_t>(y / 6), 43) * 0.12 +
                            unit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 44) * 0.06;
      const double dark = std::clamp(mottle + (edge < 30 ? (30 - edge) / 30.0 * 0.45 : 0.0), 0.0, 1.0);
      pic.put(x, y, mix(Rgba{244, 230, 192}, Rgba{176, 140, 92}, dark));
    }
  }
  // Two ruled lines, inset 14 and 18 pixels on every side, so each frame's width and height shrink
  // by twice its inset.
  pic.frame(x0 + 14, y0 + 14, x1 - x0 - 28, y1 - y0 - 28, kFaintInk);
  pic.frame(x0 + 18, y0 + 18, x1 - x0 - 36, y1 - y0 - 36, kFaintInk);
}

// The frame of an illustration.
void framed(Picture& pic, int x0, int y0, int w, int h) {
  // Both lines lie outside the illustration (1 and 4 pixels out), so they never cover the scene's
  // own edge pixels.
  pic.frame(x0 - 1, y0 - 1, w + 2, h + 2, kInk);
  pic.frame(x0 - 4, y0 - 4, w + 8, h + 8, kFaintInk);
}

void sky(Picture& pic, int x0, int y0, int w, int h, const Rgba& top, const Rgba& low) {
  // One row per y. The factor runs from 0 at the top to (h - 1) / h on the last row.
  for (int y = 0; y < h; ++y) pic.fill(x0, y0 + y, w, 1, mix(top, low, static_cast<double>(y) / h));
}

void hills(Picture& pic, int x0, int y0, int w, int h, double level, double phase, const Rgba& c) {
  for (int x = 0; x < w; ++x) {
    // Each column's top sits at level × h below y0, waved by ±18 and ±7 pixels, and is filled down
    // to the bottom of the rectangle. A second call with a larger level gives a nearer range that
    // covers the lower part of the first.
    const double top = y0 + h * level + 18 * std::sin(x * 0.012 + phase) + 7 * std::sin(x * 0.037 + 2 * phase);
    for (int y = static_cast<int>(top); y < y0 + h; ++y) pic.put(x0 + x, y, c);
  }
}

// The wall is w wide and 0.6w tall on the ground line. The roof triangle overhangs it by 6 pixels
// on each side and peaks 1.1w above the ground. The door spans 0.42w..0.58w. For w = 56 the wall
// is 33 pixels tall after truncation.
void house(Picture& pic, double x, double ground, double w, const Rgba& roof) {
  pic.fill(static_cast<int>(x), static_cast<int>(ground - w * 0.6), static_cast<int>(w), static_cast<int>(w * 0.6),
           Rgba{236, 224, 196});
  polygon(pic, {{x - 6, ground - w * 0.6}, {x + w / 2, ground - w * 1.1}, {x + w + 6, ground - w * 0.6}}, roof);
  pic.fill(static_cast<int>(x + w * 0.42), static_cast<int>(ground - w * 0.3), static_cast<int>(w * 0.16),
           static_cast<int>(w * 0.3), Rgba{96, 60, 30});
}

void tree(Picture& pic, double x, double ground, double h, const Rgba& c) {
  // The trunk is 4 pixels wide over the lowest quarter of h. The crown is a triangle from 0.2h up
  // to h, 0.56h wide at its base.
  pic.fill(static_cast<int>(x - 2), static_cast<int>(ground - h * 0.25), 4, static_cast<int>(h * 0.25), Rgba{70, 44, 24});
  polygon(pic, {{x - h * 0.28, ground - h * 0.2}, {x, ground - h}, {x + h * 0.28, ground - h * 0.2}}, c);
}

// Page 1: the village by the lake on a summer day.
void villagePicture(Picture& pic, int x0, int y0, int w, int h) {
  sky(pic, x0, y0, w, h, Rgba{120, 170, 220}, Rgba{214, 232, 240});
  disc(pic, x0 + w * 0.82, y0 + h * 0.2, 26, 26, Rgba{255, 240, 190});
  hills(pic, x0, y0, w, h, 0.45, 0.4, Rgba{110, 150, 96});
  hills(pic, x0, y0, w, h, 0.6, 2.1, Rgba{86, 140, 62});
  // The lake is two ellipses: the lighter, smaller one is set slightly higher, so the darker rim
  // shows mostly along its lower side.
  disc(pic, x0 + w * 0.7, y0 + h * 0.8, w * 0.22, h * 0.11, Rgba{70, 130, 190});
  disc(pic, x0 + w * 0.7, y0 + h * 0.79, w * 0.18, h * 0.06, Rgba{120, 176, 220});
  const double ground = y0 + h * 0.7;
  house(pic, x0 + w * 0.18, ground, 56, Rgba{178, 70, 52});
  house(pic, x0 + w * 0.3, ground + 6, 48, Rgba{90, 100, 140});
  house(pic, x0 + w * 0.42, ground - 4, 52, Rgba{178, 70, 52});
  // Six trees, 2.5% of the width apart from 5%. Their feet alternate between 10 and 7 pixels below
  // the ground line.
  for (int i = 0; i < 6; ++i) tree(pic, x0 + w * (0.05 + i * 0.025), ground + 10 - 3 * (i % 2), 46, Rgba{40, 90, 52});
}

// Page 2: the old ruin under the moon.
void ruinPicture(Picture& pic, int x0, int y0, int w, int h) {
  sky(pic, x0, y0, w, h, Rgba{12, 16, 40}, Rgba{52, 58, 96});
  // 90 stars, placed by hash within the upper 55% of the scene, with an alpha between 120 and 240.
  for (int i = 0; i < 90; ++i) {
    pic.put(x0 + static_cast<int>(unit(i, 51) * w), y0 + static_cast<int>(unit(i, 52) * h * 0.55),
            Rgba{255, 250, 220, 120 + 120 * unit(i, 53)});
  }
  // A crescent: the moon's disc less a disc beside it.
  const double mx = x0 + w * 0.2, my = y0 + h * 0.22;
  shape(pic, static_cast<int>(mx) - 32, static_cast<int>(my) - 32, static_cast<int>(mx) + 32, static_cast<int>(my) + 32,
        [=](double x, double y) {
          // Inside the radius-30 moon but outside a radius-26 disc whose centre is 12 pixels right
          // and 7 up, which leaves a sliver on the lower left.
          return std::hypot(x - mx, y - my) <= 30 && std::hypot(x - mx - 12, y - my + 7) > 26;
        },
        Rgba{246, 240, 210});
  hills(pic, x0, y0, w, h, 0.62, 1.2, Rgba{26, 40, 34});
  const double ground = y0 + h * 0.78;
  const Rgba stone{120, 122, 130};
  for (int i = 0; i < 5; ++i) {
    // Five pillars, 40 pixels wide and 9% of the width apart. Their broken tops stand 60 to 100
    // pixels above the ground, and their colour alternates.
    const double x = x0 + w * (0.4 + i * 0.09);
    const double top = ground - 60 - 40 * unit(i, 54);
    polygon(pic, {{x, ground}, {x, top + 10}, {x + 14, top}, {x + 26, top + 16}, {x + 40, top + 4}, {x + 40, ground}},
            i % 2 ? stone : Rgba{100, 102, 112});
  }
  // Notes of the song in the air.
  for (int i = 0; i < 4; ++i) {
    const double x = x0 + w * (0.5 + i * 0.08), y = y0 + h * (0.32 - 0.04 * (i % 2));
    // A note is an elliptical head with a 22-pixel stem rising from 4 pixels right of its centre.
    disc(pic, x, y, 6, 4.5, Rgba{230, 220, 150, 220});
    pic.fill(static_cast<int>(x + 4), static_cast<int>(y - 22), 2, 22, Rgba{230, 220, 150, 220});
  }
}

// Page 3: a traveller on the road at sunrise.
void roadPicture(Picture& pic, int x0, int y0, int w, int h) {
  sky(pic, x0, y0, w, h, Rgba{90, 110, 170}, Rgba{250, 190, 120});
  disc(pic, x0 + w * 0.5, y0 + h * 0.58, 44, 44, Rgba{255, 226, 150});
  hills(pic, x0, y0, w, h, 0.58, 0.9, Rgba{96, 110, 80});
  hills(pic, x0, y0, w, h, 0.7, 3.0, Rgba{70, 104, 56});
  // The road narrows from 25%..75% of the width at the bottom to 47%..53% at 66% of the height,
  // leading the eye to the sun.
  polygon(pic, {{x0 + w * 0.47, y0 + h * 0.66}, {x0 + w * 0.53, y0 + h * 0.66}, {x0 + w * 0.75, y0 + h * 1.0},
                {x0 + w * 0.25, y0 + h * 1.0}},
          Rgba{196, 160, 110});
  // The traveller: cloak, head, staff.
  const double fx = x0 + w * 0.46, fy = y0 + h * 0.93;
  polygon(pic, {{fx - 16, fy}, {fx - 8, fy - 56}, {fx + 8, fy - 56}, {fx + 16, fy}}, Rgba{60, 70, 120});
  disc(pic, fx, fy - 64, 9, 9, Rgba{232, 196, 160});
  pic.fill(static_cast<int>(fx + 20), static_cast<int>(fy - 80), 3, 80, Rgba{96, 60, 30});
}

// The lake crest of the credits: a compass rose in a ring.
void crest(Picture& pic, double cx, double cy, double r) {
  disc(pic, cx, cy, r + 3, r + 3, kInk);
  disc(pic, cx, cy, r, r, Rgba{214, 176, 96});
  disc(pic, cx, cy, r - 6, r - 6, Rgba{244, 232, 196});
  for (int i = 0; i < 8; ++i) {
    // Eight points, 45° apart, measured clockwise from straight up (sin gives x, -cos gives y).
    // The even points reach 0.85 of the inner radius and the odd ones 0.5.
    const double a = i * M_PI / 4;
    const double len = (i % 2 == 0 ? 0.85 : 0.5) * (r - 6);
    const double half = (i % 2 == 0 ? 0.14 : 0.1) * (r - 6);
    const double tx = cx + std::sin(a) * len, ty = cy - std::cos(a) * len;
    const double lx = cx + std::sin(a - M_PI / 2) * half, ly = cy - std::cos(a - M_PI / 2) * half;
    const double rx = cx + std::sin(a + M_PI / 2) * half, ry = cy - std::cos(a + M_PI / 2) * half;
    // Each point is two triangles on either side of its axis, one light and one dark, so it reads
    // as ridged. Point 0, the north point, is red.
    polygon(pic, {{cx, cy}, {lx, ly}, {tx, ty}}, i == 0 ? Rgba{170, 40, 30} : Rgba{214, 176, 96});
    polygon(pic, {{cx, cy}, {tx, ty}, {rx, ry}}, i == 0 ? Rgba{110, 24, 18} : Rgba{150, 110, 50});
  }
}

struct Page {
  const char* title;
  std::vector<const char*> lines;
};

// index chooses the scene (0 village, 1 ruin, 2 road). Any other index leaves the picture
// rectangle showing the sheet, framed but empty.
std::vector<std::uint8_t> storyPage(const Page& page, int index) {
  Picture pic(1280, 720);
  woodBackground(pic);
  sheet(pic, 170, 28, 1110, 640);
  Lettering text;
  text.centred(pic, page.title, 34, 640, 78, kInk);
  // A 680 × 300 rectangle whose centre (300 + 340) lies on the page's centre line at x = 640.
  const int px = 300, py = 112, pw = 680, ph = 300;
  if (index == 0) villagePicture(pic, px, py, pw, ph);
  if (index == 1) ruinPicture(pic, px, py, pw, ph);
  if (index == 2) roadPicture(pic, px, py, pw, ph);
  framed(pic, px, py, pw, ph);
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    // The lines start at y = 458, below the picture's bottom at 412, and step 38 pixels.
    text.centred(pic, page.lines[i], 22, 640, 458 + 38.0 * static_cast<double>(i), kInk);
  }
  return png(pic);
}

std::vector<std::uint8_t> creditsPage(const Page& page) {
  Picture pic(1280, 720);
  woodBackground(pic);
  sheet(pic, 170, 28, 1110, 640);
  // The crest is centred above the title at y = 312. The lines that follow step 40 pixels from y =
  // 372.
  crest(pic, 640, 170, 92);
  Lettering text;
  text.centred(pic, page.title, 34, 640, 312, kInk);
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    text.centred(pic, page.lines[i], 22, 640, 372 + 40.0 * static_cast<double>(i), kInk);
  }
  return png(pic);
}

// The cursor: a brass arrow with a dark edge, its tip at (10, 5).
std::vector<std::uint8_t> cursor() {
  Picture pic(32, 32);
  // The first vertex is the tip at (10, 5), which is the cursor's hot spot.
  const std::vector<std::pair<double, double>> arrow = {{10, 5}, {10, 27}, {15, 22}, {19, 30}, {23, 28}, {19, 21}, {26, 21}};
  std::vector<std::pair<double, double>> edge;
  // Each vertex is pushed away from (15, 18), by 12% in x and 10% in y. The tip moves to (9.4,
  // 3.7). The larger dark shape is drawn first, so it shows as a rim round the brass.
  for (const auto& [x, y] : arrow) edge.emplace_back(x + (x - 15) * 0.12, y + (y - 18) * 0.1);
  polygon(pic, edge, Rgba{30, 18, 8});
  polygon(pic, arrow, Rgba{232, 196, 110});
  // A light triangle on the left half of the arrow as a highlight.
  polygon(pic, {{11, 8}, {11, 20}, {16, 17}}, Rgba{255, 236, 170});
  return png(pic);
}

// The window icon: the crest on a square of wood.
std::vector<std::uint8_t> appIcon() {
  Picture pic(64, 64);
  // A vertical gradient over columns 2..61, leaving a 2-pixel clear margin on the left and right.
  for (int y = 0; y < 64; ++y) pic.fill(2, y, 60, 1, mix(Rgba{140, 96, 52}, Rgba{70, 44, 22}, y / 63.0));
  pic.frame(2, 0, 60, 64, Rgba{30, 18, 8});
  crest(pic, 32, 32, 24);
  return png(pic);
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> demoTitlePictures() {
  const Page story[3] = {
      {"The Lake",
       {"Long ago the meadow folk built their village by a still lake.",
        "A merchant came with apples, a herbalist with her potions,",
        "and the road west led to a ruin that no one dared to enter."}},
      {"The Ruin",
       {"On dark nights, travellers say, a song drifts from its walls.",
        "The Village Guard keeps watch, the Town Crier posts the news,",
        "and the Wanderer rides the roads asking about the singing."}},
      {"Your Road",
       {"Now a new traveller arrives in Lakeside Village.",
        "Talk to its people, trade at the stalls, read the boards,",
        "and find out who sings in the ruin when the moon is dark."}},
  };
  const Page credits[3] = {
      {"Tavrin Kelmo", {"A client for a world drawn in tiles.", "Made by the Tavrin Kelmo team."}},
      {"Built with",
       {"SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and SDL2_net", "libsodium, libmpg123 and libcurl",
        "DejaVu Sans for the lettering"}},
      {"The demo world",
       {"Its tiles, characters, windows, music and sounds", "are drawn and composed by our own tools.",
        "Thank you for playing!"}},
  };
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
  // The file names are numbered from 1, while the pages and scene indices count from 0.
  for (int i = 0; i < 3; ++i) out.emplace_back("assets/ui/story_" + std::to_string(i + 1) + ".png", storyPage(story[i], i));
  for (int i = 0; i < 3; ++i) out.emplace_back("assets/ui/credits_" + std::to_string(i + 1) + ".png", creditsPage(credits[i]));
  out.emplace_back("assets/ui/cursor.png", cursor());
  out.emplace_back("assets/textures/app_icon.png", appIcon());
  return out;
}

}  // namespace tavrin::test::demo
