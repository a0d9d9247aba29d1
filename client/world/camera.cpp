#include "client/world/camera.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace tavrin {

namespace {

// Positions are computed in 64 bits and brought back into int range, so
// that no sum of two ints can overflow.
int toInt(long long v) {
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Horizontal and vertical shake frequencies (Hz) and the vertical phase.
constexpr double kShakeHzX = 17.0;
constexpr double kShakeHzY = 13.0;
constexpr double kShakePhaseY = 1.0;

constexpr int kPanPixelsPerSecond = 400;

}  // namespace

Camera::Camera(int viewWidth, int viewHeight) : viewWidth_(viewWidth), viewHeight_(viewHeight) {}

void Camera::clamp() {
  const long long maxX = std::max<long long>(0, static_cast<long long>(worldWidth_) - viewWidth_);
  const long long maxY = std::max<long long>(0, static_cast<long long>(worldHeight_) - viewHeight_);
  if (x_ > maxX) x_ = toInt(maxX);
  if (x_ < 0) x_ = 0;
  if (y_ > maxY) y_ = toInt(maxY);
  if (y_ < 0) y_ = 0;
}

void Camera::centerOn(int px, int py) {
  x_ = toInt(static_cast<long long>(px) - viewWidth_ / 2);
  y_ = toInt(static_cast<long long>(py) - viewHeight_ / 2);
  clamp();
}

void Camera::setWorldSize(int width, int height) {
  worldWidth_ = width;
  worldHeight_ = height;
  clamp();
}

void Camera::moveBy(int dx, int dy) {
  x_ = toInt(static_cast<long long>(x_) + dx);
  y_ = toInt(static_cast<long long>(y_) + dy);
  clamp();
}

void Camera::setPosition(int x, int y) {
  x_ = x;
  y_ = y;
  clamp();
}

void Camera::startShake(double amplitude, double duration) {
  // Written so that a NaN falls to the lower bound.
  shakeAmplitude_ = amplitude >= 1.0 ? std::min(amplitude, 32.0) : 1.0;
  shakeDuration_ = duration >= 0.05 ? std::min(duration, 3.0) : 0.05;
  shakeRemaining_ = shakeDuration_;
}

void Camera::updateShake(double dt) {
  if (shakeRemaining_ <= 0.0) {
    shakeOffsetX_ = 0;
    shakeOffsetY_ = 0;
    return;
  }
  shakeRemaining_ -= dt;
  if (!(shakeRemaining_ > 0.0)) {
    shakeRemaining_ = 0.0;
    shakeOffsetX_ = 0;
    shakeOffsetY_ = 0;
    return;
  }
  const double elapsed = shakeDuration_ - shakeRemaining_;
  const double strength = shakeAmplitude_ * shakeRemaining_ / shakeDuration_;
  const double twoPi = 2.0 * std::numbers::pi;
  shakeOffsetX_ = static_cast<int>(std::lround(std::sin(twoPi * elapsed * kShakeHzX) * strength));
  shakeOffsetY_ = static_cast<int>(
      std::lround(std::sin(twoPi * elapsed * kShakeHzY + kShakePhaseY) * strength));
}

void Camera::stopShake() {
  shakeRemaining_ = 0.0;
  shakeOffsetX_ = 0;
  shakeOffsetY_ = 0;
}

int Camera::shakeMarginTiles(int tileSize) const {
  if (shakeRemaining_ <= 0.0 || tileSize <= 0) return 0;
  const int amplitude = static_cast<int>(std::ceil(shakeAmplitude_));
  return (amplitude + tileSize - 1) / tileSize;
}

void updateScreenShake(Camera& camera, const ShakeRequest& request, int& counterSeen,
                       bool screenShakeOption, double dt) {
  if (request.counter != counterSeen) {
    counterSeen = request.counter;
    if (screenShakeOption) {
      const double amplitude = request.amplitude < 1 ? 6.0 : request.amplitude;
      const double duration = request.millis < 1 ? 0.4 : request.millis / 1000.0;
      camera.startShake(amplitude, duration);
    }
  }
  camera.updateShake(dt);
}

void panCamera(Camera& camera, int keyX, int keyY, double dt, bool& detached) {
  if (keyX == 0 && keyY == 0) return;
  // A frame time is a fraction of a second; the bound only keeps the
  // conversion defined for absurd values.
  const double pixels = std::clamp(dt * kPanPixelsPerSecond, -1.0e6, 1.0e6);
  const int step = static_cast<int>(pixels);
  camera.moveBy(keyX * step, keyY * step);
  detached = true;
}

void followPlayer(Camera& camera, bool detached, bool ctrlHeld, int px, int py, bool playerMoved) {
  if (!detached) {
    if (!ctrlHeld) camera.centerOn(px, py);
    return;
  }
  if (!playerMoved) return;

  // Dead zone: the player stays at least one cell from the left, right and
  // bottom edges and two cells from the top edge (room for the sprite).
  const int viewW = camera.viewWidth();
  const int viewH = camera.viewHeight();
  long long x = camera.x();
  long long y = camera.y();
  bool changed = false;

  if (viewW >= 1) {
    long long nx = x;
    if (viewW < 96) {
      nx = static_cast<long long>(px) - viewW / 2;
    } else if (px - x <= 47) {
      nx = static_cast<long long>(px) - 48;
    } else if (px - x > viewW - 48) {
      nx = static_cast<long long>(px) + 48 - viewW;
    }
    if (nx != x) {
      x = nx;
      changed = true;
    }
  }
  if (viewH >= 1) {
    long long ny = y;
    if (viewH < 144) {
      ny = static_cast<long long>(py) - viewH / 2;
    } else if (py - y <= 95) {
      ny = static_cast<long long>(py) - 96;
    } else if (py - y > viewH - 48) {
      ny = static_cast<long long>(py) + 48 - viewH;
    }
    if (ny != y) {
      y = ny;
      changed = true;
    }
  }
  if (changed) camera.setPosition(toInt(x), toInt(y));
}

}  // namespace tavrin
