/*
 * Builds and runs the client. The constructor makes every feature record, then startUp goes
 * through numbered steps that a hook can fail. These bring up SDL, ask the login server for its
 * identity, and open the asset pack and the image, font and audio libraries. They then make the
 * window, renderer, texture cache, camera, session and tile sets, and load fonts, cursors, music,
 * sounds and settings. A throw from any step reaches the constructor, which undoes what started
 * before passing the exception on. run then drives one frame per pass.
 */
#include "client/shell/application.h"
#include "client/actors/actors_state.h"
#include "client/actors/paperdoll_state.h"
#include "client/actors/ridings_state.h"
#include "client/assets/asset_pack.h"
#include "client/assets/tile_set.h"
#include "client/assets/tile_tables.h"
#include "client/assets/ui_archive_set.h"
#include "client/audio/music_player.h"
#include "client/audio/sound_effects_state.h"
#include "client/hud/chat_state.h"
#include "client/hud/effects_list_state.h"
#include "client/hud/group_tab_state.h"
#include "client/hud/hud_state.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/inventory_tab_state.h"
#include "client/hud/login_dialogs.h"
#include "client/hud/login_screens_state.h"
#include "client/hud/macros.h"
#include "client/hud/options_tab_state.h"
#include "client/hud/side_panel_state.h"
#include "client/hud/spells_tab_state.h"
#include "client/hud/targeting_state.h"
#include "client/hud/text_edit_state.h"
#include "client/hud/user_look.h"
#include "client/net/game_session.h"
#include "client/render/font.h"
#include "client/render/item_graphics_state.h"
#include "client/render/renderer.h"
#include "client/render/scrollbar_art_state.h"
#include "client/render/texture_cache.h"
#include "client/render/window.h"
#include "client/shell/cursor_state.h"
#include "client/shell/frame_timer.h"
#include "client/shell/item_metadata_state.h"
#include "client/shell/memory_overlay_state.h"
#include "client/shell/settings_store.h"
#include "client/shell/timed_requests_state.h"
#include "client/windows/board_windows.h"
#include "client/windows/confirmations.h"
#include "client/windows/confirmations_state.h"
#include "client/windows/link_dialog.h"
#include "client/windows/notice_box.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/npc_window_art.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/windows/window_art_state.h"
#include "client/world/camera.h"
#include "client/world/combat_feedback_state.h"
#include "client/world/cutscene_player.h"
#include "client/world/lighting_state.h"
#include "client/world/map_data_state.h"
#include "client/world/map_scene_state.h"
#include "client/world/minimap_state.h"
#include "client/world/movement_state.h"
#include "client/world/world_effects_state.h"
#include "client/world/world_map.h"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "client/assets/dat_archive.h"
#include "client/assets/pack_loaders.h"
#include "client/net/login_exchanges.h"
#include "client/shell/display_loss.h"
#include "config/build_settings.h"

namespace tavrin::core {
namespace {

// Folder of the tile tables and the tile archive read at step 16.
constexpr const char* kDataFolder = "assets/data";

}  // namespace

Application::Application(StartupHooks hooks) {
  // Every feature's record exists for the whole life of the object.
  assets = std::make_unique<AssetPack>();
  worldEffects = std::make_unique<WorldEffectsState>();
  mapData = std::make_unique<MapDataState>();
  cursors = std::make_unique<CursorState>();
  loginScreens = std::make_unique<LoginScreensState>();
  soundEffects = std::make_unique<SoundEffectsState>();
  settings = std::make_unique<SettingsStore>();
  minimap = std::make_unique<MinimapState>();
  movement = std::make_unique<MovementState>();
  confirmations = std::make_unique<ConfirmationsState>();
  chat = std::make_unique<ChatState>();
  frameTimer = std::make_unique<FrameTimer>();
  timedRequests = std::make_unique<TimedRequestsState>();
  lighting = std::make_unique<LightingState>();
  memoryOverlay = std::make_unique<MemoryOverlayState>();
  metadataCache = std::make_unique<ItemMetadataState>();
  itemGraphics = std::make_unique<ItemGraphicsState>();
  scrollbarArt = std::make_unique<ScrollbarArtState>();
  mapScene = std::make_unique<MapSceneState>();
  textEdit = std::make_unique<TextEditState>();
  throwConfirm = std::make_unique<ThrowConfirmState>();
  noticeBox = std::make_unique<NoticeBoxState>();
  linkDialog = std::make_unique<LinkDialogState>();
  windowArt = std::make_unique<WindowArtState>();
  paperdolls = std::make_unique<PaperdollState>();
  actors = std::make_unique<ActorsState>();
  ridings = std::make_unique<RidingsState>();
  targeting = std::make_unique<TargetingState>();
  hud = std::make_unique<HudState>();
  spellsTab = std::make_unique<SpellsTabState>();
  effectsList = std::make_unique<EffectsListState>();
  groupTab = std::make_unique<GroupTabState>();
  sidePanel = std::make_unique<SidePanelState>();
  optionsTab = std::make_unique<OptionsTabState>();
  inventoryTab = std::make_unique<InventoryTabState>();
  itemInfo = std::make_unique<ItemInfoState>();
  combat = std::make_unique<CombatFeedbackState>();
  worldMap = std::make_unique<WorldMapState>();
  cutscenePlayer = std::make_unique<CutscenePlayer>();
  music = std::make_unique<MusicState>();
  npcDialog = std::make_unique<NpcDialogState>();
  shop = std::make_unique<ShopState>();
  paperPopup = std::make_unique<PaperPopupState>();
  npcArt = std::make_unique<NpcWindowArt>();
  userLook = std::make_unique<UserLookState>();
  rankingWindow = std::make_unique<RankingWindowState>();
  userListWindow = std::make_unique<UserListWindowState>();
  newCharacterScreen = std::make_unique<NewCharacterState>();
  changePasswordDialog = std::make_unique<ChangePasswordState>();
  macros = std::make_unique<MacroState>();
  boards = std::make_unique<BoardsWindowState>();
  mail = std::make_unique<MailWindowState>();
  trade = std::make_unique<TradeWindowsState>();
  // Every option starts on except see-through; step 19 of startUp sets the same again before the
  // saved options are read.
  options.fill(true);
  options[kOptionSeeThrough] = false;
  try {
    startUp(hooks);
  } catch (...) {
    shutdown();
    stopWatchingDisplayLoss();
    throw;
  }
}

// The same undoing as a failed constructor: shutdown first, then the display-loss watch, whose
// callback holds `this`, is stopped.
Application::~Application() {
  shutdown();
  stopWatchingDisplayLoss();
}

void Application::startUp(const StartupHooks& hooks) {
  // Each numbered step first lets the hook throw; without a hook the step just runs.
  const auto step = [&hooks](int n) {
    if (hooks.beforeStep) hooks.beforeStep(n);
  };

  // All SDL log categories now drop messages below critical priority, this file's own SDL_Log
  // lines among them.
  SDL_LogSetAllPriority(SDL_LOG_PRIORITY_CRITICAL);

  step(3);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("SDL_Init failed: ") + SDL_GetError());
  }
  // Each ready flag is set only after its library started, so the undoing can tell how far
  // start-up got.
  sdlReady = true;
  // A display lost from now on saves the settings and ends the program.
  watchDisplayLoss([this] { saveForExit(); });

  // Which login server to ask, and which key it must prove: the settings
  // file is read here already because the probe comes before the window.
  step(4);
  {
    // A store of its own that goes with the block; the shared `settings` store is loaded only at
    // step 24.
    SettingsStore early;
    early.load(config::kSettingsPath, config::kFileMaskByte);
    loginScreens->loginHost = early.getString(config::kLoginHostSettingKey, net::defaultServerAddress());
    loginScreens->loginPort = static_cast<std::uint16_t>(
        early.getIntInRange(config::kLoginPortSettingKey, config::kLoginServerPort, 1, 65535));
    loginScreens->serverKey = net::serverKeyFromSetting(early.getString(config::kServerKeySettingKey, ""));
  }
  {
    // A throwaway session set up like the real one of step 15, with the same key, host and timing,
    // used only for the identity question before any window exists.
    net::GameSession probe;
    probe.setServerKey(loginScreens->serverKey);
    probe.setLoginHost(loginScreens->loginHost);
    if (hooks.netTiming) probe.setTiming(*hooks.netTiming);
    // An answer of 2 ends start-up: the message box has no parent window, since none exists yet,
    // and the exception reaches the constructor's undoing.
    if (probe.probeServerIdentity(loginScreens->loginHost, loginScreens->loginPort, config::kClientVersion) == 2) {
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Kelmo", "This client cannot connect to that server.",
                               nullptr);
      throw std::runtime_error("server identity check failed");
    }
  }

  step(5);
  // A missing or unreadable pack does not stop start-up; loaders such as loadSoundChunk then read
  // from disk.
  if (assets->open("assets/tavrin.tvp")) SDL_Log("Milestone 330: %zu packed assets", assets->entryCount());

  step(6);
  // IMG_Init answers the set of loaders it started, so only the PNG bit is tested.
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    throw std::runtime_error(std::string("IMG_Init failed: ") + SDL_GetError());
  }
  imageReady = true;

  step(7);
  if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init failed: ") + SDL_GetError());
  fontsReady = true;

  step(8);
  Mix_Init(MIX_INIT_OGG);
  // 44.1 kHz, signed 16-bit little-endian samples, two channels, 2048-sample buffer.
  if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
    throw std::runtime_error(std::string("Mix_OpenAudio failed: ") + SDL_GetError());
  }
  audioReady = true;

  // Render settings are read before the window exists, from a store of their own.
  step(9);
  std::string driver;
  std::string quality;
  {
    SettingsStore early;
    early.load(config::kSettingsPath, config::kFileMaskByte);
    driver = normalizeRenderDriver(early.getString("render.driver", ""));
    quality = normalizeScaleQuality(early.getString("render.scale", ""));
  }
  // The hint has to be set before textures are made. With no saved choice it is "0" for now, and
  // step 11 replaces it with the choice for the driver the renderer actually got.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, quality.empty() ? "0" : quality.c_str());

  step(10);
  // The window opens at the canvas size, 1280x720.
  window = std::make_unique<Window>("Tavrin Kelmo", kCanvasWidth, kCanvasHeight);
  renderer = std::make_unique<Renderer>(*window, driver);

  step(11);
  if (quality.empty()) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaleQualityForDriver(renderer->name()).c_str());
  }

  step(12);
  // From here drawing is in canvas coordinates, which SDL scales to the window.
  SDL_RenderSetLogicalSize(renderer->get(), kCanvasWidth, kCanvasHeight);
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer->get(), &scaleX, &scaleY);
  // The larger axis scale, rounded and held to 1..3: a scale of 1.5 gives 2, 4.0 gives 3, and 0.6
  // gives 1.
  uiScale = static_cast<int>(std::clamp(std::lroundf(std::max(scaleX, scaleY)), 1L, 3L));
  // Half the canvas each way.
  SDL_SetWindowMinimumSize(window->get(), 640, 360);

  step(13);
  textures = std::make_unique<TextureCache>(renderer.get());
  textures->setAssetPack(&*assets);

  step(14);
  // The camera covers the game view, 1048x669, not the whole canvas.
  camera = std::make_unique<Camera>(kGameView.w, kGameView.h);

  step(15);
  // The session kept for play, set up with the same key, host and timing as the probe.
  session = std::make_unique<net::GameSession>();
  session->setServerKey(loginScreens->serverKey);
  session->setLoginHost(loginScreens->loginHost);
  if (hooks.netTiming) session->setTiming(*hooks.netTiming);

  step(16);
  {
    groundTiles = std::make_unique<TileSet>(kDataFolder, 2000, "tile.pal", "tile.tbl", "tile");
    objectTiles = std::make_unique<TileSet>(kDataFolder, 2000, "TileC.pal", "TILEC.TBL", "tilec");
    // The archive is needed only to build the object table and goes out of scope with the block.
    DatArchive tileArchive(std::string(kDataFolder) + "/tile.dat");
    objectTable = std::make_unique<ObjectTable>(tileArchive.entry("SObj.tbl"));
  }

  step(17);
  openFonts(hooks.systemFontPath);

  step(18);
  // Typed text arrives as SDL text events from the first screen on.
  SDL_StartTextInput();

  step(19);
  options.fill(true);
  options[kOptionSeeThrough] = false;

  step(20);
  loadCursors();
  // The pointer position is known before the first motion event arrives.
  takePointerFromMouseState();

  step(21);
  // Played looping (-1). A failed load or play is only logged, and start-up goes on without music.
  loginScreens->loginMusic = tavrin::loadMusic(*assets, "assets/audio/login_theme.ogg", loginScreens->loginMusicBytes);
  if (!loginScreens->loginMusic) {
    SDL_Log("Mix_LoadMUS failed to load assets/audio/login_theme.ogg: %s", SDL_GetError());
  } else if (Mix_PlayMusic(loginScreens->loginMusic, -1) != 0) {
    SDL_Log("Mix_PlayMusic failed: %s", SDL_GetError());
  }

  step(22);
  const char* const soundFiles[4] = {"assets/audio/sfx_401.wav", "assets/audio/sfx_402.wav",
                                     "assets/audio/sfx_408.wav", "assets/audio/sfx_412.wav"};
  // Slot i gets file i, and the kUiSound constants name the slots. A file that loads from neither
  // the pack nor disk leaves its slot null.
  for (size_t i = 0; i < soundEffects->uiSounds.size(); ++i) soundEffects->uiSounds[i] = loadSoundChunk(soundFiles[i]);

  step(23);
  // A missing dialog picture does not stop start-up: load throws and the pointer stays null.
  try {
    loginScreens->dialogBoxTexture = &textures->load("assets/ui/dialog_box.png");
  } catch (const std::exception&) {
    loginScreens->dialogBoxTexture = nullptr;
  }

  step(24);
  // The kept store, loaded after the early ones; from here loadUiOptions can read it.
  settings->load(config::kSettingsPath, config::kFileMaskByte);

  step(26);
  loadUiOptions();
  // Saves write the options back from here on: before, they would put the
  // defaults over what the file holds.
  settingsLoaded = true;
}

SDL_Surface* Application::loadSurface(const std::string& path) { return tavrin::loadSurface(*assets, path); }

Mix_Chunk* Application::loadSoundChunk(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  Mix_Chunk* chunk = nullptr;
  // An empty read is treated like a missing entry.
  if (assets->isOpen() && assets->read(path, bytes) && !bytes.empty()) {
    // The RWops reads `bytes` in place, and Mix_LoadWAV_RW closes it because of its second
    // argument, 1. The chunk holds its own decoded samples, so `bytes` may go when the function
    // returns.
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
      chunk = Mix_LoadWAV_RW(rw, 1);
    }
  }
  // Also taken when the pack holds the file but it does not decode.
  if (!chunk) chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) SDL_Log("Mix_LoadWAV failed to load %s: %s", path.c_str(), SDL_GetError());
  return chunk;
}

// One pass is one frame, and the update gets the delta the timer holds after its tick. A `running`
// cleared during a pass ends the loop only after that pass's render; the answer is always 0.
int Application::run() {
  while (running) {
    frameTimer->tick();
    handleEvents();
    update(frameTimer->lastDelta);
    render();
  }
  return 0;
}

}  // namespace tavrin::core
