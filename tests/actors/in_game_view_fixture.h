// The started client in game on an empty 40 x 30 map whose ground draws
// nothing, the camera at the top-left, the minimap panel and shadows off and
// the own character on the far corner cell (39, 29), out of the view: what
// the drawing tests of players, monsters and riders put their actors on.
#pragma once

#include <memory>

#include "client/net/game_session.h"
#include "client/world/camera.h"
#include "client/world/map_data_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "tests/support/world/app_fixture.h"

namespace tavrin::test {

class InGameViewTest : public StartedAppTest {
 protected:
  void SetUp() override {
    StartedAppTest::SetUp();
    app->screenState = core::kScreenInGame;
    app->mapData->mapFile = std::make_unique<MapFile>(MapFile::createEmpty(40, 30));
    app->camera->setWorldSize(40 * 48, 30 * 48);
    app->camera->setPosition(0, 0);
    app->session->connected = true;
    app->minimap->minimapOpen = false;
    app->options[core::kOptionShadow] = false;
    app->buildMapScene();
    app->movement->playerPixelX = 39 * 48 + 24;
    app->movement->playerPixelY = 29 * 48 + 24;
  }
};

}  // namespace tavrin::test
