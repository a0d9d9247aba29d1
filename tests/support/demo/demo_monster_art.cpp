// The pictures of the demo's monsters, NPCs and mount. Each look is drawn
// for facings 0 (back), 1 (right profile) and 2 (front); facing 3 is the
// right profile mirrored.
#include <algorithm>
#include <cmath>

#include "tests/support/demo/demo_brush.h"
#include "tests/support/demo/demo_monsters.h"
#include "tests/support/demo/demo_signpost_art.h"
#include "tests/support/demo/pixel_canvas.h"

namespace tavrin::test::demo {

namespace {

// Palette entries (see the header).
namespace ink {
constexpr int kOutline = 1;
constexpr int kEyeWhite = 2;
constexpr int kPupil = 3;
constexpr int kGlow = 4;
constexpr int kMouth = 5;
constexpr int kGold = 7;
constexpr int kSteel = 8;
constexpr int kLeather = 16;
constexpr int kWood = 24;
constexpr int kSkin = 32;
constexpr int kLinen = 40;
constexpr int kOwn = 48;
constexpr int kBone = 56;
constexpr int kHair = 72;
// The mount's mane shares the linen ramp's place.
constexpr int kMane = 40;
}  // namespace ink


// Three drawn views; facing 3 is drawn as Side and then mirrored in monsterPicture and
// mountPicture.
enum class View { Back, Side, Front };

// Facing 0 is Back and 2 is Front; every other value, 1 and 3 included, is Side.
View viewOf(int facing) { return facing == 0 ? View::Back : facing == 2 ? View::Front : View::Side; }

// --- drawing primitives ----------------------------------------------------------




// A rounded stroke of radius r from a to b, lit from the left.
void limb(PixelCanvas& c, Pt a, Pt b, double r, int ramp, double bright) {
  // The stroke is the set of pixels whose centre lies within r of the segment a–b, found by
  // projecting each pixel onto the segment.
  const Pt d = b - a;
  const double len2 = d.x * d.x + d.y * d.y;
  // The box covers both ends plus r and one spare pixel on every side, so the rounded caps fit.
  // floor and ceil widen it to whole pixels.
  c.paint(static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1)),
          static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)),
          static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1)),
          static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1)), [&](int x, int y) {
            // Distances are measured from the pixel's centre, not its corner.
            const Pt p{x + 0.5, y + 0.5};
            // t is the projection parameter clamped to [0, 1], so pixels beyond either end measure
            // to that endpoint, which gives round caps. When a equals b, len2 is 0 and t is 0, so
            // the stroke is a disc of radius r at a.
            const double t = len2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.0, 1.0) : 0.0;
            const Pt q = a + d * t;
            const double dx = p.x - q.x;
            const double dy = p.y - q.y;
            // -1 is returned for pixels outside the stroke.
            if (dx * dx + dy * dy > r * r) return -1;
            // Brightness falls across the stroke: at the left edge (dx = -r) it is bright + 1.6
            // and at the right edge bright - 1.6. The upper half gains up to 0.4 more, so the
            // light sits at the upper left.
            return shadeOf(ramp, bright - 1.6 * dx / r - 0.4 * dy / r, x, y);
          });
}


// Rows y0..y1 whose half width runs from halfTop to halfBottom around cx.
void trapezoid(PixelCanvas& c, double cx, double y0, double y1, double halfTop, double halfBottom, int ramp,
               double bright) {
  // The paint box takes the wider of the two half widths, so it holds every row of either a
  // widening or a narrowing shape.
  const double widest = std::max(halfTop, halfBottom);
  c.paint(static_cast<int>(std::floor(cx - widest - 1)), static_cast<int>(std::floor(y0)),
          static_cast<int>(std::ceil(cx + widest + 1)), static_cast<int>(std::ceil(y1)), [&](int x, int y) {
            // t runs from 0 on the top row to 1 on the bottom row. max(y1 - y0, 1) keeps a flat or
            // inverted range from dividing by zero or by a negative span.
            const double t = std::clamp((y + 0.5 - y0) / std::max(y1 - y0, 1.0), 0.0, 1.0);
            // Half widths are interpolated linearly: halfTop 4.5 and halfBottom 5.5 give 5.0 on
            // the middle row.
            const double half = halfTop + (halfBottom - halfTop) * t;
            const double dx = x + 0.5 - cx;
            if (std::abs(dx) > half) return -1;
            // Only horizontal shading is applied: the left edge is 1.8 brighter than bright, and
            // max(half, 1) keeps rows narrower than a pixel from taking extreme shades.
            return shadeOf(ramp, bright - 1.8 * dx / std::max(half, 1.0), x, y);
          });
}

// The point is floored to the pixel that contains it.
void dot(PixelCanvas& c, Pt p, int index) {
  c.set(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), index);
}

// Local coordinates of a picture: x in [-64, 64), y in [-128, 16), room
// for a figure's raised spear.
constexpr int kCanvasLeft = -64, kCanvasTop = -128, kCanvasRight = 64, kCanvasBottom = 16;
PixelCanvas pictureCanvas() {
  // The canvas is kCanvasRight - kCanvasLeft by kCanvasBottom - kCanvasTop pixels, with offsets
  // -kCanvasLeft and -kCanvasTop. The draw functions therefore give every point in local
  // coordinates, with the ground line at y = 0.
  return PixelCanvas(kCanvasRight - kCanvasLeft, kCanvasBottom - kCanvasTop, -kCanvasLeft, -kCanvasTop);
}

// Gives the left-right mirror of c on a fresh picture canvas, used for facing 3.
PixelCanvas mirrored(const PixelCanvas& c) { return mirroredInto(c, pictureCanvas()); }


// --- the slime ---------------------------------------------------------------------

void drawSlime(PixelCanvas& c, View view, MonsterPose pose, int frame) {
  // Stretch above 1 makes it taller and narrower; lift raises it off the
  // ground; lunge moves it the way it looks.
  double stretch = 1.0, lift = 0.0, lunge = 0.0;
  // The mouth is shown only in attack frames 1 and 2, after the wind-up.
  bool mouth = false;
  if (pose == MonsterPose::Stand) {
    // The second standing frame squats to 0.9, so the two-frame idle pulses.
    stretch = frame == 0 ? 1.0 : 0.9;
  } else if (pose == MonsterPose::Walk) {
    // Walk and attack tables are indexed by frame without checks; monsterPicture rejects frames
    // outside lookFrames before calling here.
    static constexpr double kLift[] = {0, 3, 5, 2};
    static constexpr double kStretch[] = {0.85, 1.1, 1.15, 1.0};
    lift = kLift[frame];
    stretch = kStretch[frame];
  } else {
    // The attack squashes to 0.75 while leaning back (lunge -1), then stretches to 1.3 while
    // lunging 5 forward, then settles.
    static constexpr double kStretch[] = {0.75, 1.3, 1.0};
    static constexpr double kLunge[] = {-1, 5, 2};
    stretch = kStretch[frame];
    lunge = kLunge[frame];
    mouth = frame >= 1;
  }
  // ry grows with stretch while rx shrinks by its square root. For example, stretch 1.3 gives ry
  // 11.05 and rx about 10.09, and stretch 0.75 gives ry 6.375 and rx about 13.28.
  const double ry = 8.5 * stretch;
  const double rx = 11.5 / std::sqrt(stretch);
  // The centre sits ry above the ground, so the blob's bottom rests on y = 0 less the lift. The
  // lunge moves it along x in profile, and by 0.3 of itself along y in the front view. The back
  // view ignores the lunge.
  const Pt centre{view == View::Side ? lunge : 0.0, -ry - lift + (view == View::Front ? lunge * 0.3 : 0.0)};
  // The body is drawn first, then a small, much brighter highlight up and to the left over it.
  blob(c, centre, rx, ry, ink::kOwn, 3.6);
  blob(c, centre + Pt{-rx * 0.35, -ry * 0.45}, rx * 0.22, ry * 0.18, ink::kOwn, 8.0);  // the shine
  // The back view has no eyes or mouth, so it is outlined here and the function ends early.
  if (view == View::Back) {
    c.outline(ink::kOutline);
    return;
  }
  // Eyes sit slightly above the centre, by 0.15 of the vertical radius.
  const double eyeY = centre.y - ry * 0.15;
  // Each eye is a white oval with a one-pixel pupil shifted by look, which moves the pupil toward
  // the direction the slime faces.
  const auto eye = [&](Pt at, double look) {
    blob(c, at, 1.9, 2.3, ink::kEyeWhite, 0.0);
    dot(c, at + Pt{look, 0.3}, ink::kPupil);
  };
  // The front view has two eyes 8 apart. The profile has one eye halfway toward the facing edge,
  // with its mouth further forward.
  if (view == View::Front) {
    eye({centre.x - 4, eyeY}, 0.0);
    eye({centre.x + 4, eyeY}, 0.0);
    if (mouth) blob(c, {centre.x, centre.y + ry * 0.35}, 3.0, 1.8, ink::kMouth, 2.0);
  } else {
    eye({centre.x + rx * 0.5, eyeY}, 1.0);
    if (mouth) blob(c, {centre.x + rx * 0.72, centre.y + ry * 0.35}, 1.8, 1.6, ink::kMouth, 2.0);
  }
  // The outline is applied only after every shape is drawn, so it takes in all of them.
  c.outline(ink::kOutline);
}

// --- the wolf ------------------------------------------------------------------------

void drawWolf(PixelCanvas& c, View view, MonsterPose pose, int frame) {
  // Leg swing per walk frame. Standing and attacking poses keep the legs still.
  static constexpr double kSwing[] = {0, 3, 0, -3};
  const double swing = pose == MonsterPose::Walk ? kSwing[frame] : 0.0;
  double crouch = 0.0, lunge = 0.0;
  bool open = false;
  // In the attack the wolf first crouches 2 and draws back 2, then springs 5 forward. The jaw
  // opens only on frame 1.
  if (pose == MonsterPose::Attack) {
    static constexpr double kCrouch[] = {2, 0, 1};
    static constexpr double kLunge[] = {-2, 5, 2};
    crouch = kCrouch[frame];
    lunge = kLunge[frame];
    open = frame == 1;
  }
  // On the second standing frame the body rises 0.6, a breath.
  const double breathe = pose == MonsterPose::Stand && frame == 1 ? 0.6 : 0.0;
  // The tail flicks between -2 and 2 while standing, follows half the leg swing when walking, and
  // stays at 0 in the attack.
  const double wag = pose == MonsterPose::Stand ? (frame == 0 ? -2 : 2) : swing * 0.5;

  // In profile, parts are painted back to front: far legs, tail, body, belly, near legs, then the
  // head, so each later shape covers the earlier ones.
  if (view == View::Side) {
    // Far legs are darker. The hip moves by half the lunge while the foot stays put, so the legs
    // lean into the spring.
    const auto leg = [&](double hipX, double footDx, bool far) {
      const double bright = far ? 2.0 : 3.6;
      limb(c, {hipX + lunge * 0.5, -14 + crouch}, {hipX + footDx, -2}, 1.8, ink::kOwn, bright);
      blob(c, {hipX + footDx + 1, -1}, 2.0, 1.2, ink::kOwn, bright - 1);
    };
    // Diagonal pairs swing together: the far hind and near front legs take -swing, and the far
    // front and near hind legs take +swing.
    leg(-7, -swing, true);
    leg(9, swing, true);
    limb(c, {-12 + lunge, -17 + crouch}, {-20 + lunge, -22 + wag + crouch}, 2.0, ink::kOwn, 3.0);  // tail
    blob(c, {lunge, -16 + crouch - breathe}, 13, 6.5, ink::kOwn, 3.4);
    blob(c, {2 + lunge, -12.5 + crouch}, 8, 2.2, ink::kLinen, 4.0);  // belly
    leg(-9, swing, false);
    leg(7, -swing, false);
    // y grows downward, so crouching lowers the head by 1.5 times the crouch: crouch 2 drops it 3.
    const Pt head{13 + lunge, -22 + crouch * 1.5};
    // The far ear is painted before the head and the near ear after it, so the head hides the base
    // of the far ear only.
    spike(c, head + Pt{-2, -3}, head + Pt{-3, -10}, 2.2, ink::kOwn, 2.5);
    blob(c, head, 5.5, 4.8, ink::kOwn, 3.8);
    limb(c, head + Pt{2, 0.5}, head + Pt{8, 2}, 2.2, ink::kOwn, 4.2);  // snout
    if (open) {
      limb(c, head + Pt{2, 4}, head + Pt{8, 6}, 1.2, ink::kOwn, 3.0);  // lower jaw
      limb(c, head + Pt{4, 3}, head + Pt{7, 4}, 1.0, ink::kMouth, 3.0);
    }
    dot(c, head + Pt{8.3, 1}, ink::kPupil);  // nose
    spike(c, head + Pt{1, -3}, head + Pt{1, -10}, 2.2, ink::kOwn, 3.5);
    dot(c, head + Pt{2.5, -1}, ink::kGold);
  } else if (view == View::Front) {
    // The head grows as the wolf lunges toward the viewer: lunge 5 gives 1.4 times the size, and
    // lunge -2 gives 0.84.
    const double near = 1.0 + lunge * 0.08;
    // A hind leg's foot rises by half the swing on frames where the swing is on its side.
    limb(c, {-6, -12}, {-6, -3 - std::max(-swing, 0.0) * 0.5}, 1.7, ink::kOwn, 2.0);  // hind legs
    limb(c, {6, -12}, {6, -3 - std::max(swing, 0.0) * 0.5}, 1.7, ink::kOwn, 2.0);
    blob(c, {0, -14 + crouch - breathe}, 8.5, 7, ink::kOwn, 3.4);
    blob(c, {0, -11 + crouch}, 4, 4, ink::kLinen, 4.2);  // chest
    for (double side : {-1.0, 1.0}) {
      // Front legs lift alternately: swing 3 lifts the side 1 leg by 1.8 and leaves the other on
      // the ground.
      const double lifted = std::max(side * swing, 0.0) * 0.6;
      limb(c, {side * 4, -10 + crouch}, {side * 4, -1.5 - lifted}, 1.9, ink::kOwn, 3.6);
      blob(c, {side * 4, -1 - lifted}, 2.2, 1.3, ink::kOwn, 2.6);
    }
    const Pt head{0, -22 + crouch * 1.6 + lunge * 0.3};
    for (double side : {-1.0, 1.0}) {
      spike(c, head + Pt{side * 3.5, -3}, head + Pt{side * 5.5, -10}, 2.2, ink::kOwn, 3.2);
    }
    blob(c, head, 6.5 * near, 5.2 * near, ink::kOwn, 3.8);
    blob(c, head + Pt{0, 3}, 3.2, 2.6, ink::kLinen, 4.4);  // muzzle
    dot(c, head + Pt{-0.5, 2}, ink::kPupil);
    if (open) blob(c, head + Pt{0, 5.5}, 2.6, 1.6, ink::kMouth, 2.0);
    dot(c, head + Pt{-3, -1.5}, ink::kGold);
    dot(c, head + Pt{2, -1.5}, ink::kGold);
  } else {
    // From behind, the head is drawn first so that the body covers its lower part, and the tail is
    // drawn last, on top.
    const Pt head{0, -24 + crouch * 1.5};
    for (double side : {-1.0, 1.0}) {
      spike(c, head + Pt{side * 3, -2}, head + Pt{side * 5, -9}, 2.2, ink::kOwn, 3.0);
    }
    blob(c, head, 5.5, 4.5, ink::kOwn, 3.0);
    for (double side : {-1.0, 1.0}) {
      const double lifted = std::max(side * swing, 0.0) * 0.6;
      limb(c, {side * 5, -12 + crouch}, {side * 5, -1.5 - lifted}, 2.0, ink::kOwn, 3.0);
    }
    blob(c, {0, -14 + crouch - breathe}, 8.5, 7, ink::kOwn, 3.4);
    limb(c, {0, -17 + crouch}, {wag, -26 + crouch}, 2.1, ink::kOwn, 4.0);  // tail
  }
  c.outline(ink::kOutline);
}

// --- the figures: skeleton, merchant, guard --------------------------------------------

// The figures stand as tall as the demo's characters: their joints and
// shapes below are given in units of a small figure and drawn in pixels by
// u() (a standing figure's head is centred about 62 pixels above the feet,
// its hat or helmet reaching some 77 pixels up).

// The joints of a standing figure. "Weapon" names the right arm and leg.
struct Rig {
  // View the joints were laid out for. figure(), face() and the draw functions branch on it.
  View view = View::Front;
  Pt head;
  Pt weaponShoulder, weaponHand, shieldShoulder, shieldHand;
  Pt weaponHip, weaponFoot, shieldHip, shieldFoot;
  Pt weaponDir;  // from the weapon hand toward what it holds
};

// Lays out every joint in figure units for the view, pose and frame, then converts them to pixels
// with u(). The weapon direction stays a plain vector.
Rig rig(View view, MonsterPose pose, int frame) {
  Rig r;
  r.view = view;
  double bob = 0;
  if (view != View::Side) {
    const double w = view == View::Front ? -1.0 : 1.0;  // the right side on the viewer's left when facing him
    r.head = {0, -44};
    r.weaponShoulder = {w * 6.5, -35};
    r.shieldShoulder = {-w * 6.5, -35};
    r.weaponHand = {w * 8.5, -22};
    r.shieldHand = {-w * 8.5, -22};
    r.weaponHip = {w * 3, -20};
    r.shieldHip = {-w * 3, -20};
    r.weaponFoot = {w * 3, -1};
    r.shieldFoot = {-w * 3, -1};
    r.weaponDir = {w * 0.3, -1};
    // Walking lifts one foot and the opposite hand by 2 on frames 1 and 3, and raises the whole
    // upper body on frame 2.
    if (pose == MonsterPose::Walk) {
      if (frame == 1) {
        r.weaponFoot.y -= 2;
        r.shieldHand.y -= 2;
      } else if (frame == 3) {
        r.shieldFoot.y -= 2;
        r.weaponHand.y -= 2;
      } else if (frame == 2) {
        bob = -1;
      }
    } else if (pose == MonsterPose::Stand) {
      // The second standing frame sinks the upper body by one unit.
      bob = frame == 1 ? 1 : 0;
    } else {
      // Attack frames: the hand is raised above the head, then swept across, then dropped low.
      // kDir turns the weapon from upright to sideways to pointing down.
      static constexpr Pt kHand[] = {{8, -47}, {4, -34}, {-1, -25}};
      static constexpr Pt kDir[] = {{0.2, -1}, {-0.9, -0.4}, {-0.6, 0.8}};
      r.weaponHand = {w * kHand[frame].x, kHand[frame].y};
      r.weaponDir = {w * kDir[frame].x, kDir[frame].y};
      // Feet spread to ±4.5 to brace for the swing.
      r.weaponFoot.x = w * 4.5;
      r.shieldFoot.x = -w * 4.5;
      bob = frame == 0 ? 0 : 1;
    }
  } else {
    // In profile both shoulders and both hips nearly coincide; the shield side sits 0.5 further
    // forward.
    r.head = {1, -44};
    r.weaponShoulder = {0, -35};
    r.shieldShoulder = {0.5, -35};
    r.weaponHip = {0, -20};
    r.shieldHip = {0.5, -20};
    // Foot positions per walk step for the near (weapon) and far (shield) leg. Standing and
    // attacking use step 0.
    static constexpr Pt kNear[] = {{1.5, -1}, {5, -1}, {0.5, -1}, {-5, -2}};
    static constexpr Pt kFar[] = {{-1.5, -1}, {-5, -2}, {-0.5, -3}, {5, -1}};
    const int step = pose == MonsterPose::Walk ? frame : 0;
    r.weaponFoot = kNear[step];
    r.shieldFoot = kFar[step];
    // Arms swing opposite the near foot: step 1 moves the weapon hand back 4 while the near foot
    // steps 5 forward.
    const double swing = step == 1 ? -4 : step == 3 ? 4 : 0;
    r.weaponHand = {0.5 + swing, -22};
    r.shieldHand = {0.5 - swing, -22};
    // A unit vector about 30 degrees forward of vertical, so a carried weapon leans ahead.
    r.weaponDir = {0.5, -0.87};
    if (pose == MonsterPose::Stand) bob = frame == 1 ? 1 : 0;
    if (pose == MonsterPose::Walk && step == 2) bob = -1;
    if (pose == MonsterPose::Attack) {
      static constexpr Pt kHand[] = {{-3, -46}, {9, -37}, {10, -27}};
      static constexpr Pt kDir[] = {{-0.5, -0.87}, {0.94, -0.34}, {0.7, 0.7}};
      r.weaponHand = kHand[frame];
      r.weaponDir = kDir[frame];
      r.weaponFoot = {5, -1};
      r.shieldFoot = {-5, -1};
      r.shieldHand = {3, -27};
    }
  }
  // The bob moves the head and shoulders only; hips and feet stay on the ground. In the attack the
  // hands also stay, so the tabulated swing positions are kept exactly.
  const Pt shift{0, bob};
  r.head = r.head + shift;
  r.weaponShoulder = r.weaponShoulder + shift;
  r.shieldShoulder = r.shieldShoulder + shift;
  if (pose != MonsterPose::Attack) {
    r.weaponHand = r.weaponHand + shift;
    r.shieldHand = r.shieldHand + shift;
  }
  // Every joint to the figures' size; the weapon's direction stays.
  for (Pt* joint : {&r.head, &r.weaponShoulder, &r.weaponHand, &r.shieldShoulder, &r.shieldHand, &r.weaponHip,
                    &r.weaponFoot, &r.shieldHip, &r.shieldFoot}) {
    *joint = u(*joint);
  }
  return r;
}

// In a profile the weapon (right) side is the near one.
template <typename Side, typename Torso>
void figure(const Rig& r, Side&& side, Torso&& torso) {
  // In profile the far (shield) side is drawn before the torso and the near side after it. From
  // the front or back both sides go over the torso, and the shield side over the weapon side where
  // they meet.
  if (r.view == View::Side) side(false);
  torso();
  if (r.view == View::Side) {
    side(true);
  } else {
    side(true);
    side(false);
  }
}

// Eyes two pixels tall, to be seen on a head of the figures' size.
void face(PixelCanvas& c, const Rig& r, int eyeInk) {
  // Each eye is a one-pixel dot plus the pixel below it, in pixels rather than units, so it stays
  // two pixels tall at any figure size.
  const auto eye = [&](Pt at) {
    dot(c, at, eyeInk);
    dot(c, at + Pt{0, 1}, eyeInk);
  };
  // The back view gets no eyes.
  if (r.view == View::Front) {
    eye(r.head + u(-2.5, 0));
    eye(r.head + u(2, 0));
  } else if (r.view == View::Side) {
    eye(r.head + u(3, 0));
  }
}

void sword(PixelCanvas& c, Pt hand, Pt dir) {
  // The grip runs from 2 units behind the hand to 2 units ahead of it along dir. The guard crosses
  // it through the hand along dir rotated a quarter turn, 3 units each way.
  limb(c, hand - dir * u(2.0), hand + dir * u(2.0), u(0.9), ink::kLeather, 3.0);
  limb(c, hand + Pt{-dir.y, dir.x} * u(3.0), hand - Pt{-dir.y, dir.x} * u(3.0), u(0.7), ink::kSteel, 3.0);  // guard
  // The blade runs from the end of the grip to 15 units out.
  spike(c, hand + dir * u(2.0), hand + dir * u(15.0), u(1.4), ink::kSteel, 3.4);
}

void drawSkeleton(PixelCanvas& c, const Rig& r, MonsterPose pose) {
  // Matches the profile rig, whose shoulders and hips sit within 0.5 of x = 0.
  const double cx = r.view == View::Side ? 0.5 : 0.0;
  const auto side = [&](bool weaponSide) {
    const Pt hip = weaponSide ? r.weaponHip : r.shieldHip;
    const Pt foot = weaponSide ? r.weaponFoot : r.shieldFoot;
    const Pt shoulder = weaponSide ? r.weaponShoulder : r.shieldShoulder;
    const Pt hand = weaponSide ? r.weaponHand : r.shieldHand;
    // Only the far limbs in profile are drawn darker.
    const double bright = r.view == View::Side && !weaponSide ? 3.0 : 4.6;
    // The shin stops one unit above the foot, where the foot oval sits. In profile the foot is
    // pushed one unit forward.
    limb(c, hip, foot + u(0, -1), u(1.2), ink::kBone, bright);
    blob(c, foot + u(r.view == View::Side ? 1.0 : 0.0, 0), u(2.0), u(1.0), ink::kBone, bright);
    limb(c, shoulder, hand, u(1.1), ink::kBone, bright);
    blob(c, hand, u(1.4), u(1.4), ink::kBone, bright + 0.5);
  };
  figure(r, side, [&] {
    limb(c, u(cx, -21), u(cx, -36), u(1.1), ink::kBone, 4.0);  // spine
    for (double y : {-34.0, -31.0, -28.0}) {
      // Three ribs. From the front they widen downward: half widths 5.5, 5.8 and 6.1 at y -34, -31
      // and -28. In profile each is 3.
      const double half = r.view == View::Side ? 3.0 : 5.5 + (y + 34) * 0.1;
      limb(c, u(cx - half, y), u(cx + half, y), u(0.8), ink::kBone, 4.8);
    }
    // The collarbone joins the two shoulders, so it follows the bob.
    limb(c, r.weaponShoulder, r.shieldShoulder, u(1.0), ink::kBone, 4.4);
    blob(c, u(cx, -21), u(4.0), u(2.0), ink::kBone, 4.4);                     // pelvis
    // The rag hangs from the pelvis in the look's own ramp, which is the only part that tells the
    // palettes apart.
    trapezoid(c, u(cx), u(-21), u(-14), u(4.5), u(5.5), ink::kOwn, 3.6);  // the rag
    limb(c, r.head + u(0, 5), r.head + u(0, 9), u(1.0), ink::kBone, 4.0);
    blob(c, r.head, u(5.5), u(6.0), ink::kBone, 4.8);
    if (r.view == View::Front) {
      for (double x : {-2.5, 2.5}) blob(c, r.head + u(x, 0), u(1.5), u(1.6), ink::kPupil, 0.0);
      dot(c, r.head + u(-2.5, 0), ink::kGlow);
      dot(c, r.head + u(2.5, 0), ink::kGlow);
      limb(c, r.head + u(-2, 4), r.head + u(2, 4), u(0.6), ink::kPupil, 0.0);  // teeth line
    } else if (r.view == View::Side) {
      blob(c, r.head + u(2.5, 0), u(1.4), u(1.6), ink::kPupil, 0.0);
      dot(c, r.head + u(2.5, 0), ink::kGlow);
    }
  });
  // The sword is drawn after the body so it lies in front. From behind it is drawn only when
  // attacking.
  if (pose == MonsterPose::Attack || r.view != View::Back) sword(c, r.weaponHand, r.weaponDir);
  c.outline(ink::kOutline);
}

void drawMerchant(PixelCanvas& c, const Rig& r, MonsterPose pose) {
  const double cx = r.view == View::Side ? 0.5 : 0.0;
  // In profile the belly and belt stand 2.5 units forward of the body line.
  const double belly = r.view == View::Side ? 2.5 : 0.0;
  const auto side = [&](bool weaponSide) {
    const Pt shoulder = weaponSide ? r.weaponShoulder : r.shieldShoulder;
    const Pt hand = weaponSide ? r.weaponHand : r.shieldHand;
    const double bright = r.view == View::Side && !weaponSide ? 2.6 : 4.0;
    limb(c, shoulder, hand, u(2.3), ink::kOwn, bright);
    blob(c, hand, u(1.7), u(1.7), ink::kSkin, bright + 0.5);
  };
  figure(r, side, [&] {
    // Feet are drawn before the robe so that its hem covers them.
    for (const Pt& foot : {r.weaponFoot, r.shieldFoot}) blob(c, foot, u(2.6), u(1.4), ink::kLeather, 2.5);
    // The robe starts one unit above the shoulders and ends 1.5 above the ground, widening from 6
    // to 9.5 units.
    trapezoid(c, u(cx), r.weaponShoulder.y - u(1), u(-1.5), u(6.0), u(9.5), ink::kOwn, 3.8);  // the robe
    blob(c, u(cx + belly, -25), u(7.0), u(6.0), ink::kOwn, 4.0);
    limb(c, u(cx - 7 + belly, -25), u(cx + 7 + belly, -25), u(1.2), ink::kLeather, 3.0);  // belt
    dot(c, u(cx + belly + (r.view == View::Back ? 0.0 : 1.0), -25), ink::kGold);
    limb(c, r.head + u(0, 5), r.head + u(0, 8), u(2.0), ink::kSkin, 3.2);
    blob(c, r.head, u(5.5), u(6.0), ink::kSkin, 4.6);
    if (r.view != View::Back) {
      // A round beard below the eyes.
      blob(c, r.head + u(r.view == View::Side ? 2.0 : 0.0, 4), u(r.view == View::Side ? 3.0 : 4.5), u(3.0), ink::kHair,
           3.0);
    }
    face(c, r, ink::kPupil);
    // The hat: a brim and a crown.
    limb(c, r.head + u(-8, -4), r.head + u(8, -4), u(1.3), ink::kLeather, 3.4);
    blob(c, r.head + u(0, -7), u(5.0), u(3.5), ink::kLeather, 4.0);
    limb(c, r.head + u(-5, -5), r.head + u(5, -5), u(0.7), ink::kOwn, 5.0);  // hat band
  });
  if (pose == MonsterPose::Attack) {
    // A swing of the walking stick.
    limb(c, r.weaponHand - r.weaponDir * u(3.0), r.weaponHand + r.weaponDir * u(16.0), u(0.9), ink::kWood, 4.0);
  } else if (r.view != View::Back) {
    // Otherwise the stick runs from 3 units above the hand down to one unit above the ground, one
    // unit forward of the hand.
    limb(c, r.weaponHand + u(0, -3), {r.weaponHand.x + u(1), u(-1)}, u(0.9), ink::kWood, 4.0);
  }
  c.outline(ink::kOutline);
}

void drawGuard(PixelCanvas& c, const Rig& r, MonsterPose pose) {
  const double cx = r.view == View::Side ? 0.5 : 0.0;
  const auto side = [&](bool weaponSide) {
    const Pt hip = weaponSide ? r.weaponHip : r.shieldHip;
    const Pt foot = weaponSide ? r.weaponFoot : r.shieldFoot;
    const Pt shoulder = weaponSide ? r.weaponShoulder : r.shieldShoulder;
    const Pt hand = weaponSide ? r.weaponHand : r.shieldHand;
    const double bright = r.view == View::Side && !weaponSide ? 2.4 : 3.8;
    limb(c, hip, foot + u(0, -1.5), u(2.2), ink::kLeather, bright);
    blob(c, foot + u(r.view == View::Side ? 1.0 : 0.0, 0), u(2.6), u(1.5), ink::kLeather, bright - 1.5);
    limb(c, shoulder, hand, u(2.0), ink::kSteel, bright + 0.5);
    blob(c, hand, u(1.6), u(1.6), ink::kSkin, bright + 0.5);
  };
  figure(r, side, [&] {
    // The mail is drawn first and the tabard over it; the tabard is narrower at the top in
    // profile, where the chest is seen edge-on.
    trapezoid(c, u(cx), u(-37), u(-17), u(7.5), u(6.0), ink::kSteel, 4.0);                             // mail
    trapezoid(c, u(cx), u(-35), u(-13), u(r.view == View::Side ? 2.5 : 4.5), u(5.0), ink::kOwn, 3.6);  // tabard
    limb(c, u(cx - 6.5, -21), u(cx + 6.5, -21), u(1.1), ink::kLeather, 3.0);                           // belt
    limb(c, r.head + u(0, 5), r.head + u(0, 8), u(2.0), ink::kSkin, 3.2);
    blob(c, r.head, u(5.5), u(6.0), ink::kSkin, 4.6);
    face(c, r, ink::kPupil);
    // The helmet is drawn after the face and centred 3.6 units above the head, so it covers the
    // scalp but leaves the eyes.
    blob(c, r.head + u(0, -3.6), u(6.2), u(3.4), ink::kSteel, 5.0);  // helmet, its rim above the eyes
    if (r.view != View::Back) {
      const double noseX = r.view == View::Side ? 4.0 : 0.0;
      // A nose guard runs down the middle of the face, or at the front edge in profile.
      limb(c, r.head + u(noseX, -2), r.head + u(noseX, 2), u(0.7), ink::kSteel, 5.5);
    }
    dot(c, r.head + u(0, -6), ink::kGold);
  });
  // The spear, upright when carried and along the arm's thrust otherwise.
  const Pt dir = pose == MonsterPose::Attack ? r.weaponDir : Pt{0, -1};
  // The shaft reaches 10 units behind the hand and 22 ahead, and the point another 6. When carried
  // upright, this puts the tip near the top of the canvas.
  const Pt butt = r.weaponHand - dir * u(10.0);
  const Pt head = r.weaponHand + dir * u(22.0);
  limb(c, butt, head, u(0.8), ink::kWood, 4.2);
  spike(c, head, head + dir * u(6.0), u(1.8), ink::kSteel, 4.8);
  c.outline(ink::kOutline);
}

// --- the pony ---------------------------------------------------------------------------

// The pony carries the demo's characters: it is drawn at their size, in
// units as the figures above are, its saddle about 41 pixels up.
void drawPony(PixelCanvas& c, View view, MonsterPose pose, int frame) {
  static constexpr double kSwing[] = {0, 3, 0, -3};
  const double swing = pose == MonsterPose::Walk ? kSwing[frame] : 0.0;
  // Frames 1 and 3 raise the body by one unit, at the height of the stride.
  const double bob = pose == MonsterPose::Walk && (frame == 1 || frame == 3) ? -1.0 : 0.0;
  // The hip is given in figure units. The hoof lands at ground level less the lift, offset by
  // footDx, and is always dark leather.
  const auto leg = [&](Pt hip, double footDx, double lifted, double bright) {
    const Pt hoof = u(hip.x + footDx, -1.5 - lifted);
    limb(c, u(hip.x, hip.y), hoof, u(2.0), ink::kOwn, bright);
    blob(c, hoof + u(0, 0.5), u(2.2), u(1.2), ink::kLeather, 1.5);
  };
  if (view == View::Side) {
    // Far legs are darker and never lift. Near legs lift by half their forward swing, and the two
    // near legs swing opposite each other.
    leg({-10, -18 + bob}, -swing, 0, 2.0);  // far legs
    leg({9, -18 + bob}, swing, 0, 2.0);
    limb(c, u(-14, -25 + bob), u(-20, -12), u(2.2), ink::kMane, 2.5);  // tail
    blob(c, u(0, -22 + bob), u(15.5), u(7.0), ink::kOwn, 3.6);
    leg({-8, -18 + bob}, swing, std::max(swing, 0.0) * 0.5, 3.8);  // near legs
    leg({11, -18 + bob}, -swing, std::max(-swing, 0.0) * 0.5, 3.8);
    limb(c, u(11, -25 + bob), u(16, -34 + bob), u(3.8), ink::kOwn, 3.8);  // neck
    limb(c, u(9.5, -28 + bob), u(14, -38 + bob), u(1.4), ink::kMane, 2.5);
    const Pt head = u(19, -36 + bob);
    spike(c, head + u(-2.5, -2), head + u(-3, -8), u(1.6), ink::kOwn, 3.0);  // ear
    blob(c, head, u(4.8), u(3.6), ink::kOwn, 4.0);
    limb(c, head + u(1, 0.5), head + u(6, 2.5), u(2.3), ink::kOwn, 3.0);  // muzzle
    dot(c, head + u(0.5, -1), ink::kPupil);
    blob(c, u(-1, -29 + bob), u(6.5), u(2.6), ink::kLeather, 3.6);  // saddle
    limb(c, u(0, -27 + bob), u(0, -19 + bob), u(0.6), ink::kLeather, 2.0);
    // A fixed shade within the steel ramp, one place from its top.
    dot(c, u(0, -18 + bob), ink::kSteel + 6);  // stirrup
  } else if (view == View::Front) {
    // Far legs first, then the chest and saddle flaps, then the near legs. The far and near legs
    // on the same side lift on opposite frames.
    for (double s : {-1.0, 1.0}) leg({s * 5.5, -14 + bob}, 0, std::max(-s * swing, 0.0) * 0.4, 2.0);
    blob(c, u(0, -21 + bob), u(8.5), u(8.5), ink::kOwn, 3.6);                                         // chest
    for (double s : {-1.0, 1.0}) blob(c, u(s * 8.5, -24 + bob), u(2.0), u(3.5), ink::kLeather, 3.0);  // saddle flaps
    for (double s : {-1.0, 1.0}) leg({s * 4, -14 + bob}, 0, std::max(s * swing, 0.0) * 0.5, 3.8);
    const Pt head = u(0, -29 + bob);
    for (double s : {-1.0, 1.0}) spike(c, head + u(s * 2.5, -5), head + u(s * 3.5, -10), u(1.6), ink::kOwn, 3.2);
    blob(c, head, u(4.2), u(6.5), ink::kOwn, 4.0);
    limb(c, head + u(0, -7), head + u(0, -3), u(1.3), ink::kMane, 2.5);  // forelock
    blob(c, head + u(0, 5), u(3.2), u(2.6), ink::kOwn, 2.4);            // muzzle
    dot(c, head + u(-2.5, -1.5), ink::kPupil);
    dot(c, head + u(2, -1.5), ink::kPupil);
  } else {
    // From behind, the head is drawn first so the rump covers it, and the tail is drawn last,
    // swaying with 0.3 of the swing.
    const Pt head = u(0, -33 + bob);
    for (double s : {-1.0, 1.0}) spike(c, head + u(s * 2.5, -3), head + u(s * 3.5, -8), u(1.6), ink::kOwn, 3.0);
    blob(c, head, u(3.8), u(4.5), ink::kOwn, 3.2);
    for (double s : {-1.0, 1.0}) leg({s * 4, -14 + bob}, 0, std::max(-s * swing, 0.0) * 0.4, 2.0);
    blob(c, u(0, -21 + bob), u(9.5), u(8.0), ink::kOwn, 3.6);  // rump
    for (double s : {-1.0, 1.0}) leg({s * 5.5, -15 + bob}, 0, std::max(s * swing, 0.0) * 0.5, 3.6);
    blob(c, u(0, -29 + bob), u(6.5), u(2.2), ink::kLeather, 3.6);            // the saddle's back
    limb(c, u(0, -25 + bob), u(swing * 0.3, -10), u(2.3), ink::kMane, 2.8);  // tail
  }
  c.outline(ink::kOutline);
}

}  // namespace

std::optional<EpfFrameSpec> monsterPicture(MonsterLook look, MonsterPose pose, int facing, int frame) {
  // Frames are checked against lookFrames, so the signpost rejects any frame of a walk or attack
  // pose.
  if (facing < 0 || facing > 3 || frame < 0 || frame >= lookFrames(look, pose)) return std::nullopt;
  // The signpost shows the same face whichever way it is said to look.
  if (look == MonsterLook::Signpost) return signpostPicture();
  const View view = viewOf(facing);
  PixelCanvas c = pictureCanvas();
  switch (look) {
    case MonsterLook::Slime:
      drawSlime(c, view, pose, frame);
      break;
    case MonsterLook::Wolf:
      drawWolf(c, view, pose, frame);
      break;
    case MonsterLook::Skeleton:
      drawSkeleton(c, rig(view, pose, frame), pose);
      break;
    case MonsterLook::Merchant:
      drawMerchant(c, rig(view, pose, frame), pose);
      break;
    case MonsterLook::Guard:
      drawGuard(c, rig(view, pose, frame), pose);
      break;
    case MonsterLook::Signpost:  // returned above
      break;
  }
  // Only facing 3 is mirrored; facing 1 shares the Side view unmirrored.
  return trimmedPicture(facing == 3 ? mirrored(c) : c);
}

std::optional<EpfFrameSpec> deathPicture(MonsterLook look, int frame) {
  // Only looks that diesOnScreen accepts get death frames. The default case below therefore draws
  // the skeleton.
  if (!diesOnScreen(look) || frame < 0 || frame >= kDeathFrames) return std::nullopt;
  // Every death starts from the front view's first standing frame, whatever way the monster faced.
  PixelCanvas standing = pictureCanvas();
  const View front = View::Front;
  switch (look) {
    case MonsterLook::Slime:
      drawSlime(standing, front, MonsterPose::Stand, 0);
      break;
    case MonsterLook::Wolf:
      drawWolf(standing, front, MonsterPose::Stand, 0);
      break;
    default:
      drawSkeleton(standing, rig(front, MonsterPose::Stand, 0), MonsterPose::Stand);
      break;
  }
  // The body sinks onto its feet, spreads a little and thins out: each
  // frame is lower and wider, and an ordered dither leaves fewer of its
  // pixels, so the last frame is a faint heap on the ground.
  const double t = static_cast<double>(frame) / kDeathFrames;
  // t runs from 0 to (n-1)/n for n death frames. The n/(n-1) factor makes the last frame's height
  // exactly 0.2 of standing, while the first frame keeps full height.
  const double squash = 1.0 - 0.8 * t * (kDeathFrames / (kDeathFrames - 1.0));
  // Width grows to 1 + 0.5(n-1)/n, and the share of pixels kept falls from 1 to 1/n.
  const double spread = 1.0 + 0.5 * t;
  const double kept = 1.0 - t;
  PixelCanvas out = pictureCanvas();
  // Each output pixel samples the standing picture at its coordinates divided by spread and
  // squash. Since the ground is y = 0, the body sinks toward the feet and widens about the centre
  // line.
  out.paint(kCanvasLeft, kCanvasTop, kCanvasRight, kCanvasBottom, [&](int x, int y) {
    const int sx = static_cast<int>(std::floor((x + 0.5) / spread));
    const int sy = static_cast<int>(std::floor((y + 0.5) / squash));
    // Pixels with no source colour, and those the dither drops for this frame's kept share, stay
    // empty.
    if (!standing.drawn(sx, sy) || dither(kept, x, y) < 1) return -1;
    return static_cast<int>(standing.at(sx, sy));
  });
  return trimmedPicture(out);
}

std::optional<EpfFrameSpec> mountPicture(MonsterPose pose, int facing, int frame) {
  // The mount has no attack. It has one standing frame and kMonsterWalkFrames walking frames, and
  // returns nothing past the last, which demoMonsterData relies on to end its loop.
  if (pose == MonsterPose::Attack || facing < 0 || facing > 3 || frame < 0) return std::nullopt;
  if (frame >= (pose == MonsterPose::Walk ? kMonsterWalkFrames : 1)) return std::nullopt;
  PixelCanvas c = pictureCanvas();
  drawPony(c, viewOf(facing), pose, frame);
  return trimmedPicture(facing == 3 ? mirrored(c) : c);
}

}  // namespace tavrin::test::demo
