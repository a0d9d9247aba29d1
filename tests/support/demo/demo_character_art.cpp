// The pictures of the demo's character parts. Every part of one character
// is drawn from the same skeleton (the joints of the figure for a facing,
// pose and frame), so the layers line up on the feet. The right facing is
// drawn as a profile looking toward +x; the left facing is the same profile
// mirrored, drawn with the weapon arm on the far side.
#include <algorithm>
#include <cmath>

#include "tests/support/demo/demo_brush.h"
#include "tests/support/demo/demo_characters.h"
#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {

namespace {

namespace ink {
// Ink indices of the character pictures. Those spaced eight apart (8 to 48) start ramps read
// through shadeOf; the others are single colours set directly.
constexpr int kOutline = 1;
constexpr int kEyeWhite = 2;
constexpr int kPupil = 3;
constexpr int kMouth = 5;
constexpr int kCheek = 6;
constexpr int kGold = 7;
constexpr int kSteel = 8;
constexpr int kLeather = 16;
constexpr int kWood = 24;
constexpr int kSkin = 32;
constexpr int kLinen = 40;
constexpr int kOwn = 48;
}  // namespace ink

// t = 0 gives a and t = 1 gives b; the callers use fractions such as 0.3 to end a sleeve part way
// along an arm.
Pt lerp(Pt a, Pt b, double t) { return a + (b - a) * t; }
// Scales to length 1: (0.35, -1) becomes about (0.33, -0.94).
Pt unitVector(double x, double y) {
  const double n = std::hypot(x, y);
  return {x / n, y / n};
}

// The figures are drawn from a skeleton of unit lengths (u(), kFigureScale):
// a standing figure's head is centred about 63 pixels above the feet, so the
// head and the shoulders fill the rows a portrait takes from 47 to 76 pixels
// above them.

enum class View { Back, Side, Front };
enum class Pose { Walk, Armed, Attack, Ride };

// How far a rider sits above the ground, and how far apart the feet hang
// astride the demo pony (its saddle lies about 29 units, 41 pixels, up), in
// units of the skeleton.
constexpr double kSaddleLift = 11;
constexpr double kSaddleHalfWidth = 8.5;

// The joints of one figure. "Weapon" names the right arm and leg, "shield"
// the left ones.
struct Skeleton {
  View view = View::Front;
  bool weaponNear = true;  // profile: the right side faces the viewer
  bool female = false;
  Pt head;
  double headRx = 6.0;
  double headRy = 7.0;
  // Torso rows in skeleton units, negative being above the feet at y = 0. The halves are the half
  // widths of the torso trapezoids at those rows.
  double shoulderY = -37;
  double waistY = -28;
  double hipY = -21;
  double shoulderHalf = 8;
  double waistHalf = 6;
  double hipHalf = 6.5;
  Pt weaponShoulder, weaponHand, shieldShoulder, shieldHand;
  Pt weaponHip, weaponFoot, shieldHip, shieldFoot;
  Pt weaponDir;  // from the weapon hand toward the weapon's tip
};

// Declared ahead because unitSkeleton and ridingSkeleton call each other.
Skeleton unitSkeleton(int facing, Pose pose, int frame, bool female);

// Seated in the pony's saddle: the standing figure lifted to the saddle's
// height, its legs astride the pony's back (seen from the front or back) or
// hanging down its flank (seen from the side).
Skeleton ridingSkeleton(int facing, bool female) {
  // Starts from the still walking pose; passing Pose::Walk keeps unitSkeleton from calling back
  // here.
  Skeleton s = unitSkeleton(facing, Pose::Walk, 0, female);
  if (s.view != View::Side) {
    // The sign comes from the weapon foot's side: front view (weapon foot at x = -3) puts it at
    // -8.5 and back view at +8.5.
    const double w = s.weaponFoot.x < 0 ? -1.0 : 1.0;
    s.weaponFoot = {w * kSaddleHalfWidth, s.weaponFoot.y};
    s.shieldFoot = {-w * kSaddleHalfWidth, s.shieldFoot.y};
  } else {
    // In profile both feet hang at the same x, one over the other along the pony's side.
    s.weaponFoot = {2, s.weaponFoot.y};
    s.shieldFoot = {2, s.shieldFoot.y};
  }
  const Pt lift{0, -kSaddleLift};
  // Every point, the feet included, rises by kSaddleLift. The torso rows follow below, so the
  // trapezoids stay on the lifted joints.
  for (Pt* p : {&s.head, &s.weaponShoulder, &s.weaponHand, &s.shieldShoulder, &s.shieldHand, &s.weaponHip,
                &s.weaponFoot, &s.shieldHip, &s.shieldFoot}) {
    *p = *p + lift;
  }
  s.shoulderY -= kSaddleLift;
  s.waistY -= kSaddleLift;
  s.hipY -= kSaddleLift;
  return s;
}

Skeleton unitSkeleton(int facing, Pose pose, int frame, bool female) {
  if (pose == Pose::Ride) return ridingSkeleton(facing, female);
  Skeleton s;
  // Facing 0 is the back, 2 the front, 1 and 3 profiles. Only facing 3 puts the weapon side far
  // from the viewer.
  s.view = facing == 0 ? View::Back : facing == 2 ? View::Front : View::Side;
  s.weaponNear = facing != 3;
  s.female = female;
  if (female) {
    s.shoulderHalf = 7;
    s.waistHalf = 5;
    s.hipHalf = 7;
  }
  double bob = 0;
  if (s.view != View::Side) {
    // The right side lies on the viewer's left when the figure faces him.
    const double w = s.view == View::Front ? -1.0 : 1.0;
    s.head = {0, -45};
    s.weaponShoulder = {w * (s.shoulderHalf - 0.5), -36};
    s.shieldShoulder = {-w * (s.shoulderHalf - 0.5), -36};
    // Hands hang 2 outside the shoulder halves and 13 below the shoulders.
    s.weaponHand = {w * (s.shoulderHalf + 1.5), -23};
    s.shieldHand = {-w * (s.shoulderHalf + 1.5), -23};
    s.weaponHip = {w * 3, -21};
    s.shieldHip = {-w * 3, -21};
    s.weaponFoot = {w * 3, -2};
    s.shieldFoot = {-w * 3, -2};
    // The weapon points up, leaning outward to the weapon side.
    s.weaponDir = unitVector(w * 0.35, -1);
    if (pose == Pose::Attack) {
      // An attack widens the stance. Frame 0 raises the weapon above the head, frame 1 swings it
      // across and any later frame ends low on the far side, with the body lowered by 1 for frames
      // 1 and up.
      s.weaponFoot.x = w * 4.5;
      s.shieldFoot.x = -w * 4.5;
      if (frame == 0) {
        s.weaponHand = {w * 8, -48};
        s.weaponDir = unitVector(w * 0.2, -1);
      } else if (frame == 1) {
        s.weaponHand = {w * 4, -36};
        s.weaponDir = unitVector(-w * 0.95, -0.3);
        bob = 1;
      } else {
        s.weaponHand = {-w * 1, -27};
        s.weaponDir = unitVector(-w * 0.6, 0.8);
        bob = 1;
      }
      s.shieldHand = {-w * (s.shoulderHalf + 1), -27};
    } else {
      if (frame == 1) {
        // Frames 1 and 3 mirror each other: one foot lifts by 2 while the opposite hand rises by 2
        // and the same-side hand drops by 1. Frame 2 lowers the upper body by one, and frame 0 or
        // any other number keeps the stance.
        s.weaponFoot.y -= 2;
        s.shieldHand.y -= 2;
        s.weaponHand.y += 1;
      } else if (frame == 3) {
        s.shieldFoot.y -= 2;
        s.weaponHand.y -= 2;
        s.shieldHand.y += 1;
      } else if (frame == 2) {
        bob = -1;
      }
      // Armed overrides the swung weapon hand and holds it out at waist height.
      if (pose == Pose::Armed) s.weaponHand = {w * (s.shoulderHalf + 1), -28};
    }
  } else {
    // Profile looking toward +x.
    s.head = {0.5, -45};
    // The profile is narrower: smaller head width and torso halves.
    s.headRx = 5.5;
    s.shoulderHalf = 4.5;
    s.waistHalf = 4;
    s.hipHalf = 4.5;
    s.weaponShoulder = {0, -36};
    s.shieldShoulder = {0.5, -36};
    s.weaponHand = {0.5, -23};
    s.shieldHand = {0.5, -23};
    s.weaponHip = {0, -21};
    s.shieldHip = {0.5, -21};
    // Near and far feet and hands of the walk, then given to the two sides.
    Pt nearFoot{1.5, -2}, farFoot{-1.5, -2};
    double nearHand = 0, farHand = 0;
    // The attack stance ignores the frame for the feet.
    if (pose == Pose::Attack) {
      nearFoot = {5, -2};
      farFoot = {-5, -2};
    } else if (frame == 1) {
      nearFoot = {5, -2};
      farFoot = {-5, -3};
      nearHand = -4;
      farHand = 4;
    } else if (frame == 2) {
      nearFoot = {0.5, -2};
      farFoot = {-0.5, -4};
      bob = -1;
    } else if (frame == 3) {
      nearFoot = {-5, -3};
      farFoot = {5, -2};
      nearHand = 4;
      farHand = -4;
    }
    // Near and far go to the weapon or shield side by weaponNear, so facing 3 puts the weapon
    // limbs at the far positions.
    s.weaponFoot = s.weaponNear ? nearFoot : farFoot;
    s.shieldFoot = s.weaponNear ? farFoot : nearFoot;
    s.weaponHand.x += s.weaponNear ? nearHand : farHand;
    s.shieldHand.x += s.weaponNear ? farHand : nearHand;
    // (0.5, -0.87) is a unit vector 60° above the +x axis, forward and up.
    s.weaponDir = unitVector(0.5, -0.87);
    if (pose == Pose::Armed) {
      s.weaponHand = {6, -29};
    } else if (pose == Pose::Attack) {
      s.shieldHand = {3, -28};
      if (frame == 0) {
        // Frame 0 holds the weapon behind and above the head, pointing back and up; frame 1
        // thrusts it forward and any later frame points it down ahead.
        s.weaponHand = {-3, -47};
        s.weaponDir = unitVector(-0.5, -0.87);
      } else if (frame == 1) {
        s.weaponHand = {8, -37};
        s.weaponDir = unitVector(0.94, -0.34);
      } else {
        s.weaponHand = {7, -27};
        s.weaponDir = unitVector(0.7, 0.7);
        bob = 1;
      }
    }
  }
  // A lift or a crouch moves everything above the hips.
  const Pt shift{0, bob};
  // Hips and feet never move with the bob. The torso rows shift, except hipY, so the skirt
  // trapezoids keep their bottom row.
  s.head = s.head + shift;
  s.shoulderY += bob;
  s.waistY += bob;
  s.weaponShoulder = s.weaponShoulder + shift;
  s.shieldShoulder = s.shieldShoulder + shift;
  // Attack hands keep their absolute positions, so the weapon stays where each attack frame set it
  // even when the body dips.
  if (pose != Pose::Attack) {
    s.weaponHand = s.weaponHand + shift;
    s.shieldHand = s.shieldHand + shift;
  }
  return s;
}

// The skeleton in pixels.
Skeleton skeleton(int facing, Pose pose, int frame, bool female) {
  // Every point and length goes through u. weaponDir is left untouched, since it only gives a
  // direction and is multiplied by u(...) lengths where used.
  Skeleton s = unitSkeleton(facing, pose, frame, female);
  for (Pt* p : {&s.head, &s.weaponShoulder, &s.weaponHand, &s.shieldShoulder, &s.shieldHand, &s.weaponHip,
                &s.weaponFoot, &s.shieldHip, &s.shieldFoot}) {
    *p = u(*p);
  }
  for (double* v : {&s.headRx, &s.headRy, &s.shoulderY, &s.waistY, &s.hipY, &s.shoulderHalf, &s.waistHalf,
                    &s.hipHalf}) {
    *v = u(*v);
  }
  return s;
}

// --- drawing primitives ------------------------------------------------------




// A rounded stroke of radius r from a to b; `shade` gets the pixel and its
// offset from the stroke's axis.
template <typename Shade>
void stroke(PixelCanvas& c, Pt a, Pt b, double r, Shade&& shade) {
  // The box is padded by r + 1 on every side, so the round ends fit.
  const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1));
  const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1));
  const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1));
  const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1));
  const Pt d = b - a;
  const double len2 = d.x * d.x + d.y * d.y;
  c.paint(x0, y0, x1, y1, [&](int x, int y) {
    const Pt p{x + 0.5, y + 0.5};
    // t is the projection of the pixel centre onto a→b, clamped so the ends become round caps.
    // When a == b, t is 0 and the stroke is a disc around a, as the ponytail's tie uses.
    double t = len2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const Pt q = a + d * t;
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    // -1 marks pixels farther than r from the axis.
    if (dx * dx + dy * dy > r * r) return -1;
    return shade(x, y, dx, dy);
  });
}

// A stroke lit from the left.
void limb(PixelCanvas& c, Pt a, Pt b, double r, int ramp, double bright) {
  stroke(c, a, b, r, [&](int x, int y, double dx, double dy) {
    // dx / r and dy / r lie in -1..1, so the value moves by up to 1.6 from one side of the stroke
    // to the other and 0.4 from top to bottom, around `bright` on the axis.
    return shadeOf(ramp, bright - 1.6 * dx / r - 0.4 * dy / r, x, y);
  });
}

// A stroke of one colour.
void solid(PixelCanvas& c, Pt a, Pt b, double r, int index) {
  stroke(c, a, b, r, [index](int, int, double, double) { return index; });
}


// Rows from y0 to y1 whose half width runs from halfTop to halfBottom around
// centre x cx (shifted by `lean` per row toward the bottom).
void trapezoid(PixelCanvas& c, double cx, double y0, double y1, double halfTop, double halfBottom, int ramp,
               double bright) {
  // The box spans the wider of the two half widths plus one pixel, over rows floor(y0) to
  // ceil(y1).
  c.paint(static_cast<int>(std::floor(cx - std::max(halfTop, halfBottom) - 1)), static_cast<int>(std::floor(y0)),
          static_cast<int>(std::ceil(cx + std::max(halfTop, halfBottom) + 1)), static_cast<int>(std::ceil(y1)),
          [&](int x, int y) {
            // t runs over the rows. The height is floored at 1 so a flat band does not divide by
            // zero.
            const double t = std::clamp((y + 0.5 - y0) / std::max(y1 - y0, 1.0), 0.0, 1.0);
            const double half = halfTop + (halfBottom - halfTop) * t;
            const double dx = x + 0.5 - cx;
            if (std::abs(dx) > half) return -1;
            // Shaded across the row by dx / half, with half floored at 1 for the narrowest rows.
            return shadeOf(ramp, bright - 1.8 * dx / std::max(half, 1.0), x, y);
          });
}

// The profile torso sits forward by the same half unit as the profile head.
double torsoCentre(const Skeleton& s) { return s.view == View::Side ? u(0.5) : 0.0; }

// --- the figure: body, arms, legs, head ----------------------------------------

// Which side is drawn behind the torso in a profile.
bool weaponBehind(const Skeleton& s) { return s.view == View::Side && !s.weaponNear; }
// Only in profile does a side go behind the torso: the weapon side for facing 3 and the shield
// side otherwise. Front and back views draw both sides in front.
bool shieldBehind(const Skeleton& s) { return s.view == View::Side && s.weaponNear; }

// The leg stroke ends at the ankle, above the foot point, leaving the foot to the foot blob.
Pt ankle(Pt foot) { return foot + u(Pt{0, -1.5}); }

void foot(PixelCanvas& c, const Skeleton& s, Pt f, int ramp, double bright, double grow = 0) {
  const double forward = s.view == View::Side ? 1.0 : 0.0;
  // In profile the blob moves forward and widens by 1 so the toes point to +x. grow enlarges it,
  // so shoes (grow 0.4) cover the bare foot.
  blob(c, f + u(Pt{forward, 0.5}), u(2.4 + forward + grow), u(1.5 + grow * 0.5), ramp, bright);
}

void leg(PixelCanvas& c, Pt hip, Pt f, double r, int ramp, double bright) { limb(c, hip, ankle(f), r, ramp, bright); }

void arm(PixelCanvas& c, Pt shoulder, Pt hand, double r, int ramp, double bright) {
  limb(c, shoulder, hand, r, ramp, bright);
}

// The hand is a small skin disc at the hand joint, drawn over the arm or sleeve end.
void hand(PixelCanvas& c, Pt h) { blob(c, h, u(1.7), u(1.7), ink::kSkin, 4.5); }

void head(PixelCanvas& c, const Skeleton& s) {
  // The neck runs from 5 to 9 below the head centre and is drawn first, so the head covers its
  // top.
  limb(c, s.head + u(Pt{0, 5}), s.head + u(Pt{0, 9}), u(2.2), ink::kSkin, 3.2);  // neck
  blob(c, s.head, s.headRx, s.headRy, ink::kSkin, 4.6);
  if (s.view == View::Side) {
    // In profile a darker pixel at the front edge of the head marks the nose, and one behind the
    // centre marks the ear.
    c.set(static_cast<int>(std::floor(s.head.x + s.headRx)), static_cast<int>(std::floor(s.head.y + u(1))),
          ink::kSkin + 4);  // nose
    c.set(static_cast<int>(std::floor(s.head.x - u(1))), static_cast<int>(std::floor(s.head.y)), ink::kSkin + 2);
  } else {
    // Front and back views get an ear pixel half a pixel outside each side of the head; only the
    // front view gets a nose.
    for (double side : {-1.0, 1.0}) {
      c.set(static_cast<int>(std::floor(s.head.x + side * (s.headRx + 0.5))), static_cast<int>(std::floor(s.head.y)),
            ink::kSkin + 3);  // ears
    }
    if (s.view == View::Front) {
      c.set(static_cast<int>(std::floor(s.head.x)), static_cast<int>(std::floor(s.head.y + u(1.5))),
            ink::kSkin + 2);  // nose
    }
  }
}

// The parts of a figure in the order one picture stacks them: the far side
// of a profile, the torso, then the near side.
template <typename Side, typename Torso>
void figure(const Skeleton& s, Side&& side, Torso&& torso) {
  // Each side is drawn exactly once, since for each side one of the two conditions holds. Sides
  // behind the torso are drawn first so the torso covers them.
  if (weaponBehind(s)) side(true);
  if (shieldBehind(s)) side(false);
  torso();
  if (!weaponBehind(s)) side(true);
  if (!shieldBehind(s)) side(false);
}

void drawBody(PixelCanvas& c, const Skeleton& s) {
  // Each side draws its leg, foot, shorts, arm, sleeve and hand in that order, so later pieces
  // cover earlier ones. The outline follows all fills.
  const double cx = torsoCentre(s);
  const auto side = [&](bool weaponSide) {
    const Pt hip = weaponSide ? s.weaponHip : s.shieldHip;
    const Pt f = weaponSide ? s.weaponFoot : s.shieldFoot;
    const Pt sh = weaponSide ? s.weaponShoulder : s.shieldShoulder;
    const Pt h = weaponSide ? s.weaponHand : s.shieldHand;
    leg(c, hip, f, u(2.2), ink::kSkin, 3.6);
    foot(c, s, f, ink::kSkin, 3.4);
    limb(c, hip, lerp(hip, f, 0.3), u(2.6), ink::kLinen, 4.0);  // shorts
    arm(c, sh, h, u(1.8), ink::kSkin, 4.0);
    limb(c, sh, lerp(sh, h, 0.3), u(2.3), ink::kLinen, 4.6);  // sleeve
    hand(c, h);
  };
  const auto torso = [&] {
    trapezoid(c, cx, s.shoulderY, s.waistY, s.shoulderHalf, s.waistHalf, ink::kLinen, 4.4);
    trapezoid(c, cx, s.waistY, s.hipY + u(2), s.waistHalf, s.hipHalf, ink::kLinen, 3.8);
    head(c, s);
  };
  figure(s, side, torso);
  c.outline(ink::kOutline);
}

// --- coats ------------------------------------------------------------------

void drawTunic(PixelCanvas& c, const Skeleton& s) {
  const double cx = torsoCentre(s);
  const auto side = [&](bool weaponSide) {
    const Pt hip = weaponSide ? s.weaponHip : s.shieldHip;
    const Pt f = weaponSide ? s.weaponFoot : s.shieldFoot;
    const Pt sh = weaponSide ? s.weaponShoulder : s.shieldShoulder;
    const Pt h = weaponSide ? s.weaponHand : s.shieldHand;
    // The trousers stop short of the foot point, so the foot stays for the body or the shoes
    // picture.
    leg(c, hip, f + u(Pt{0, -1}), u(2.5), ink::kLeather, 3.8);  // trousers
    // The sleeve covers 55% of the arm.
    limb(c, sh, lerp(sh, h, 0.55), u(2.6), ink::kOwn, 4.2);       // sleeve
  };
  const auto torso = [&] {
    // The coat reaches above the shoulders and hangs 6 below the hip row as a skirt; the belt is
    // painted over the waist afterwards.
    trapezoid(c, cx, s.shoulderY - u(1), s.waistY, s.shoulderHalf + u(1), s.waistHalf + u(1), ink::kOwn, 4.6);
    trapezoid(c, cx, s.waistY, s.hipY + u(6), s.waistHalf + u(1), s.hipHalf + u(2), ink::kOwn, 4.0);
    trapezoid(c, cx, s.waistY, s.waistY + u(2), s.waistHalf + u(1.2), s.waistHalf + u(1.4), ink::kLeather,
              2.6);  // belt
    // A gold buckle pixel at the centre of the waist row.
    c.set(static_cast<int>(std::floor(cx)), static_cast<int>(std::floor(s.waistY)), ink::kGold);
  };
  figure(s, side, torso);
  c.outline(ink::kOutline);
}

// A robe to the feet: the whole figure, since the body under it is hidden.
void drawRobe(PixelCanvas& c, const Skeleton& s) {
  const double cx = torsoCentre(s);
  const auto side = [&](bool weaponSide) {
    const Pt f = weaponSide ? s.weaponFoot : s.shieldFoot;
    const Pt sh = weaponSide ? s.weaponShoulder : s.shieldShoulder;
    const Pt h = weaponSide ? s.weaponHand : s.shieldHand;
    foot(c, s, f, ink::kLeather, 3.0);
    limb(c, sh, lerp(sh, h, 0.85), u(2.8), ink::kOwn, 4.2);
    hand(c, h);
  };
  const auto torso = [&] {
    // y grows downward, so the larger foot y is the lower foot; the hem ends one above it.
    const double hem = std::max(s.weaponFoot.y, s.shieldFoot.y) - u(1);
    const double lean = s.view == View::Side ? u(0.5) : 0.0;
    trapezoid(c, cx, s.shoulderY - u(1), s.hipY, s.shoulderHalf + u(1), s.hipHalf + u(1), ink::kOwn, 4.4);
    // The skirt leans forward in profile and flares from the hip half to the hip half plus 3.
    trapezoid(c, cx + lean, s.hipY, hem, s.hipHalf + u(1), s.hipHalf + u(3), ink::kOwn, 3.8);
    trapezoid(c, cx, s.waistY, s.waistY + u(1.5), s.waistHalf + u(1.5), s.waistHalf + u(1.8), ink::kLeather,
              3.0);  // sash
    head(c, s);
  };
  figure(s, side, torso);
  c.outline(ink::kOutline);
}

void drawArmour(PixelCanvas& c, const Skeleton& s) {
  const double cx = torsoCentre(s);
  const auto mail = [&](int x, int y, double bright) {
    // Alternate pixels on the (x + y) parity checkerboard drop by 1.2, giving a mail texture.
    return shadeOf(ink::kSteel, bright - ((x + y) % 2 ? 1.2 : 0), x, y);
  };
  const auto side = [&](bool weaponSide) {
    const Pt hip = weaponSide ? s.weaponHip : s.shieldHip;
    const Pt f = weaponSide ? s.weaponFoot : s.shieldFoot;
    const Pt sh = weaponSide ? s.weaponShoulder : s.shieldShoulder;
    const Pt h = weaponSide ? s.weaponHand : s.shieldHand;
    leg(c, hip, f + u(Pt{0, -1}), u(2.5), ink::kLeather, 3.2);
    limb(c, sh, lerp(sh, h, 0.6), u(2.6), ink::kSteel, 4.4);
    blob(c, sh, u(3.2), u(2.4), ink::kSteel, 5.2);  // pauldron
  };
  const auto torso = [&] {
    const double top = s.shoulderY - u(1);
    const double bottom = s.hipY + u(4);
    // The mail narrows row by row from the shoulder half plus one towards the hip half, and
    // reaches 4 below the hip row.
    c.paint(static_cast<int>(cx - s.shoulderHalf - u(3)), static_cast<int>(top),
            static_cast<int>(cx + s.shoulderHalf + u(3)),
            static_cast<int>(bottom), [&](int x, int y) {
              const double t = std::clamp((y + 0.5 - top) / (bottom - top), 0.0, 1.0);
              const double half = s.shoulderHalf + u(1) + (s.hipHalf - s.shoulderHalf) * t;
              const double dx = x + 0.5 - cx;
              return std::abs(dx) > half ? -1 : mail(x, y, 4.6 - 1.6 * dx / half);
            });
    // The tabard: a dyeable strip down the middle, or along the chest in profile.
    const double tabardX = s.view == View::Side ? cx + u(2) : cx;
    const double tabardHalf = s.view == View::Side ? u(2) : u(3);
    trapezoid(c, tabardX, s.shoulderY + u(1), s.hipY + u(7), tabardHalf, tabardHalf + u(0.5), ink::kOwn, 4.6);
    // The belt is the same width at top and bottom, so the trapezoid is a plain band.
    trapezoid(c, cx, s.waistY + u(1), s.waistY + u(2.5), s.waistHalf + u(1.5), s.waistHalf + u(1.5), ink::kLeather,
              2.5);
  };
  figure(s, side, torso);
  c.outline(ink::kOutline);
}

// --- hair, face, helmets ------------------------------------------------------

struct HeadBox {
  double cx, cy, rx, ry;
  // Tests a point against the head ellipse with both radii grown by `grow`.
  bool inside(double x, double y, double grow) const {
    const double dx = (x - cx) / (rx + grow);
    const double dy = (y - cy) / (ry + grow);
    return dx * dx + dy * dy <= 1.0;
  }
};

HeadBox headBox(const Skeleton& s) { return {s.head.x, s.head.y, s.headRx, s.headRy}; }

void drawHair(PixelCanvas& c, const Skeleton& s, int style) {
  const HeadBox h = headBox(s);
  const bool side = s.view == View::Side;
  const bool back = s.view == View::Back;
  const auto strand = [&](int x, int y) {
    // Lit around a point 2 above the head centre; the pixels where (3x + y) % 5 == 0 shift by 0.9,
    // making streaks.
    const double light = lightOf(x + 0.5 - h.cx, y + 0.5 - (h.cy - u(2)), h.ry + u(2));
    const double streak = ((x * 3 + y) % 5 == 0) ? -0.9 : 0.0;
    return shadeOf(kHairRamp, 4.2 + 2.0 * light + streak, x, y);
  };
  c.paint(static_cast<int>(h.cx - h.rx - u(4)), static_cast<int>(h.cy - h.ry - u(3)),
          static_cast<int>(h.cx + h.rx + u(4)), static_cast<int>(h.cy + h.ry + u(1)), [&](int x, int y) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            // Testing a point one unit lower moves the grown head ellipse up one unit, so the hair
            // crowns the head.
            if (!h.inside(px, py + u(1), u(1.4))) return -1;
            // The fringe ends 2.5 above the head centre, with odd columns 0.8 pixel lower for a
            // ragged edge.
            const double fringe = h.cy - u(2.5) + ((x & 1) ? 0.8 : 0.0);
            bool covered = false;
            if (back) {
              // The back view covers down to 0.55 of the head height below centre. The profile
              // covers the top and the back of the head, and the front view covers the top and a
              // strip at each side.
              covered = py < h.cy + h.ry * 0.55;
            } else if (side) {
              covered = (py < fringe && px < h.cx + h.rx - u(1.0)) || (px < h.cx - u(0.5) && py < h.cy + u(3));
            } else {
              covered = py < fringe || (std::abs(px - h.cx) > h.rx - u(1.3) && py < h.cy + u(1.5));
            }
            return covered ? strand(x, y) : -1;
          });
  if (style == parts::kLongHair) {
    // Curtains to the shoulders: at both sides, behind in profile, all over
    // the back.
    c.paint(static_cast<int>(h.cx - h.rx - u(4)), static_cast<int>(h.cy - u(2)), static_cast<int>(h.cx + h.rx + u(4)),
            static_cast<int>(h.cy + u(13)), [&](int x, int y) {
              const double px = x + 0.5;
              const double py = y + 0.5;
              // The curtains end lower near the centre, rising 0.25 pixel per pixel outward.
              const double end = h.cy + u(12) - std::abs(px - h.cx) * 0.25;
              if (py > end) return -1;
              if (back) return std::abs(px - h.cx) <= h.rx + u(1.5) ? strand(x, y) : -1;
              if (side) return px >= h.cx - h.rx - u(2) && px <= h.cx - u(0.5) ? strand(x, y) : -1;
              const double d = std::abs(px - h.cx);
              return d >= h.rx - u(1.3) && d <= h.rx + u(2.2) ? strand(x, y) : -1;
            });
  } else if (style == parts::kSpikyHair) {
    // Tufts fanning out from the crown, swept back in profile.
    for (int k = -2; k <= 2; ++k) {
      // Five tufts 2.6 apart; the outer ones start lower. In profile the bases shift back and the
      // tips sweep towards -x; otherwise the tips fan outward.
      const Pt base{h.cx + u(k * 2.6 - (side ? 1.5 : 0.0)), h.cy - h.ry + u(1.5 + std::abs(k) * 0.6)};
      const Pt tip =
          base + u(side ? Pt{-3.5 - std::abs(k), -5.5 + k * 0.8} : Pt{k * 1.8, -7.0 + std::abs(k) * 1.2});
      spike(c, base, tip, u(2.2), kHairRamp, 4.8);
    }
  } else if (style == parts::kPonytail && !(s.view == View::Front)) {
    const Pt root = side ? Pt{h.cx - h.rx, h.cy - u(2)} : Pt{h.cx, h.cy - u(1)};
    const Pt end = side ? Pt{h.cx - h.rx - u(4), h.cy + u(9)} : Pt{h.cx, h.cy + u(11)};
    limb(c, root, end, u(2.2), kHairRamp, 4.0);
    solid(c, root, root, u(1.4), ink::kGold);  // the tie
  }
  c.outline(ink::kOutline);
}

// The three faces: round eyes, heavy brows, and heavy brows with a beard.
// Eyes, brows and beards are drawn in the face's colour ramp, the fifth
// shade of which is the colour of the face colour swatch a dye comes from.
enum class FaceStyle { RoundEyes, Browed, Bearded };

FaceStyle faceStyle(int part) {
  // Parts from kBeardedFace up are bearded; below it even parts get round eyes and odd ones heavy
  // brows.
  if (part >= parts::kBeardedFace) return FaceStyle::Bearded;
  return part % 2 == 0 ? FaceStyle::RoundEyes : FaceStyle::Browed;
}

constexpr int kFaceColour = kFaceRamp + 4;

void drawFace(PixelCanvas& c, const Skeleton& s, FaceStyle style) {
  // hx, hy is the pixel holding the head centre; the face is set pixel by pixel around it.
  const int hx = static_cast<int>(std::floor(s.head.x));
  const int hy = static_cast<int>(std::floor(s.head.y));
  if (s.view == View::Side) {
    // The profile eye column is 2.5 back from the front edge of the head.
    const int ex = static_cast<int>(std::floor(s.head.x + s.headRx - u(2.5)));
    if (style == FaceStyle::RoundEyes) {
      c.set(ex, hy - 1, ink::kEyeWhite);
      c.set(ex, hy, kFaceColour);
      c.set(ex - 1, hy, ink::kEyeWhite);
      c.line(ex - 1, hy - 3, ex, hy - 3, kFaceColour);  // brow
    } else {
      c.set(ex, hy, ink::kPupil);
      c.set(ex, hy - 1, ink::kPupil);
      c.line(ex - 1, hy - 3, ex + 1, hy - 3, kFaceColour);  // brow
    }
    c.line(ex, hy + 5, ex + 1, hy + 5, ink::kMouth);
    if (style == FaceStyle::Bearded) {
      blob(c, {s.head.x + s.headRx - u(2.5), s.head.y + u(5)}, u(3.2), u(2.6), kFaceRamp, 4.0);
      c.line(ex, hy + 3, ex + 1, hy + 3, kFaceRamp + 2);
    } else {
      c.set(ex - 2, hy + 3, ink::kCheek);
    }
    return;
  }
  for (int side : {-1, 1}) {
    // The left eye's outer pixel is at hx - 3 and the right eye's at hx + 4; ex - side is each
    // eye's inner pixel.
    const int ex = hx + side * 3 + (side < 0 ? 0 : 1);
    if (style == FaceStyle::RoundEyes) {
      c.set(ex, hy - 1, ink::kEyeWhite);
      c.set(ex, hy, kFaceColour);  // iris
      c.set(ex - side, hy, ink::kPupil);
      c.set(ex - side, hy - 1, ink::kEyeWhite);
      c.line(ex - side, hy - 3, ex + side, hy - 3, kFaceColour);  // brow
      c.set(ex + side, hy + 3, ink::kCheek);
    } else {
      c.set(ex, hy, ink::kPupil);
      c.set(ex - side, hy, ink::kPupil);
      c.set(ex, hy - 1, ink::kPupil);
      c.set(ex - side, hy - 1, ink::kPupil);
      // Heavy brows are two slanted lines, their inner ends one row lower.
      c.line(ex - side, hy - 2, ex + side, hy - 3, kFaceColour);  // brow
      c.line(ex - side, hy - 3, ex + side, hy - 4, kFaceColour);
    }
  }
  if (style == FaceStyle::Bearded) {
    // The beard is an ellipse centred 5 below the head centre, with the moustache and a lower
    // mouth drawn over it.
    c.fillEllipse(s.head.x, s.head.y + u(5), u(4.8), u(3.0), [&](int x, int y) { return shadeOf(kFaceRamp, 4.0, x, y); });
    c.line(hx - 3, hy + 3, hx + 4, hy + 3, kFaceRamp + 2);  // moustache
    c.line(hx, hy + 6, hx + 1, hy + 6, ink::kMouth);
  } else {
    c.line(hx - 1, hy + 5, hx + 2, hy + 5, ink::kMouth);
  }
}

void drawHelmet(PixelCanvas& c, const Skeleton& s, int style) {
  const HeadBox h = headBox(s);
  const bool side = s.view == View::Side;
  if (style == parts::kIronHelm) {
    c.paint(static_cast<int>(h.cx - h.rx - u(3)), static_cast<int>(h.cy - h.ry - u(3)),
            static_cast<int>(h.cx + h.rx + u(3)), static_cast<int>(h.cy + u(5)), [&](int x, int y) {
              const double px = x + 0.5;
              const double py = y + 0.5;
              // The iron helm fills the head ellipse grown by 1.6 and moved up half a unit.
              if (!h.inside(px, py + u(0.5), u(1.6))) return -1;
              // The crown covers everything above 1.5 over the head centre. The back view covers
              // down to 4 below, the profile adds the back of the head, and the front adds cheek
              // guards.
              bool covered = py < h.cy - u(1.5);
              if (s.view == View::Back) covered = py < h.cy + u(4);
              if (side) covered = covered || (px < h.cx - u(0.5) && py < h.cy + u(4));
              if (s.view == View::Front) covered = covered || (std::abs(px - h.cx) > h.rx - u(1.2) && py < h.cy + u(4));
              if (!covered) return -1;
              // A band about 2 above the centre gets 1.2 added, marking the rim.
              const double rim = std::abs(py - (h.cy - u(2))) < u(0.8) ? 1.2 : 0.0;
              return shadeOf(ink::kSteel, 4.4 + 2.2 * lightOf(px - h.cx, py - h.cy + u(2), h.ry) + rim, x, y);
            });
    // A nose guard runs down the middle from the front and along the front edge in profile.
    if (s.view == View::Front) limb(c, {h.cx, h.cy - u(2)}, {h.cx, h.cy + u(1.5)}, u(0.6), ink::kSteel, 5.5);
    if (side) limb(c, {h.cx + h.rx - u(0.5), h.cy - u(2)}, {h.cx + h.rx, h.cy + u(1.5)}, u(0.6), ink::kSteel, 5.5);
    // A gold pixel tops the crown.
    c.set(static_cast<int>(std::floor(h.cx)), static_cast<int>(std::floor(h.cy - h.ry - u(1.5))), ink::kGold);
  } else {
    c.paint(static_cast<int>(h.cx - h.rx - u(3)), static_cast<int>(h.cy - h.ry - u(3)),
            static_cast<int>(h.cx + h.rx + u(3)), static_cast<int>(h.cy), [&](int x, int y) {
              const double px = x + 0.5;
              const double py = y + 0.5;
              // Any other helmet style is a cap cut off 2.5 above the head centre, its lowest rows
              // shifted by -1.4 as a brim.
              if (!h.inside(px, py + u(1), u(1.5)) || py > h.cy - u(2.5)) return -1;
              const double brim = py > h.cy - u(4) ? -1.4 : 0.0;
              return shadeOf(ink::kOwn, 4.4 + 2.0 * lightOf(px - h.cx, py - h.cy + u(3), h.ry) + brim, x, y);
            });
    // The feather sweeps back over the crown.
    const double back = side ? -1.0 : 1.0;
    const Pt root{h.cx + back * (h.rx - u(1)), h.cy - h.ry + u(1)};
    limb(c, root, root + u(Pt{back * 5, -7}), u(1.2), ink::kLinen, 5.0);
    c.set(static_cast<int>(std::floor(root.x)), static_cast<int>(std::floor(root.y)), ink::kGold);
  }
  c.outline(ink::kOutline);
}

// --- shoes ------------------------------------------------------------------

void drawShoes(PixelCanvas& c, const Skeleton& s, int style) {
  // Boots use leather and other styles the dyeable ramp. Only boots get a shaft, from the ankle to
  // 3 above it.
  const int ramp = style == parts::kBoots ? ink::kLeather : ink::kOwn;
  const auto side = [&](bool weaponSide) {
    const Pt f = weaponSide ? s.weaponFoot : s.shieldFoot;
    if (style == parts::kBoots) limb(c, ankle(f) + u(Pt{0, -3}), ankle(f), u(2.5), ramp, 3.6);
    foot(c, s, f, ramp, 3.8, 0.4);
  };
  // An empty torso keeps the far foot drawn before the near one in profile.
  figure(s, side, [] {});
  c.outline(ink::kOutline);
}

// --- weapons and the shield -----------------------------------------------------

void drawSword(PixelCanvas& c, const Skeleton& s) {
  const Pt h = s.weaponHand;
  const Pt d = s.weaponDir;
  // across is d turned 90°, the direction of the cross-guard.
  const Pt across{-d.y, d.x};
  // Lengths along the weapon direction from the hand: blade 3 to 21, a thinner tip from 20 to
  // 22.5, guard at 2.5, grip 1.5 each way and pommel 2.5 behind.
  limb(c, h + d * u(3.0), h + d * u(21.0), u(1.1), ink::kSteel, 5.0);
  limb(c, h + d * u(20.0), h + d * u(22.5), u(0.6), ink::kSteel, 6.0);
  solid(c, h + d * u(2.5) - across * u(3.2), h + d * u(2.5) + across * u(3.2), u(0.8), ink::kGold);  // cross-guard
  limb(c, h - d * u(1.5), h + d * u(1.5), u(1.0), ink::kOwn, 3.5);  // grip wrap
  blob(c, h - d * u(2.5), u(1.2), u(1.2), ink::kSteel, 6.0);         // pommel
  c.outline(ink::kOutline);
}

void drawSpear(PixelCanvas& c, const Skeleton& s) {
  const Pt h = s.weaponHand;
  const Pt d = s.weaponDir;
  // The shaft runs from 12 behind the hand to 24 ahead. A broad head (24 to 27) and a narrow point
  // (27 to 31) follow, with a binding at 22.5 to 23.5.
  limb(c, h - d * u(12.0), h + d * u(24.0), u(0.8), ink::kWood, 4.4);
  limb(c, h + d * u(24.0), h + d * u(27.0), u(1.9), ink::kSteel, 5.0);
  limb(c, h + d * u(27.0), h + d * u(31.0), u(1.0), ink::kSteel, 5.6);
  limb(c, h + d * u(22.5), h + d * u(23.5), u(1.4), ink::kOwn, 4.0);  // binding
  c.outline(ink::kOutline);
}

void drawBow(PixelCanvas& c, const Skeleton& s, bool drawn) {
  const Pt h = s.weaponHand;
  // The bow stands upright in the hand and bows toward where the figure
  // looks (toward the viewer's side of the weapon arm seen from the front).
  const Pt aim = s.view == View::Side ? Pt{1, 0} : Pt{h.x < 0 ? -1.0 : 1.0, 0};
  const Pt up{0, -1};
  Pt previous = h + up * u(11.0) + aim * u(0.5);
  for (int k = -10; k <= 10; ++k) {
    const double t = k / 10.0;
    // The bow stave rises 11 each way from the hand and bulges 4 towards aim at the middle (t =
    // 0), falling to 0 at the tips.
    const Pt p = h + up * u(11.0 * t) + aim * u(4.0 * (1 - t * t));
    limb(c, previous, p, u(0.9), ink::kWood, 4.6);
    previous = p;
  }
  const Pt top = h + up * u(11.0);
  const Pt bottom = h - up * u(11.0);
  // While drawn, the string is pulled to 4 behind the hand; otherwise it meets the middle near the
  // grip.
  const Pt nock = drawn ? h - aim * u(4.0) : h + aim * u(0.2);
  c.line(static_cast<int>(std::floor(top.x)), static_cast<int>(std::floor(top.y)),
         static_cast<int>(std::floor(nock.x)), static_cast<int>(std::floor(nock.y)), ink::kLinen + 6);
  c.line(static_cast<int>(std::floor(nock.x)), static_cast<int>(std::floor(nock.y)),
         static_cast<int>(std::floor(bottom.x)), static_cast<int>(std::floor(bottom.y)), ink::kLinen + 6);
  blob(c, h + aim * u(3.5), u(1.2), u(1.6), ink::kOwn, 4.0);  // grip
  c.outline(ink::kOutline);
}

void drawShield(PixelCanvas& c, const Skeleton& s) {
  // The shield sits 3 above the shield hand, one forward in profile, and is narrow in profile.
  const Pt centre = s.shieldHand + u(Pt{s.view == View::Side ? 1.0 : 0.0, -3});
  const double rx = u(s.view == View::Side ? 2.6 : 6.5);
  const double ry = u(7.5);
  c.fillEllipse(centre.x, centre.y, rx, ry, [&](int x, int y) {
    const double dx = (x + 0.5 - centre.x) / rx;
    const double dy = (y + 0.5 - centre.y) / ry;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double light = lightOf(x + 0.5 - centre.x, y + 0.5 - centre.y, ry);
    // The outer 18% of the ellipse radius is the steel rim. The back view shows plain wood, the
    // front a cross of dyeable paint and the profile one horizontal band.
    if (r > 0.82) return shadeOf(ink::kSteel, 4.8 + 2.0 * light, x, y);  // the rim
    if (s.view == View::Back) return shadeOf(ink::kWood, 2.6 + light, x, y);
    const bool emblem = s.view == View::Front ? (std::abs(dx) < 0.2 || std::abs(dy) < 0.17) : std::abs(dy) < 0.17;
    if (emblem) return shadeOf(ink::kOwn, 4.6 + light, x, y);
    return shadeOf(ink::kWood, 3.8 + 1.6 * light, x, y);
  });
  // A boss pixel at the centre: leather from the back, gold from the front.
  if (s.view != View::Side) {
    c.set(static_cast<int>(std::floor(centre.x)), static_cast<int>(std::floor(centre.y)),
          s.view == View::Back ? ink::kLeather + 3 : ink::kGold);
  }
  c.outline(ink::kOutline);
}

// --- frames ---------------------------------------------------------------------

// Local coordinates of a picture: x in [-64, 64), y in [-128, 16).
PixelCanvas characterCanvas() { return PixelCanvas(128, 144, 64, 128); }

// Facing 3 is made by mirroring the profile drawn for it.
PixelCanvas mirrored(const PixelCanvas& c) { return mirroredInto(c, characterCanvas()); }


bool isWeapon(CharacterKind kind) {
  return kind == CharacterKind::Sword || kind == CharacterKind::Spear || kind == CharacterKind::Bow;
}

// The pose of a picture animation of a kind and how many frames it has;
// false for an animation the kind has no pictures for.
bool poseOf(CharacterKind kind, int animation, Pose& pose, int& frames) {
  // Weapon kinds draw walk frames in the Armed pose. Shields draw the armed animation in the Walk
  // pose, and other animations have no pictures.
  if (isWeapon(kind)) {
    if (animation == kWalkAnimation) pose = Pose::Armed;
    else if (animation == kWeaponAttackAnimation) pose = Pose::Attack;
    else return false;
  } else if (kind == CharacterKind::Shield) {
    if (animation == kArmedAnimation) pose = Pose::Walk;
    else if (animation == kShieldActionAnimation) pose = Pose::Attack;
    else return false;
  } else {
    if (animation == kWalkAnimation) pose = Pose::Walk;
    else if (animation == kArmedAnimation) pose = Pose::Armed;
    else if (animation == kAttackAnimation) pose = Pose::Attack;
    else if (animation == kRideAnimation) pose = Pose::Ride;
    else return false;
  }
  // The frame count follows the pose, not the animation.
  frames = pose == Pose::Attack ? kAttackFrames : pose == Pose::Ride ? kRideFrames : kWalkFrames;
  return true;
}

void drawPart(PixelCanvas& c, CharacterKind kind, int part, const Skeleton& s, Pose pose, int frame) {
  // A coat part other than the three styles draws nothing. Hair draws by its picture number and
  // faces by their style.
  switch (kind) {
    case CharacterKind::Body:
      drawBody(c, s);
      break;
    case CharacterKind::Coat:
      if (part == parts::kTunic) drawTunic(c, s);
      if (part == parts::kRobe) drawRobe(c, s);
      if (part == parts::kArmour) drawArmour(c, s);
      break;
    case CharacterKind::Hair:
      drawHair(c, s, characterPartPicture(kind, part));
      break;
    case CharacterKind::Face:
      drawFace(c, s, faceStyle(part));
      break;
    case CharacterKind::Helmet:
      drawHelmet(c, s, part);
      break;
    case CharacterKind::Shoes:
      drawShoes(c, s, part);
      break;
    case CharacterKind::Sword:
      drawSword(c, s);
      break;
    case CharacterKind::Spear:
      drawSpear(c, s);
      break;
    case CharacterKind::Bow:
      drawBow(c, s, pose == Pose::Attack && frame == 0);
      break;
    case CharacterKind::Shield:
      drawShield(c, s);
      break;
  }
}

}  // namespace

int characterPartPicture(CharacterKind kind, int part) {
  // Hair parts share four pictures, repeating every four parts.
  if (kind == CharacterKind::Hair) return part % 4;
  // The picture number of a face is its style's place in FaceStyle: 0 round eyes, 1 browed, 2
  // bearded.
  if (kind == CharacterKind::Face) return static_cast<int>(faceStyle(part));
  return part;
}

int characterPictureAnimation(CharacterKind kind, int animation) {
  if (isWeapon(kind)) return animation;
  if (kind == CharacterKind::Shield) return animation == kWalkAnimation ? kArmedAnimation : animation;
  // Non-weapon kinds reuse their attack pictures for the spear and bow attacks, and shields use
  // the armed pictures while walking.
  if (animation == kSpearAttackAnimation || animation == kBowAttackAnimation) return kAttackAnimation;
  return animation;
}

std::optional<EpfFrameSpec> characterPartFrame(CharacterKind kind, int part, int animation, int facing, int frame) {
  // Out-of-range parts, facings or frames give no picture.
  if (part < 0 || part >= characterPartCount(kind) || facing < 0 || facing > 3 || frame < 0) return std::nullopt;
  // Shoe parts below kBoots have no picture; nor does the face seen from the back.
  if (kind == CharacterKind::Shoes && part < parts::kBoots) return std::nullopt;
  if (kind == CharacterKind::Face && facing == 0) return std::nullopt;
  Pose pose = Pose::Walk;
  int frames = 0;
  // Fails when the mapped animation has no pose for the kind or the frame is past its count.
  if (!poseOf(kind, characterPictureAnimation(kind, animation), pose, frames) || frame >= frames) return std::nullopt;
  // Only the female body part gets the narrower female proportions; the other parts use the
  // default ones.
  const bool female = kind == CharacterKind::Body && part == parts::kFemaleBody;
  const Skeleton s = skeleton(facing, pose, frame, female);
  PixelCanvas c = characterCanvas();
  drawPart(c, kind, part, s, pose, frame);
  // Facing 3 is the mirrored canvas; trimmedPicture then crops the result.
  return trimmedPicture(facing == 3 ? mirrored(c) : c);
}

}  // namespace tavrin::test::demo
