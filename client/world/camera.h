// The view onto the map: the top-left corner of the game view in world
// pixels, kept inside the map, and a decaying screen shake that offsets
// everything drawn in the world pass.
//
// A world point (wx, wy) is drawn at (wx + shakeOffsetX() - x(),
// wy + shakeOffsetY() - y()) inside the game view.
#pragma once

namespace tavrin {

class Camera {
 public:
  // Position 0, 0; no world yet; no shake.
  Camera(int viewWidth, int viewHeight);

  // Every position setter clamps afterwards, so that
  // 0 <= x <= max(0, worldWidth - viewWidth) and likewise for y: a map
  // smaller than the view is shown from its top-left corner.
  void centerOn(int px, int py);
  void setWorldSize(int width, int height);
  void moveBy(int dx, int dy);
  void setPosition(int x, int y);

  // Starts a shake at once, replacing any running one. The amplitude is
  // kept within 1..32 pixels, the duration within 0.05..3 seconds.
  void startShake(double amplitude, double duration);
  // Advances the shake by dt seconds and recomputes the offsets.
  void updateShake(double dt);
  // Ends a running shake at once: no offset, no margin.
  void stopShake();
  // How many extra cells to draw on every side while shaking, so that no
  // gap shows at the view's edges: ceil(ceil(amplitude) / tileSize), or 0
  // when no shake runs or tileSize is not positive.
  int shakeMarginTiles(int tileSize) const;

  int x() const { return x_; }
  int y() const { return y_; }
  int viewWidth() const { return viewWidth_; }
  int viewHeight() const { return viewHeight_; }
  int worldWidth() const { return worldWidth_; }
  int worldHeight() const { return worldHeight_; }
  int shakeOffsetX() const { return shakeOffsetX_; }
  int shakeOffsetY() const { return shakeOffsetY_; }
  double shakeAmplitude() const { return shakeAmplitude_; }
  double shakeDuration() const { return shakeDuration_; }
  double shakeRemaining() const { return shakeRemaining_; }

 private:
  void clamp();

  int x_ = 0;
  int y_ = 0;
  int viewWidth_ = 0;
  int viewHeight_ = 0;
  int worldWidth_ = 0;
  int worldHeight_ = 0;
  int shakeOffsetX_ = 0;
  int shakeOffsetY_ = 0;
  double shakeAmplitude_ = 0.0;
  double shakeDuration_ = 0.0;
  double shakeRemaining_ = 0.0;
};

// --- Per-frame camera steps of the game update ------------------------------

// The session's latest screen shake request.
struct ShakeRequest {
  int counter = 0;    // bumped by the session on every request
  int amplitude = 0;  // pixels; below 1 means the default of 6
  int millis = 0;     // duration; below 1 means the default of 0.4 s
};

// The screen shake step of the game update: when the request's counter
// differs from `counterSeen`, take it and, if the "Screen shake" option is
// on, start the shake; then advance the shake by dt whether or not one was
// started.
void updateScreenShake(Camera& camera, const ShakeRequest& request, int& counterSeen,
                       bool screenShakeOption, double dt);

// Ctrl + arrows: pans the camera by (keyX, keyY) * (int)(dt * 400) pixels
// (keys are -1, 0 or +1 per axis) and detaches it from the player. Does
// nothing when both keys are 0.
void panCamera(Camera& camera, int keyX, int keyY, double dt, bool& detached);

// Follows the player, whose world pixel position (the centre of the cell)
// is (px, py); `playerMoved` tells whether it changed since the previous
// frame. An attached camera is centred on the player every frame unless
// Ctrl is held. A detached camera moves only when the player moved, and
// then only as far as needed to keep the player at least 48 pixels from the
// left, right and bottom edges and 96 pixels from the top edge.
void followPlayer(Camera& camera, bool detached, bool ctrlHeld, int px, int py, bool playerMoved);

}  // namespace tavrin
