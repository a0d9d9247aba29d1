// The per-frame state step.
#include "client/shell/application.h"
#include "config/build_settings.h"

namespace tavrin::core {

void Application::update(double dt) {
  animationClock += dt;
  pathClock += dt;
  clock += dt;

  if (leaving) {
    leaveTimer += dt;
    if (leaveTimer >= 2.0) running = false;
    return;
  }

  cursorClock += dt;

  if (screenState == kScreenSplash) return;
  if (screenState == kScreenLogin || screenState == kScreenLoggingIn) {
    caretBlinkTimer += dt;
    if (caretBlinkTimer >= 0.5) {
      caretBlinkTimer = 0.0;
      caretVisible = !caretVisible;
    }
    return;
  }

  // In game.
  lightClock += dt;
  updateSettingsAutosave(dt);
  uiClock += dt;
  if (uiClock > 1000.0) uiClock -= 1000.0;
}

void Application::updateSettingsAutosave(double dt) {
  saveUiOptions();
  if (!settings.dirty()) {
    settingsSaveTimer = 0.0;
    return;
  }
  settingsSaveTimer += dt;
  if (settingsSaveTimer >= 1.5) {
    settingsSaveTimer = 0.0;
    settings.save(config::kSettingsPath, config::kFileMaskByte);
  }
}

}  // namespace tavrin::core
