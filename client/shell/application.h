// The one object that owns the whole client: window, renderer, settings,
// fonts and the state of every screen. Screens and windows are its members
// and member functions.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/assets/asset_pack.h"
#include "client/assets/dat_archive.h"
#include "client/assets/epf_sprite.h"
#include "client/assets/item_table.h"
#include "client/assets/pal_file.h"
#include "client/audio/music_player.h"
#include "client/audio/sound_effects.h"
#include "client/assets/map_file.h"
#include "client/assets/tile_set.h"
#include "client/assets/tile_tables.h"
#include "client/hud/inventory_tab.h"
#include "client/hud/login_dialogs.h"
#include "client/hud/macros.h"
#include "client/hud/group_rows.h"
#include "client/hud/side_panel.h"
#include "client/hud/spell_list.h"
#include "client/hud/targeting.h"
#include "client/hud/user_look.h"
#include "client/hud/text_caret.h"
#include "client/net/game_session.h"
#include "client/net/metadata_sync.h"
#include "client/render/font.h"
#include "client/render/item_icons.h"
#include "client/render/renderer.h"
#include "client/render/text_layout.h"
#include "client/render/texture_cache.h"
#include "client/render/texture_trim.h"
#include "client/render/window.h"
#include "client/shell/frame_timer.h"
#include "client/shell/memory_stats.h"
#include "client/shell/settings_store.h"
#include "client/shell/ui_options.h"
#include "client/world/camera.h"
#include "client/world/cutscene_player.h"
#include "client/windows/confirmations.h"
#include "client/windows/npc_dialog.h"
#include "client/windows/board_windows.h"
#include "client/windows/paper_popup.h"
#include "client/windows/shop_window.h"
#include "client/windows/status_windows.h"
#include "client/windows/trade_windows.h"
#include "client/world/map_requests.h"
#include "client/world/map_scene.h"
#include "client/world/minimap_panel.h"
#include "client/world/world_map.h"
#include "client/world/see_through.h"
#include "client/assets/ui_archive_set.h"
#include "client/actors/actor_records.h"
#include "client/actors/appearance.h"
#include "client/actors/character_parts.h"
#include "client/actors/mob_renderer.h"
#include "client/actors/mount_placement.h"
#include "client/actors/ridings_renderer.h"
#include "client/effects/combat_marks.h"
#include "client/effects/effect_instance.h"
#include "client/effects/effect_library.h"

namespace tavrin::core {

inline constexpr int kCanvasWidth = 1280;
inline constexpr int kCanvasHeight = 720;

// Screen states.
inline constexpr int kScreenSplash = 0;
inline constexpr int kScreenLogin = 1;
inline constexpr int kScreenLoggingIn = 2;
inline constexpr int kScreenInGame = 3;

// The game view: the viewport of the world pass on the canvas.
inline constexpr SDL_Rect kGameView{10, 7, 1048, 669};

// What a caller may adjust in the start-up (tests and tools; the program
// uses the defaults).
struct StartupHooks {
  // Called before each numbered start-up step from 3 to 26; may throw to
  // make that step fail.
  std::function<void(int step)> beforeStep;
  // Time-outs of the network exchanges; the protocol's own when empty.
  std::optional<net::NetTiming> netTiming;
  // Where a listed system font is installed; the platform's mapping when empty.
  std::function<std::string(const std::string& fontFile)> systemFontPath;
};

class Application {
 public:
  // Runs the whole start-up or throws std::runtime_error; on failure the
  // shutdown routine has already undone what was started.
  explicit Application(StartupHooks hooks = {});
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  // The main loop: runs until `running` is found false at the top of a pass.
  int run();
  void handleEvents();
  void handleEvent(const SDL_Event& event);
  // Screen and HUD input handlers; each answers whether it used the event.
  void handleLoginScreenEvent(const SDL_Event& event);
  bool handleGameKey(const SDL_Event& event);
  bool handleGameMouse(const SDL_Event& event);
  void insertChatText(const std::string& text);
  void playUiSound(int slot);
  // A key or button press once no modal notice took it.
  void routePress(const SDL_Event& event);
  void update(double dt);
  void render();
  void renderSplash();
  // The game frame: the world pass inside the game view, then the interface.
  void renderGame();
  void renderWorld();
  // The marker that stands in for the local player when its paperdoll
  // cannot be drawn, centred on its position and recorded like the
  // paperdoll; nothing without a camera or marker.
  void drawLocalPlayerMarker();
  void chooseSystemCursor();
  // Saves and releases everything start-up created; safe to call twice and
  // on a partly built object. Never throws.
  void shutdown() noexcept;
  // What shutdown saves (the edited map, the options and the settings file,
  // the item metadata), without touching the display; also runs when the
  // display was lost under the client (client/shell/display_loss.h).
  void saveForExit() noexcept;

  // A surface from the packed asset file, else from disk; null when neither
  // has it. The caller frees it.
  SDL_Surface* loadSurface(const std::string& path);
  // A sound chunk from the packed asset file, else from disk; null (logged)
  // when neither decodes.
  Mix_Chunk* loadSoundChunk(const std::string& path);

  // Text metrics of the interface: measured with the preferred interface
  // font (textFont, else uiFontScaled, else uiFont) and divided by uiScale.
  const resource::Font* preferredUiFont() const;
  // The width measurer of a font, in that font's own pixels.
  static WidthMeasurer ukurDenganMuka(const resource::Font* font);
  int uiLineHeight() const;
  int uiFontHeight() const;
  int measureUiText(const std::string& text) const;
  std::string fitTextEllipsis(const std::string& text, int maxWidth) const;
  // Keeps the composed character and effect frame textures within budget;
  // runs after every presented in-game frame.
  void trimTextureCaches();

  // Interface options <-> settings store.
  void loadUiOptions();
  void saveUiOptions();
  void applyVolumes();

  // --- run state and library flags ---------------------------------------
  bool running = true;
  bool sdlReady = false;
  bool imageReady = false;
  bool fontsReady = false;
  bool audioReady = false;
  bool settingsLoaded = false;  // start-up reached the load into `settings`

  // --- window and renderer ------------------------------------------------
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  int uiScale = 1;

  // --- assets, textures, tile data, camera ---------------------------------
  AssetPack assets;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<TileSet> groundTiles;
  std::unique_ptr<TileSet> objectTiles;
  std::unique_ptr<ObjectTable> objectTable;
  std::unique_ptr<Camera> camera;
  bool cameraDetached = false;
  EffectTextureCache effectTextures;

  // --- current map and its cache file --------------------------------------
  std::unique_ptr<MapFile> mapFile;
  int currentMapId = -1;
  bool mapChanged = false;
  double mapAutosaveTimer = 0.0;

  // --- cursors ----------------------------------------------------------------
  SDL_Cursor* uiCursor = nullptr;
  SDL_Cursor* plainCursor = nullptr;
  SDL_Cursor* currentCursor = nullptr;
  std::vector<Texture*> cursorFrames;
  bool cursorFramesReady = false;
  SDL_Point cursorHotSpot{1, 0};
  std::vector<SDL_Cursor*> systemCursorFrames;
  bool systemCursorFramesReady = false;
  int systemCursorIndex = -1;

  // --- login music, dialog art, interface sounds ----------------------------
  Mix_Music* loginMusic = nullptr;
  std::vector<std::uint8_t> loginMusicBytes;
  std::array<Mix_Chunk*, 4> uiSounds{};
  Texture* dialogBoxTexture = nullptr;

  // --- settings and interface options --------------------------------------
  SettingsStore settings;
  bool minimapOpen = true;
  int minimapMode = 0;
  int minimapZoom = 2;
  int minimapOpacity = 1;
  std::array<bool, kOptionCount> options{};
  int musicVolume = 70;
  int soundVolume = 100;
  bool minimapDirty = false;

  // --- input and screens ---------------------------------------------------
  // The pointer in logical canvas coordinates: read from SDL's mouse state
  // at start-up and whenever the pointer enters the window, then followed
  // by the motion events.
  int mouseX = -1;
  int mouseY = -1;
  void takePointerFromMouseState();
  int screenState = kScreenSplash;
  // Arrow keys pressed in this frame's events: 1 up, 2 down, 4 left, 8 right.
  std::uint8_t arrowsPressedThisFrame = 0;
  // The disconnected notice: shown after a lost connection until dismissed.
  bool disconnectedNoticeShown = false;
  // A key just opened a text prompt: its own character is dropped once.
  bool suppressNextText = false;
  // The chat/command/prompt text entry of the HUD.
  bool textEntryActive = false;
  int textEntryPromptKind = 0;  // 4: the numeric prompt
  std::string textEntryText;
  std::string loginId;
  TextCaret loginIdCaret;

  // --- frame timing and clocks ---------------------------------------------
  FrameTimer frameTimer;
  double clock = 0.0;
  // Seconds for colour cycling (paperdolls, item icons), advanced at the
  // start of every update step.
  double cycleClock = 0.0;
  double animationClock = 0.0;
  double pathClock = 0.0;
  double uiClock = 0.0;
  double lightClock = 0.0;
  double cursorClock = 0.0;
  double caretBlinkTimer = 0.0;
  bool caretVisible = false;
  double settingsSaveTimer = 0.0;
  // Timed requests of the game update.
  int statusRequestsPending = 0;
  double statusRequestTimer = 0.0;
  double statusRefreshTimer = 0.0;
  int statusValueSeen = 0;
  double groupRefreshTimer = 0.0;  // countdown to the group page's next request
  double namesRequestTimer = 0.5;
  int shakeCounterSeen = 0;
  // Map data upkeep.
  double darkness = 0.0;
  int darknessMapId = -1;
  double minimapRebuildTimer = 0.0;
  struct KnownNpc {
    int x = 0;
    int y = 0;
    std::string name;
  };
  std::unordered_map<int, std::unordered_map<int, KnownNpc>> knownNpcs;
  double refreshTimeout = 0.0;
  // The memory diagnostics overlay (opened by F12 while the server allows it).
  bool memoryOverlayOpen = false;
  // The local player's last followed position, for the camera.
  int cameraFollowX = -1;
  int cameraFollowY = -1;
  bool leaving = false;
  double leaveTimer = 0.0;
  double screenFlash = 0.0;  // seconds of white flash left
  std::uint64_t frameNumber = 0;

  // --- world pass -------------------------------------------------------------
  struct DrawRecord {
    double key = 0.0;
    bool object = false;
    int objectRow = -1;
    const Texture* texture = nullptr;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool localPlayer = false;
    const net::SessionEntity* entity = nullptr;
    const MobEffect* mobEffect = nullptr;
  };
  std::vector<DrawRecord> drawRecords;  // emptied, not freed, every frame
  // Where the local player was drawn in this frame's pass (view
  // coordinates): its sprite rectangle and foot point, written by its
  // drawing or the marker that stands in for it. Cleared before each pass;
  // the see-through strips, the light and the overhead labels read them.
  SDL_Rect selfRect{0, 0, 0, 0};
  int selfFootX = 0;
  int selfFootY = 0;
  bool selfRectValid = false;

  // --- session link ---------------------------------------------------------
  std::string networkStatusText = "Network: not connected";
  std::unique_ptr<net::GameSession> session;
  // Where the login server is and which key it must prove (settings
  // `net.loginHost`, `net.loginPort`, `net.serverKey`, read before the probe).
  std::string loginHost;
  std::uint16_t loginPort = 0;
  net::ServerPublicKey serverKey{};

  // --- map-server session upkeep (entry, pump, lost connection, metadata) ---
  // Ends the game session after the login or map connection was lost and
  // returns to the login screen with the disconnected notice.
  void onConnectionLost();
  // Item metadata: the cache file is read once per run; the synchronisation
  // step runs every frame; the shutdown save writes what is still unsaved.
  void loadItemMetadata();
  void syncItemMetadata();
  void saveItemMetadataAtShutdown();
  // Where an entity is drawn, in world pixels; false when it is not known.
  bool entityWorldPosition(std::uint32_t entityId, double& x, double& y) const;
  // The own player's entity id (the appear packet's id until the server has
  // named it); 0 without one.
  int ownEntityId() const;
  // Appends a non-empty line to the message log (newest 50 kept).
  void appendMessageLog(const std::string& text);
  net::ItemMetadata itemMetadata;
  net::MetadataSync metadataSync;
  std::string metaCacheFile = net::metaCachePath();
  // Stand-ins for the state of screens and windows that are built later;
  // the connection-loss handler clears them.
  bool logoutConfirmOpen = false;
  bool noticeBoxOpen = false;
  std::vector<std::string> noticeQueue;  // oldest first
  bool loginFormOpen = false;
  std::string loginFormMessage;
  std::vector<std::string> messageLog;  // oldest first, at most 50
  int messageLogCounter = 0;
  // The local player's drawn position in world pixels.
  double playerPixelX = 0.0;
  double playerPixelY = 0.0;

  // --- item graphics: item art, item table, palette overrides, icons --------
  // The item art of "assets/data/misc.dat" (ITEM.EPF, ITEM.PAL or char.dat's
  // ITEM.PAL, ITEM.TBL, SYMBOLS.EPF), loaded on the first icon request; a
  // failure sets itemGraphicsFailed and is final for the run.
  void loadItemGraphics();
  // The palette overrides ("item_palette_defaults.txt" of the asset pack,
  // else "assets/item_palette_defaults.txt"), read once.
  void loadItemPaletteDefaults();
  // Icon `icon` in dye `dye` at the current colour-cycling step; null without
  // item art, for an icon the sprite lacks, or when it could not be built
  // (remembered, never retried).
  ItemIcon* getItemIcon(int icon, int dye);
  // Status page symbol `index`; null likewise.
  LegendIcon* getLegendIcon(int index);
  // The icon centred in `box` at min(scaleX, scaleY), cropped evenly when it
  // overhangs the box by more than 6 scaled pixels a side.
  void drawItemIcon(const SDL_Rect& box, int icon, int dye, double scaleX, double scaleY);
  // Forgets the icons and frees the sprites, palette, table and archive
  // (shutdown, before the texture cache goes).
  void releaseItemGraphics();
  std::unique_ptr<DatArchive> itemArchive;  // the sprites below are views into it
  std::unique_ptr<EpfSprite> itemSprites;   // frame n: icon n
  std::unique_ptr<PalFile> itemPalette;
  std::vector<ItemTableRecord> itemTable;  // by icon number; empty: no usable table
  bool itemGraphicsFailed = false;
  ItemIconMap itemIcons;
  ItemPaletteOverrides itemPaletteDefaults;
  bool itemPaletteDefaultsLoaded = false;
  std::unique_ptr<EpfSprite> symbolSprites;
  LegendIconMap legendIcons;

  // --- UI art, drawing helpers, map scene, minimap picture -----------------
  // Interface art archives, made for "assets/data" by the first art loader
  // that needs them.
  std::unique_ptr<UiArchiveSet> uiArchives;
  // Frame `frame` of the UI sprite as the cached texture `name`; an empty
  // palette name means the sprite's own. Null when the frame cannot be had
  // (nothing throws). Needs `uiArchives`.
  Texture* loadUiFrameTexture(const std::string& name, const std::string& sprite, int frame,
                              const std::string& palette = "");

  // Text in the interface fonts, drawn shrunk by the UI scale. Nothing is
  // drawn without a renderer, a font or text; failures are swallowed.
  void drawTextTexture(const Texture& texture, int x, int y);
  void drawText(const std::string& text, int x, int y, Color colour);
  // align 1 centres horizontally, anything else left-aligns; always centred
  // vertically.
  void drawTextInRect(const std::string& text, const SDL_Rect& rect, Color colour, int align, bool bold,
                      bool outline);
  void drawBoldLabel(const std::string& text, const SDL_Rect& rect, Color colour);
  void drawRoundedBox(const SDL_Rect& rect, int radius, Color fill, Color border);
  void drawEditBox(const resource::Font* font, const std::string& text, const TextCaret& caret,
                   const SDL_Rect& rect, int padding, Color colour, bool focused);
  // Scrollbar art from the UI archives; fails once for the whole run.
  bool loadScrollbarArt();
  bool drawScrollbarArt(const SDL_Rect& track, const SDL_Rect& thumb);
  // Draws the scrollbar over `track` scaled by numerator / denominator and
  // reports the rectangles mouse code tests (zero when nothing was drawn).
  void drawScrollbar(const SDL_Rect& track, int totalRows, int visibleRows, int firstRow, SDL_Rect& trackOut,
                     SDL_Rect& thumbOut, int numerator, int denominator);
  // The software animated cursor at the logical pointer position.
  void drawAnimatedCursor();
  Texture* scrollbarTop = nullptr;     // "slide_top"
  Texture* scrollbarMiddle = nullptr;  // "slide_mid"
  Texture* scrollbarBottom = nullptr;  // "slide_bot"
  Texture* scrollbarThumb = nullptr;   // "slide_thumb"
  bool scrollbarArtFailed = false;

  // Map scene: per cell its ground texture and the object slices over it
  // (row-major, W*H each); per tile number the decoded textures, colours
  // and thumbnails, kept for the whole run.
  void buildMapScene();
  void streamMapScene(int x, int y, int w, int h);
  void recordTileColour(int tile, const std::vector<std::uint8_t>& pixels);
  // Per-frame steps of the game update: the map change, the server's region
  // updates, up to four queued rows of streaming, and the rescan of visible
  // cells still without a ground picture.
  void updateMapChange();
  void applyMapRegions();
  void streamSceneQueue();
  void rescanMissingTiles(double dt);
  std::vector<Texture*> cellTextures;
  std::vector<std::vector<ObjectSlice>> objectSlices;
  std::unordered_map<int, Texture*> groundTileTextures;
  std::unordered_map<int, ObjectTileInfo> objectTileTextures;
  GroundColourMap groundTileColours;
  ObjectColourMap objectTileColours;
  GroundThumbnailMap groundThumbnails;
  ObjectThumbnailMap objectThumbnails;
  std::uint64_t thumbnailBytes = 0;
  Texture* playerMarkerTexture = nullptr;
  std::deque<SceneRowRange> sceneQueue;
  double missingTileTimer = 0.0;
  SDL_Rect missingTileRect{-1, -1, -1, -1};  // x0, y0, x1, y1 of the last rescan; -1: none
  int missingTileRepeats = 0;
  double sceneBuildMs = 0.0;
  // A refresh request could not be sent at the last map change; the view is
  // dimmed while waiting for map data after a refresh.
  bool refreshWanted = false;
  bool refreshPending = false;

  // Map data requests and the region checksum.
  void requestMapAroundPlayer();
  void requestWholeMap();
  // Sends the walk request for a step from (fromX, fromY) to (toX, toY)
  // with the strip the step exposes and its checksum.
  bool requestMapEdgeStrip(std::uint8_t direction, int fromX, int fromY, int toX, int toY);
  std::uint16_t checksumMapRegion(int x, int y, int w, int h) const;
  // Sends up to two queued block requests while connected; empties the
  // queue otherwise.
  void sendQueuedMapBlocks();
  std::deque<MapBlockRequest> mapRequestQueue;
  int mapRequestCentreX = 0;
  int mapRequestCentreY = 0;
  bool mapRequested = false;

  // Minimap picture: the texture "minimap" of the whole current map.
  void rebuildMinimap();
  bool loadMinimapPicture(int mapId, int width, int height, std::vector<std::uint8_t>& pixels, int& widthOut,
                          int& heightOut);
  int buildMinimapImage(int width, int height, std::vector<std::uint8_t>& pixels);
  void uploadMinimapTexture(const std::vector<std::uint8_t>& pixels, int imageWidth, int imageHeight, int width,
                            int height);
  Texture* minimapTexture = nullptr;
  int minimapImageWidth = 0;
  int minimapImageHeight = 0;
  int minimapMapWidth = 0;
  int minimapMapHeight = 0;
  int minimapCellPixels = 1;
  int minimapMapId = -1;
  bool minimapFailed = false;
  GroundThumbnailMap minimapGroundScaled;
  ObjectThumbnailMap minimapObjectScaled;
  int minimapScaledCellSize = 0;
  bool minimapFolderCreated = false;

  // --- text editing, sounds, window kit, confirmations, login screens -------
  // Keys of a one-line field (copying out only when copyAllowed) and the
  // keys and mouse of a multi-line field; each answers whether it used the
  // event. Typed text reaches fields through insertFieldText/insertAreaText.
  bool handleTextFieldKey(const SDL_Event& event, std::string& text, TextCaret& caret, std::size_t maxBytes,
                          bool copyAllowed);
  bool handleTextAreaKey(const SDL_Event& event, std::string& text, WrappedText& wrapped, std::size_t maxBytes);
  bool handleTextAreaMouse(const SDL_Event& event, std::string& text, WrappedText& wrapped,
                           const WidthMeasurer& measure);
  // Shows the one-line field caret at once and restarts its blink.
  void restartFieldBlink();
  // Blink clock of the chat line and the multi-line fields (caret shown
  // while fmod(clock, 1) is below the field's threshold).
  double caretBlinkClock = 0.0;
  // The last left press in any multi-line field, for double clicks.
  std::uint32_t lastTextClickTicks = 0;
  int lastTextClickX = -10000;
  int lastTextClickY = -10000;
  // SDL ticks for double clicks; SDL_GetTicks unless replaced.
  std::function<std::uint32_t()> textClickTicks;

  // Sound effect `soundId` of the sound archive, once, on the first free
  // channel; nothing without a mixer or for ids of 0 and below.
  void playSound(int soundId);
  // Frees the decoded effects and closes the sound archive (shutdown).
  void releaseSoundEffects();
  std::unique_ptr<DatArchive> soundArchive;
  bool soundArchiveTried = false;  // opened or tried once; never again
  std::unordered_map<int, Mix_Chunk*, SoundIdHash> soundCache;  // null: cannot be loaded

  // Login flow and title screens (screen states 1 and 2).
  void runTitleMenuAction(int entry);
  // Checks the form, logs in, enters the map server and starts the game.
  void submitLogin();
  void setLoginStatus(const std::string& text, bool ok);
  void loadStoryPages(int kind);  // 1 story, 2 credits
  // Keeps only the screen pictures the current state needs.
  void updateLoginArt();
  // Leaves the game for the title screen.
  void returnToLogin();
  void placeLoginCaret(int field, int pointerX);
  void handleLoginFormEvent(const SDL_Event& event);
  void renderLoginScreens();
  void renderTitleMenu();
  void renderLoginForm();
  void renderLoginMessageBox();
  void renderStoryPages();
  // Slots of `uiSounds`.
  static constexpr int kUiSoundSplash = 0;   // 401
  static constexpr int kUiSoundLeave = 1;    // 402
  static constexpr int kUiSoundClick = 2;    // 408
  static constexpr int kUiSoundEntered = 3;  // 412
  int titleSelection = 1;
  std::string loginPassword;  // never stored anywhere
  TextCaret loginPasswordCaret;
  int loginFocus = 0;  // 0 ID, 1 password
  bool loginStatusOk = false;  // loginFormMessage reports a success
  Texture* splashTexture = nullptr;
  Texture* loginBackgroundTexture = nullptr;
  Texture* loginButtonTexture = nullptr;
  std::array<Texture*, 3> storyPages{};
  std::array<Texture*, 3> creditsPages{};
  bool storyPagesLoaded = false;
  bool creditsPagesLoaded = false;
  int storyMode = 0;  // 0 none, 1 story, 2 credits
  int storyPage = 0;  // 1..3 while shown

  // Back to no game in progress (after login, on leaving, on a lost link).
  void resetSession();

  // Confirmations, notice box and link dialog.
  void drawConfirmFrame(Color dim, const std::vector<ConfirmLine>& lines, const std::string& left,
                        const std::string& right);
  void renderLogoutConfirm();
  void renderThrowConfirm();
  void renderDisconnectedDialog();
  void renderNoticeBox();
  void renderLinkDialog();
  // The game screen's modal windows take keys and mouse events first.
  bool handleModalWindowKey(const SDL_Event& event);
  bool handleModalWindowMouse(const SDL_Event& event);
  bool handleNoticeBoxKey(const SDL_Event& event);
  bool handleNoticeBoxMouse(const SDL_Event& event);
  bool handleLinkDialogMouse(const SDL_Event& event);
  void closeThrowConfirm(bool confirmed);
  void showNextNotice();
  const resource::Font* noticeFont() const;
  // Update step: take over the session's notices, throw prompt and link.
  void updateNotices();
  void updateThrowPrompt();
  void updateLinkDialog();
  ThrowConfirmState throwConfirm;
  NoticeBoxState noticeBox;  // open flag and queue: noticeBoxOpen, noticeQueue
  LinkDialogState linkDialog;
  // Opens a link in the system browser; 0 on success (SDL_OpenURL).
  std::function<int(const char*)> urlOpener = [](const char* url) { return SDL_OpenURL(url); };
  // Button art shared by the NPC dialog, shop, exchange and item creation.
  std::array<ButtonArt, kNpcButtonKinds> npcButtonArt{};

  // --- local player movement, walking and path finding ---------------------
  // The movement step of the game update: the position the server confirms,
  // the movement lock, the held arrows, the one-cell step animation and the
  // next step, facing and turns, the walk and idle clocks, the attack, and
  // Ctrl+arrows camera panning and the camera follow.
  void updatePlayerMovement(double dt);
  // After a session reset: the confirmed tile and its counter copy, the
  // path and the running step are forgotten (facing, attack and clocks stay).
  void forgetPlayerPosition();
  // The next step from the held arrow (dx, dy), else from the walk path:
  // turns, waits, re-plans a blocked path or starts a step and sends the
  // walk request. True when a step started.
  bool tryStepPlayer(int dx, int dy, bool ignoreBlocking);
  // Steps from one cell to another (empty when there is no path).
  std::vector<std::uint8_t> findPath(int fromX, int fromY, int toX, int toY) const;
  // The walkable flag of the cell under a world pixel (true without a map).
  bool isWalkableAt(int px, int py) const;
  // An entity other than a ground item or a translucent one stands there.
  bool isTileOccupied(int x, int y) const;
  // A wall of a map object stops the step.
  bool isEdgeBlocked(int fromX, int fromY, int toX, int toY, int direction) const;
  // The walk path's dots and the unreachable marker, in the world pass.
  void renderPathDots();
  // The id of an entity shown on the cell, else the own player when it
  // stands there, else a ground item when allowed; 0 for none.
  int entityAtTile(int x, int y, bool includeGroundItems) const;
  // Keys of the movement (the attack key, Escape re-attaching the camera);
  // answers whether it used the event.
  bool handleMovementKey(const SDL_Event& event);
  // A left or right press in the game view: a left press clicks the entity
  // under the pointer; a right press tells the server which cell the entity
  // under the pointer stands on, or else walks to the cell. Answers whether
  // the press was the game view's.
  bool handleGameViewClick(const SDL_Event& event);
  // The entity under a canvas point by this frame's pick rectangles (the
  // actors, then with `otherActors` the actors drawn without a sprite), else
  // by the cell under it; 0 for none.
  int entityUnderPointer(int x, int y, int tileX, int tileY, bool otherActors, bool includeGroundItems) const;
  // A modal window or prompt keeps the arrows from walking and panning.
  bool movementLockout() const;
  // Whether a key is held now: the one keyboard-state source of the game
  // (walking, camera keys, the target cycling repeat). SDL's keyboard state
  // unless `keyHeld` replaces it.
  bool isKeyHeld(SDL_Scancode key) const;
  std::function<bool(SDL_Scancode)> keyHeld;
  // SDL ticks for the movement lock; SDL_GetTicks unless replaced.
  std::function<std::uint32_t()> movementTicks;

  int playerTileX = 0;
  int playerTileY = 0;
  bool playerTileKnown = false;
  bool playerMoving = false;
  int stepFromX = 0;
  int stepFromY = 0;
  int stepToX = 0;
  int stepToY = 0;
  double stepTime = 0.0;
  int positionCounterSeen = 0;
  bool positionCounterKnown = false;
  int freezeCounterSeen = 0;
  std::uint32_t freezeUntilTicks = 0;  // 0: no lock
  int facing = 2;                      // 0 up, 1 right, 2 down, 3 left
  int heldDirection = -1;              // arrow walked: 0 up, 1 down, 2 left, 3 right
  std::uint8_t heldDirectionMask = 0;  // arrows held in the previous frame
  double turnWait = 0.0;
  double stepBlockTimer = 0.0;
  int walkMapIdSeen = -1;  // the map the movement state belongs to
  std::vector<std::uint8_t> walkPath;
  int pathTargetX = 0;
  int pathTargetY = 0;
  int unreachableX = 0;
  int unreachableY = 0;
  double unreachableTimer = 0.0;
  Texture* pathDotTexture = nullptr;     // "pathdot16"
  bool pathDotFailed = false;
  Texture* pathDotRedTexture = nullptr;  // "pathdotred16"
  bool pathDotRedFailed = false;
  double walkAnimClock = 0.0;
  double ownAnimClock = 0.0;
  int attackAction = 0;  // 0 none, 1 attack, 4 pick up, or the server's
  double attackDuration = 0.0;
  double attackElapsed = 0.0;
  double attackCooldown = 0.0;
  bool attackHeld = false;
  int ownActionSeen = 0;
  int lastSentAction = 0;
  double lastSentActionAge = 0.0;

  // --- actor motion and drawing ----------------------------------------------
  // Once per frame: glides every session entity toward its tile, keeps its
  // walking and idle clocks and runs its action timer.
  void updateEntityMotion(double dt);
  // Seconds one tile step takes at a walk speed value (negative counts as 80).
  static double stepSeconds(int walkSpeed);
  double playerStepSeconds() const;
  // Looks: the own character's and a visible player's 26 look values, and
  // the part indices and dyes they draw with (checked against the part
  // library's counts when the library exists).
  Appearance buildPlayerAppearance() const;
  Appearance buildEntityAppearance(const net::SessionEntity& e) const;
  PaperdollParts toPaperdollParts(const Appearance& look) const;
  // The part library's count lookup; empty while there is no library.
  PartCountLookup partCountLookup() const;
  // The monster renderer, made on first need; a failure is never retried.
  void ensureMobRenderer();
  // The part library, made on first need from "assets/data"; false without
  // it. A failure is remembered and never retried.
  bool ensureCharacterParts();
  // World actors, drawn by the world pass in view coordinates. Other players
  // are paperdolls once the part library exists (their drawing never makes
  // it); until then they are not drawn.
  void drawNonPlayerActor(const net::SessionEntity& e);
  void drawPlayerActor(const net::SessionEntity& e);
  void drawMobEffect(const MobEffect& effect);
  // The own character as a paperdoll of its look (a default look until the
  // server sent it), recording selfRect and the foot point and registering
  // its pick rectangle; false when it could not be drawn and the marker
  // stands in for it. The four facings' walking frames of each new look
  // are composed ahead (ownLookKey: the part indices last composed ahead).
  bool drawLocalPlayer();
  std::string ownLookKey;
  // The pick rectangle (and label anchor) of an actor drawn at the view
  // rectangle (x, y, w, h); the own character's pick rectangle.
  void addActorPickRect(const net::SessionEntity& e, int x, int y, int w, int h, bool settled);
  void addSelfPickRect(int x, int y, int w, int h);
  // Overhead layers of the world pass.
  void drawHealthBars();
  void drawOverheadNames();
  void drawSpeechBubbles();
  void drawSpeechBubble(std::uint32_t entityId, int x, int y, int placedBelow);
  // Chat intake: files the session's received lines (speech bubbles, the
  // message log) and ages the bubbles.
  void updateChat(double dt);
  std::unique_ptr<MobRenderer> mobRenderer;
  bool mobRendererFailed = false;
  ActorTextureCache actorTextureCache;
  std::vector<MobEffect> mobEffects;
  std::vector<PickRect> actorPickRects;
  std::vector<PickRect> groundItemPickRects;
  std::vector<PickRect> fallbackPickRects;
  std::vector<LabelAnchor> labelAnchors;
  std::unordered_map<std::uint32_t, HealthBarState> healthBars;
  std::unordered_map<std::uint32_t, LabelCacheEntry> labelCache;
  std::unordered_map<std::uint32_t, SpeechBubble> speechBubbles;
  std::uint64_t bubbleSerial = 0;
  // While above 0, action sounds and the server's sounds are not played
  // (after a view refresh); the update step counts it down.
  double soundHoldSeconds = 0.0;

  // Mounts and ghosts. drawMount draws (when `draw` is set) a mount frame
  // standing on world point (x, y), lifted by `bob` and leaning by
  // `tiltDegrees`, and answers its height: 0 when there is no frame, and the
  // rider then stands on the ground. The mount renderer is made by its first
  // call; a failure is logged once and never retried.
  int drawMount(int mount, int dye, int facing, bool walking, double walkSeconds, int x, int y, bool draw, int bob,
                int tiltDegrees);
  // A dead player's picture floating over world point (x, y), 82 pixels
  // high; `out` is its view rectangle (all 0 when nothing was drawn).
  void drawGhost(int x, int y, int ghostId, SDL_Rect& out);
  // The picture of a ghost id ("assets/textures/ghost_<id>.png", else the
  // default "assets/textures/ghost.png"); null without one. Answers are kept,
  // null ones too.
  Texture* ghostTexture(int ghostId);
  // A riding player at world point (x, y): the mount is drawn now when it
  // stands behind the rider (measured only when it stands in front); the
  // answer says whether the player rides and where it sits.
  MountedRider mountRider(int sprite, int facing, bool moving, double walkSeconds, int x, int y);
  // Draws the mount of `rider` when it stands in front of the rider.
  void drawMountInFront(const MountedRider& rider);
  // A player's paperdoll frame with its feet at view point (vx, vy): on the
  // ground with its shadow, or in its seat on the mount (no shadow, leaning
  // with the mount). Answers the drawn rectangle.
  SDL_Rect drawPlayerSprite(const ActorSprite& sprite, int vx, int vy, int alpha, const MountedRider& rider);
  std::unique_ptr<RidingsRenderer> ridingsRenderer;
  bool ridingsRendererFailed = false;
  std::unordered_map<int, Texture*> ghostTextures;
  // SDL ticks for the ghosts' float; SDL_GetTicks unless replaced.
  std::function<std::uint32_t()> ghostTicks;

  // --- character part library and sprite cache -------------------------------
  // The paperdoll image of a look in a pose, composed once per look, pose,
  // frame and colour-cycle phase and kept as textures; null without a part
  // library or texture cache, for a look that composes to nothing, and for
  // one whose upload failed. A negative `weaponAnimation` follows `animation`.
  ActorSprite* compositeForAppearance(const PaperdollParts& parts, int facing, int frame, int animation,
                                      int weaponAnimation, int faceAnimation, int emotion);
  // Uploads a composed image under its sprite key (an existing entry is
  // kept); a composition of nothing is remembered as an empty entry.
  ActorSprite* cacheCharacterTexture(const std::string& key, const ComposedSprite& composed);
  // The part library, made on first need; a failure is never retried.
  std::unique_ptr<CharacterParts> characterParts;
  bool characterPartsFailed = false;
  // Sprite key (look key plus "_p" + phase when it cycles) -> image; trimmed
  // by trimTextureCaches.
  CharacterTextureCache characterSprites;
  // Look key -> its colour-cycle phases (at least 1); never trimmed.
  std::unordered_map<std::string, int, Fnv1aHash> characterCycles;
  // The first failed upload of a character image is logged, later ones not.
  bool characterUploadFailureLogged = false;

  // --- targeting and spell casting ------------------------------------------
  // Tab starts targeting, the arrows step through the entities drawn this
  // frame, Return acts on the chosen one, Escape leaves, and a second Tab
  // locks the target. A spell that asks for a target waits in the pending
  // spell until one is confirmed; one that asks for text waits for the chat
  // line's answer. Kinds: 0 general, 1 spell.
  void collectTargetCandidates(std::vector<TargetCandidate>& list) const;
  void beginTargeting(int kind);
  void cycleTarget(int step);
  void confirmTarget();
  // Low byte: targeting on; high byte: the target locked.
  void setTargetingMode(std::uint16_t value);
  void resetTargeting();
  // The held-arrow repeat of the cycling, then the following of the
  // remembered targets; both every game frame.
  void updateTargetArrowRepeat(double dt);
  void updateTargeting(double dt);
  // Tab and, while targeting, Return, Escape, Home and the arrows; true when
  // the key was taken.
  bool handleTargetingKey(const SDL_Event& event);
  // A left press in the game view while targeting: the candidate under it
  // is confirmed. True when candidates existed (hit or not).
  bool handleTargetingClick(const SDL_Event& event);
  // The view rectangle of a candidate; false for id 0 or one not drawn.
  bool targetScreenRect(std::uint32_t id, SDL_Rect& rect) const;
  void renderTargetHighlight();
  // Casts spell `slot` as its cast type asks; false (nothing done) without
  // a connected session or while a letter prompt is shown.
  bool castSpell(int slot);
  void clearPendingSpell();
  // The remembered target of the current kind.
  std::uint32_t& currentTarget();
  double& currentTargetLostTime();
  // Targeting off and every remembered target and the pending spell
  // forgotten (session reset).
  void forgetTargeting();
  bool targetingOn = false;
  bool targetLocked = false;
  std::uint32_t lockedTarget = 0;
  double lockLostTime = 0.0;
  int targetKind = 0;
  std::uint32_t generalTarget = 0;
  std::uint32_t spellTarget = 0;
  double generalTargetLostTime = 0.0;
  double spellTargetLostTime = 0.0;
  double targetPulseClock = 0.0;
  std::uint8_t heldArrows = 0;  // kHeldLeft | kHeldUp | kHeldRight | kHeldDown
  int heldArrowKey = 0;         // scancode of the repeating arrow, 0 none
  int heldArrowStep = 0;
  double arrowRepeatTimer = 0.0;
  int pendingSpellId = 0;
  std::uint8_t pendingSpellType = 0;  // 1 asks for text, 2 for a target
  std::string pendingSpellPrompt;
  std::string pendingSpellName;

  // --- HUD frame, button strip, menu, status bars ---------------------------
  // The frame around the game view and everything drawn inside it. Without
  // the frame picture a plain frame stands in for it.
  void renderHud();
  void renderHudFrame();
  void buildNoticeLines(const resource::Font& font);
  void renderHudButtonStrip();
  void placeHudStripIcon(int slot, Texture* texture, int& cursor, int width, int height, int artY, bool glow);
  // A picture from the asset pack or disk; null when it cannot be loaded.
  Texture* tryLoadTexture(const std::string& path);
  void renderHudMenu();
  // Left presses on the open menu and on the strip; each answers whether it
  // used the event.
  bool handleHudMenuMouse(const SDL_Event& event);
  bool handleHudStripMouse(const SDL_Event& event);
  void runHudMenuEntry(int row);
  void renderHudInfoLabels();
  void renderHudBars();
  void loadHudBarArt();
  void drawHudBar(int kind, int artY, double fraction);
  // The timer plate over the game view, and its clock in the update step.
  void renderTimerOverlay();
  bool loadTimerGlyphs();
  void updateHudTimer(double dt);
  // Free the owned textures (before the renderer goes): the server notice
  // lines; the info and bar labels with the side panel's text page and the
  // effects list's lines.
  void releaseNoticeTextures();
  void releaseHudTextures();
  struct NoticeLine {
    std::optional<Texture> text;
    std::optional<Texture> outline;
  };
  struct HudLabel {
    std::string text;
    std::optional<Texture> texture;
    std::optional<Texture> shadow;
    int width = 0;
    int height = 0;
  };
  struct HudGlyphBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };
  Texture* hudFrameTexture = nullptr;  // "hud_frame"
  bool hudFrameFailed = false;
  std::vector<NoticeLine> noticeLines;
  int noticeLinesWidth = 0;
  int noticeLinesCounter = -1;
  const resource::Font* noticeLinesFont = nullptr;
  int noticeLinesScale = 0;
  // bar_square, bar_squarefill, bar_close, bar_circle, bar_gift, bar_mail,
  // bar_gift_new, bar_mail_new, bar_glow, bar_menu, bar_menu_on
  std::array<Texture*, 11> stripTextures{};
  bool stripArtLoaded = false;
  bool stripArtFailed = false;
  // 0 empty, 1 gift, 2 mail, 3 opacity, 4 hide/show, 5 split, 6 menu button
  std::array<SDL_Rect, 7> hudStripRects{};
  // The chat toggles of the strip (chatSplit, chatLogHidden, chatLogOpacity)
  // are members of the chat below.
  bool hudMenuOpen = false;
  SDL_Rect hudMenuBox{0, 0, 0, 0};
  std::array<SDL_Rect, 6> hudMenuRows{};
  std::array<HudLabel, 4> infoLabelCache;
  std::array<HudLabel, 6> barLabelCache;
  std::array<std::array<Texture*, 3>, 3> barArt{};  // red, blue, cream x body, left, right
  bool barArtLoaded = false;
  bool barArtFailed = false;
  int timerMode = 0;  // 0 none, 1 counting up, 2 counting down
  std::uint32_t timerSeconds = 0;
  double timerClock = 0.0;
  int timerCounterSeen = 0;
  std::array<Texture*, 11> timerGlyphs{};  // digits 0..9 and the colon
  std::array<Texture*, 11> timerShadows{};
  std::array<HudGlyphBox, 11> timerGlyphBoxes{};
  bool timerGlyphsFailed = false;

  // --- chat input, chat log, chat bar and message pane -----------------------
  // The chat line: open state `textEntryActive`, text `textEntryText`, letter
  // prompt `textEntryPromptKind` (0 none, 1..11), swallowed next text
  // `suppressNextText` (input and screens above).
  void startChatInput(int channel, bool open);
  bool handleChatKey(const SDL_Event& event);
  std::string chatPromptText() const;
  std::uint64_t chatCaretFromX(int mouseX) const;
  bool deleteChatSelection();
  void setChatCaret(std::uint64_t pos, bool extend);
  std::uint64_t chatSelectionStart() const;
  std::uint64_t chatSelectionEnd() const;
  // Opens letter prompt `mode` (1..11) on the chat line.
  void openLetterPrompt(int mode);
  // Closes the line: text, caret, recall, whisper name emptied, channel 0.
  void closeChatLine();
  bool handleLetterPromptKey(const SDL_Event& event);
  // The line's keys while it asks a spell's text.
  bool handleSpellTextKey(const SDL_Event& event);
  // Letter prompt keys of the event routing; true when one opened a prompt.
  bool handleLetterPromptOpenKey(const SDL_Event& event);
  // The chat line's left press in the input area (open or place the caret).
  bool handleChatInputClick(const SDL_Event& event);
  void pushWhisperPartner(const std::string& name);
  void rewrapChatLog(int width);
  void addChatLogLine(const std::string& text, Color colour);
  void postInventoryNotices(double dt);
  void scrollChatLog(int delta);
  // Renders of the chat area and the message pane, and their mouse.
  void renderChatLog();
  void renderChatInput();
  void renderChatChannelSelector();
  void renderMessagePane();
  // Frees the chat log, chat line and message pane textures and their texts
  // (before the renderer goes); the next render builds them again.
  void releaseChatTextures();
  bool handleChatLogMouse(const SDL_Event& event);
  bool handleChatChannelMouse(const SDL_Event& event);
  bool handleMessagePaneMouse(const SDL_Event& event);
  // The chat bar's mouse in routing order: channel, message pane, chat log
  // (the input line click comes later, with the game view).
  bool handleChatMouse(const SDL_Event& event);
  // Empties what belongs to one game session (line, prompt, partners).
  void resetChatSession();
  const resource::Font* chatLogFont() const;

  struct ChatLine {
    std::string text;
    Color colour = 0;
    std::vector<std::string> wrapped;
  };
  struct InventoryNoticeEntry {
    std::string text;
    std::uint32_t value = 0;
    bool operator==(const InventoryNoticeEntry&) const = default;
  };
  int chatChannel = 0;  // 0 say, 1 shout, 2 whisper, 3 group, 4 clan, 5 nation
  bool whisperNameSet = false;
  std::string whisperName;
  std::deque<std::string> whisperPartners;  // newest first, at most 16
  int whisperPartnerRecall = -1;
  bool channelMenuOpen = false;
  std::uint64_t editCaret = 0;
  std::uint64_t editAnchor = kNoAnchor;
  std::deque<std::string> chatHistory;  // newest first, at most 20
  int chatHistoryRecall = -1;
  std::string chatSavedText;
  int lastDroppedSlot = -1;
  double lastDroppedAge = 0.0;
  bool spaceHeld = false;

  std::deque<ChatLine> chatLog;  // oldest first, at most 200
  int chatLogLineCount = 0;
  int chatLogWrapWidth = 0;
  int chatLogScroll = 0;
  bool chatLogDirty = false;
  std::unordered_map<int, InventoryNoticeEntry> inventorySnapshot;
  bool inventoryNoticesArmed = false;
  double inventoryStableTime = 0.0;

  int chatSplit = 1;
  double chatSplitFraction = 0.25;
  bool chatLogHidden = false;
  int chatLogOpacity = 1;
  int chatLogVisibleLines = 6;
  SDL_Rect chatLogPanelRect{0, 0, 0, 0};
  SDL_Rect chatLogTrackRect{0, 0, 0, 0};
  SDL_Rect chatLogThumbRect{0, 0, 0, 0};
  SDL_Rect chatLogGripRect{0, 0, 0, 0};
  bool chatLogResizing = false;
  bool chatLogThumbDragging = false;
  int chatLogDragStartY = 0;
  int chatLogDragStartValue = 0;
  std::vector<std::optional<Texture>> chatLineTextures;
  std::vector<std::optional<Texture>> chatOutlineTextures;
  SDL_Rect splitHandleRect{0, 0, 0, 0};
  bool splitHandleDragging = false;
  SDL_Rect channelButtonRect{0, 0, 0, 0};
  SDL_Rect channelMenuRect{0, 0, 0, 0};
  int channelMenuRowHeight = 0;
  std::optional<Texture> chatInputTexture;
  std::string chatInputTextureText;
  SDL_Rect messagePaneRegion{0, 0, 0, 0};
  double effectsPaneFraction = 0.42;
  SDL_Rect effectsDividerRect{0, 0, 0, 0};
  bool effectsDividerDragging = false;
  std::vector<std::string> messagePaneLines;
  std::vector<std::optional<Texture>> messagePaneTextures;
  int messagePaneCacheVersion = -1;
  int messagePaneCacheWidth = -1;
  int messagePaneScroll = 0;
  int messagePaneMaxScroll = 0;
  SDL_Rect messageTrackRect{0, 0, 0, 0};
  SDL_Rect messageThumbRect{0, 0, 0, 0};
  bool messageThumbDragging = false;
  int messageDragStartY = 0;
  int messageDragStartScroll = 0;

  // --- spells page of the side panel and the active effects ----------------
  // The spell list of tab 2: a click casts, a drag onto another row swaps
  // the two slots; the dragged spell's name follows the pointer.
  void loadSpellsTabArt();
  void renderSpellsTab();
  bool handleSpellsTabMouse(const SDL_Event& event);
  void renderSpellTooltip();
  // Cast flash and the edge scroll of a drag (per frame).
  void updateSpellsTab(double dt);
  // The spell in slot `slot`; null without a session or for slot 0 or below.
  const net::SpellSlot* findSpellBySlot(int slot) const;
  // The running timed effects at the steady clock's now.
  std::vector<EffectLine> timedEffectLines() const;
  int spellsVisibleRows = 13;
  int spellListCount = 0;
  SDL_Rect spellsTrackRect{0, 0, 0, 0};
  SDL_Rect spellsThumbRect{0, 0, 0, 0};
  SDL_Rect spellsToggleRect{0, 0, 0, 0};
  bool spellsThumbDragging = false;
  int spellsThumbDragY = 0;
  int spellsThumbDragScroll = 0;
  std::vector<SlotHitRect> spellSlotRects;
  SDL_Rect spellSlotArea{0, 0, 0, 0};
  int pressedSpellSlot = 0;
  bool spellDragMoved = false;
  double spellEdgeScrollTimer = 0.0;
  int castFlashSlot = 0;
  double castFlashAge = 0.0;
  Texture* spellsArt = nullptr;  // "spellinv", owned by the texture cache

  // The effects list in `pane`: dark or light text, two columns when they
  // fit, and a knob on `knobTrack` (an empty one keeps an inner scrollbar).
  void renderEffectsList(const SDL_Rect& pane, bool darkText, bool twoColumns, const SDL_Rect& knobTrack);
  std::vector<EffectLine> effectLines;
  std::vector<std::optional<Texture>> effectLineTextures;
  bool effectLinesDarkText = false;
  int effectsScroll = 0;
  int effectsTotalRows = 0;
  int effectsVisibleRows = 0;
  SDL_Rect effectsPaneRect{0, 0, 0, 0};
  SDL_Rect effectsTrackRect{0, 0, 0, 0};
  SDL_Rect effectsThumbRect{0, 0, 0, 0};

  // --- group page of the side panel ------------------------------------------
  // Member rows with a head portrait, the name and the vita and mana gauges.
  void loadGroupTabArt();
  // One gauge of the member row `row`: frame percent x 36 / 100 of `frames`
  // stretched over the gauge at art x `artX`, and the percentage on it.
  void drawGroupGauge(const std::array<Texture*, 37>& frames, int percent, int artX, const SDL_Rect& row);
  void drawGroupPortrait(const net::GroupMember& member, const SDL_Rect& box);
  Texture* groupPanelArt = nullptr;       // "grouppanel"
  Texture* groupRowArt = nullptr;         // "grouprow"
  Texture* groupButtonDownArt = nullptr;  // "groupbtndn"
  Texture* groupButtonUpArt = nullptr;    // "groupbtnup"
  std::array<Texture*, 37> groupVitaGauge{};  // "gauger" + frame
  std::array<Texture*, 37> groupManaGauge{};  // "gaugeb" + frame

  // --- in-game keyboard commands, side panel and its group and options tabs --
  // The in-game key chain after the modal boxes; true when a link took the key.
  bool handleInGameKey(const SDL_Event& event);
  // The window and game hotkeys of the chain; skipped while text is typed.
  bool handleWindowHotkey(const SDL_Event& event);
  bool handleSidePanelPagingKey(const SDL_Event& event);
  bool handleServerOptionKey(const SDL_Event& event);
  bool handlePanelKey(const SDL_Event& event);
  bool handleGameActionKey(const SDL_Event& event);
  // The side panel: tab strip, page choice, text pages and mouse.
  void renderSidePanelTabs();
  void renderSidePanel();
  void renderPanelTextPage();
  void buildStatusPanelLines(std::vector<PanelTextLine>& lines) const;
  bool handleSidePanelTabsMouse(const SDL_Event& event);
  bool handleSidePanelMouse(const SDL_Event& event);
  // Group and options pages.
  void renderGroupTab();
  bool handleGroupTabMouse(const SDL_Event& event);
  void loadOptionsTabArt();
  void renderOptionsTab();
  bool handleOptionsTabMouse(const SDL_Event& event);
  void releaseSidePanelTextures();

  int sidePanelTab = -1;  // -1 none, 0 user look, 1 items, 2 spells, 3 group, 5 options
  std::array<Texture*, 7> tabStripArt{};
  bool tabStripArtFailed = false;
  SDL_Rect tabStripRect{0, 0, 0, 0};
  SDL_Rect panelPageRect{0, 0, 0, 0};
  bool userLookArtFailed = false;  // the user look art could not be made: its text page stands in
  bool inventoryArtFailed = false;  // the items art could not be made: its text page stands in
  bool spellsArtFailed = false;     // the spells art could not be made: its text page stands in
  bool groupArtFailed = false;      // the group art could not be made: its text page stands in
  bool optionsArtFailed = false;
  std::vector<PanelTextLine> panelTextLines;
  std::vector<std::optional<Texture>> panelTextTextures;
  // Per-tab views and scrolls the page keys change.
  bool inventoryExpanded = false;
  int inventoryScroll = 0;
  bool spellsExpanded = false;
  int spellsScroll = 0;
  // Group page.
  bool groupExpanded = false;
  int groupScroll = 0;
  int groupVisibleRows = 1;
  SDL_Rect groupToggleRect{0, 0, 0, 0};
  SDL_Rect groupTrackRect{0, 0, 0, 0};
  SDL_Rect groupThumbRect{0, 0, 0, 0};
  bool groupThumbDragging = false;
  int groupDragStartY = 0;
  int groupDragStartScroll = 0;
  // Options page.
  int optionsScroll = 0;
  int optionsContentHeight = 282;
  int optionsViewHeight = 245;
  SDL_Rect optionsPageRect{0, 0, 0, 0};
  std::array<SDL_Rect, kOptionCount> optionRowRects{};
  SDL_Rect musicSliderRect{0, 0, 0, 0};
  SDL_Rect soundSliderRect{0, 0, 0, 0};
  SDL_Rect optionsTrackRect{0, 0, 0, 0};
  SDL_Rect optionsThumbRect{0, 0, 0, 0};
  bool optionsThumbDragging = false;
  int volumeDrag = -1;  // -1 none, 0 music, 1 sounds
  Texture* optionsPanelArt = nullptr;
  Texture* optionsCheckOffArt = nullptr;
  Texture* optionsCheckOnArt = nullptr;
  Texture* optionsThumbOnArt = nullptr;
  Texture* optionsThumbOffArt = nullptr;

  // --- inventory page and item information popup ----------------------------
  // The items page of the side panel (tab 1): slots in a list or a grid of
  // three, dragged to reorder or onto the game view to drop, double-clicked
  // to use; a right click opens the item information popup.
  void loadInventoryTabArt();
  void renderInventoryTab();
  // The dragged item's icon and name at the pointer, over every window.
  void renderDraggedItem();
  // Any press closes the item popup; a right click on a slot opens it.
  bool handleSidePanelRightClick(const SDL_Event& event);
  // Slot press, drag and release, scrollbar and wheel of the items page.
  bool handleInventoryMouse(const SDL_Event& event);
  // Scrolls while a dragged item is held at the edge of the slot area.
  void updateInventoryEdgeScroll(double dt);
  // `text` cut with "..." to `width` logical pixels in the page font.
  std::string cutTextToWidth(const std::string& text, int width);
  void drawPanelText(const std::string& text, int x, int y);
  void drawInventoryTabIcon(const net::InventoryItem* item, int cx, int cy, int size);
  // Opens the popup for the item whose metadata is found under lookupName.
  void openItemInfo(const std::string& lookupName, const std::string& title, std::uint32_t durability,
                    bool showCurrent, int x, int y);
  void renderItemTooltip();

  bool inventoryGridView = false;
  int inventoryVisibleSlots = 13;
  std::array<SDL_Rect, 4> inventoryViewButtons{};  // list, grid, third, expand
  SDL_Rect inventorySlotArea{0, 0, 0, 0};
  std::vector<SlotHitRect> inventorySlotRects;
  SDL_Rect inventoryTrackRect{0, 0, 0, 0};
  SDL_Rect inventoryThumbRect{0, 0, 0, 0};
  bool inventoryThumbDragging = false;
  int inventoryThumbDragY = 0;
  int inventoryThumbDragScroll = 0;
  int pressedItemSlot = 0;  // 0 none
  bool itemDragMoved = false;
  double inventoryEdgeScrollTimer = 0.0;
  Texture* inventoryListArt = nullptr;  // "iteminv_list"
  Texture* inventoryGridArt = nullptr;  // "iteminv_grid"
  ItemInfoState itemInfo;

  // --- minimap panel and full map ---------------------------------------------
  // The panel in the top-left corner of the game view and the full map
  // window; both show `minimapTexture` with dots for the player, the
  // visible entities and the remembered NPCs.
  void renderMinimap();
  void renderCameraHint();
  void renderFullMap();
  void loadFullMapArt();
  // Left presses on the panel's toggle icon and buttons; true when used.
  bool handleMinimapMouse(const SDL_Event& event);
  // The full map's part of a mouse press, then the panel's; true when used.
  bool handleFullMapAndMinimapMouse(const SDL_Event& event);
  // Key commands: M flips the full map, Esc closes it; both click (408).
  void toggleFullMap();
  void closeFullMap();
  // A round marker centred at (x, y) with a halo of haloSize (none when not
  // above size).
  void drawMapDot(int x, int y, int size, int haloSize, Color colour, std::uint8_t haloAlpha);
  // The remembered NPCs of the current map, each only when its dot lies
  // wholly inside `clip`.
  void drawKnownNpcDots(const MapMapping& mapping, int dotSize, const SDL_Rect& clip, Color colour);
  SDL_Rect minimapToggleRect{0, 0, 0, 0};
  SDL_Rect minimapPanelRect{0, 0, 0, 0};
  SDL_Rect minimapFullButton{0, 0, 0, 0};
  SDL_Rect minimapOpacityButton{0, 0, 0, 0};
  SDL_Rect minimapModeButton{0, 0, 0, 0};
  SDL_Rect minimapZoomOutButton{0, 0, 0, 0};
  SDL_Rect minimapZoomInButton{0, 0, 0, 0};
  bool fullMapOpen = false;
  SDL_Rect fullMapPlateRect{0, 0, 0, 0};
  SDL_Rect fullMapOkRect{0, 0, 0, 0};
  Texture* fullMapBackTexture = nullptr;   // "fullmap_back"
  Texture* fullMapPlateTexture = nullptr;  // "fullmap_plate"
  bool fullMapArtTried = false;
  bool fullMapHover = false;  // the mouse was over the picture at the last draw
  int fullMapHoverX = 0;
  int fullMapHoverY = 0;
  std::string fullMapHoverName;
  Color fullMapHoverColour = 0;
  int fullMapMouseX = -1;
  int fullMapMouseY = -1;


  // --- effect instances and combat feedback (world/application_effects.cpp,
  // world/application_combat.cpp) --------------------------------------------
  // Starts an instance of the server's effect, or the white flash of an
  // effect number without frames. The library is made by the first call.
  void spawnEffect(const net::EffectEvent& event);
  // Moves instances with their owners, advances and removes finished ones.
  void updateEffects(double dt);
  // The update step's effect part: map change, queued events, instances,
  // the flash countdown.
  void takeEffectEvents(double dt);
  // Draws the cursor's current frame of one list of an instance.
  void renderEffectLayer(const EffectInstance& instance, const EffectFrameList* list, const FrameCursor& cursor);
  // Every instance's back (`front` false) or front list, in list order.
  void renderEffectLayers(bool front);
  // The texture entry of a frame id, made on first use (a frame that does
  // not decode or upload is recorded as not loaded).
  EffectFrameTexture& effectFrameTexture(int frameId);
  void clearEffectTextures();
  std::unique_ptr<EffectLibrary> effects;
  bool effectLibraryFailed = false;
  std::vector<EffectInstance> effectInstances;  // oldest first
  std::set<int> reportedEffects;
  int effectMapChangeSeen = 0;

  // Combat feedback: damage numbers, hit bursts, dust, the target flash.
  struct FloatingText {
    int ownerEntityId = 0;
    double x = 0.0;
    double y = 0.0;
    double age = 0.0;
    double life = 0.0;
    int width = 0;
    int height = 0;
    std::optional<Texture> text;
    std::optional<Texture> outline;
  };
  void showDamageNumber(const net::HitNotice& notice);
  // Appends a floating text; false when none could be made.
  bool addFloatingText(double x, double y, const std::string& text, Color colour, double life,
                       const resource::Font* font = nullptr);
  // The update step's hit notices, bursts and health bars, and the texts.
  void takeHitNotices();
  void updateCombatMarks(double dt);
  void updateFloatingTexts(double dt);
  void updateTargetFlash(double dt);
  void spawnDustPuff(double x, double y, int facing, int group);
  void updateDustPuffs(double dt);
  // The update step's death events and the ageing of the death animations.
  void takeDeathEvents(double dt);
  void renderHitBursts();
  void renderDustPuffs();
  void renderTargetFlash();
  void renderFloatingTexts();
  std::vector<FloatingText> floatingTexts;
  std::vector<HitBurst> hitBursts;
  std::vector<DustPuff> dustPuffs;
  std::uint32_t dustRandom = kDustRandomSeed;
  double dustEmitTimer = 0.0;
  int dustTick = 0;
  Texture* dustTexture = nullptr;
  bool dustTextureFailed = false;
  std::uint32_t targetFlashId = 0;
  double targetFlashTime = 0.0;

  // --- darkness and light items (client/world/application_darkness.cpp) -----
  // The translucent black layer over dark maps, with a soft flickering hole
  // around the player while a light-giving weapon or shield is worn. Drawn
  // once per in-game frame inside the game view; `darkness` and
  // `lightClock` (above) are its level and flicker clock.
  void renderDarkness();
  // Makes the 128x128 light-hole picture; tried once per run.
  void createLightTexture();
  // Reads `light_items.txt` (packed asset file first, then the assets
  // folder); read once per run.
  void loadLightItems();
  std::unique_ptr<Texture> lightTexture;
  bool lightTextureTried = false;
  bool lightItemsLoaded = false;
  std::vector<int> lightWeapons;  // weapon looks that give light
  std::vector<int> lightShields;  // shield looks that give light

  // --- fonts ----------------------------------------------------------------
  std::unique_ptr<resource::Font> uiFont;
  std::unique_ptr<resource::Font> smallFont;
  std::unique_ptr<resource::Font> boldFont;
  std::unique_ptr<resource::Font> titleFont;
  std::unique_ptr<resource::Font> uiFontScaled;
  std::unique_ptr<resource::Font> pixelFont;
  std::unique_ptr<resource::Font> textFont;
  std::unique_ptr<resource::Font> uiFontLarge;
  std::unique_ptr<resource::Font> chatFont;

  // --- items: effects list mouse -------------------------------------------
  bool handleEffectsListMouse(const SDL_Event& event);
  EffectsListDrag effectsListDrag;
  // --- world map window (client/world/application_world_map.cpp) ------------
  void openWorldMap();
  void closeWorldMap();
  // Opens the window from a new record of the session; while it is open, a
  // different record opens it again.
  void takeWorldMapRecord();
  // Walks a travel on and ends it in the travel request.
  void updateWorldMap(double dt);
  bool handleWorldMapMouse(const SDL_Event& event);
  // Esc, the arrows and Return while the window is open; true when taken.
  bool handleWorldMapKey(const SDL_Event& event);
  void stepWorldMapSelection(int step);
  void startWorldMapTravel(int index);
  void renderWorldMap();
  void releaseWorldMapTextures();
  WorldMapState worldMap;
  // --- cutscene player (client/world/application_cutscene.cpp) -------------
  bool loadCutscene(int id);
  void updateCutscene(double dt);
  bool handleCutsceneEvent(const SDL_Event& event);
  void renderCutscene();
  CutscenePlayer cutscenePlayer;
  // --- music (client/audio/application_music.cpp) ---------------------------
  void updateMusic();  // once per in-game frame, before the world pass
  MusicState music;
  // --- see-through strips (client/world/application_see_through.cpp) -------
  std::vector<SeeThroughStrip> seeThroughStrips;  // reused for every slice
  void drawObjectSlice(const DrawRecord& r);
  // --- memory diagnostics overlay (F12; its figures and the drawing) ---------
  MemoryStats memoryStats;
  double memoryStatsTimer = 0.0;
  void refreshMemoryStats();
  void renderMemoryOverlay();
  // --- NPC dialog, merchant window, paper popup (client/windows/) --------
  void updateNpcWindows();  // opens the dialog and the merchant window on new records
  void updatePaperPopup();  // opens the paper on a new record
  void resetNpcWindows();   // session reset: closed, counter copies taken
  void renderNpcDialog();
  void renderShop();
  void renderPaperPopup();
  bool handlePaperKey(const SDL_Event& event);
  bool handleShopKey(const SDL_Event& event);
  bool handleNpcDialogKey(const SDL_Event& event);
  bool handlePaperMouse(const SDL_Event& event);
  bool handleShopMouse(const SDL_Event& event);
  bool handleNpcDialogMouse(const SDL_Event& event);
  // Typed text for the editable paper or the dialog's entry line; false
  // when neither takes it.
  bool takeNpcWindowText(const std::string& text);
  void answerNpcDialog(std::uint8_t code);
  void answerShop(bool confirm);
  ShopRow shopRow(int index) const;
  void closePaperPopup();
  NpcDialogState npcDialog;
  ShopState shop;
  PaperPopupState paperPopup;
  NpcWindowArt npcArt;
  // --- status windows: user look of tab 0, ranking, user list (hud/application_user_look*.cpp, windows/) ---
  void renderUserLook();
  bool handleUserLookMouse(const SDL_Event& event);
  void clearUserLookRects();
  void takeOtherProfile();  // the update step: a new profile opens the other player's look
  void openRanking();
  void renderRanking();
  bool handleRankingMouse(const SDL_Event& event);
  bool handleRankingKey(const SDL_Event& event);
  void openUserList();
  void renderUserList();
  bool handleUserListMouse(const SDL_Event& event);
  bool handleUserListKey(const SDL_Event& event);  // Ctrl+W, and the open window's keys
  UserLookState userLook;
  RankingWindowState rankingWindow;
  UserListWindowState userListWindow;
  // --- new character screen, change password dialog (hud/application_new_character*.cpp, application_change_password.cpp) ---
  void openNewCharacter();
  void closeNewCharacter();  // wipes the fields
  void handleNewCharacterEvent(const SDL_Event& event);
  void submitNewCharacter();
  void renderNewCharacterScreen();
  void openChangePassword();
  void closeChangePassword();  // wipes the fields
  void handleChangePasswordEvent(const SDL_Event& event);
  void submitChangePassword();
  void renderChangePasswordForm();
  NewCharacterState newCharacterScreen;
  ChangePasswordState changePasswordDialog;
  // --- macros and hotkeys, the macro window (hud/application_macros.cpp, windows/application_macro_window.cpp) ---
  bool runMacro(int slot, int page);  // slot 1..10, page 0..2
  bool useItemByLetter(int letter);
  bool handleMacroHotkey(const SDL_Event& event);  // the number keys and Ctrl with a letter
  void updateHeldHotkey(double dt);
  void openMacroWindow();
  bool handleMacroWindowKey(const SDL_Event& event);  // every key while open
  void setMacroText(const char* typed);
  bool handleMacroWindowMouse(const SDL_Event& event);
  void renderMacroWindow();
  MacroState macros;
  // --- bulletin boards and the mailbox (windows/application_boards.cpp, application_mail.cpp) ---
  void openBoards();
  void renderBoards();
  bool handleBoardKey(const SDL_Event& event);
  bool handleBoardMouse(const SDL_Event& event);
  void openMail();
  void renderMail();
  bool handleMailMouse(const SDL_Event& event);
  bool takeBoardWindowText(const std::string& text);  // both composers; false when neither takes it
  BoardsWindowState boards;
  MailWindowState mail;
  // --- exchange and item creation windows (client/windows/application_exchange*.cpp, application_creation*.cpp) ---
  void updateExchangeWindow();  // opens and closes it on new exchange records
  void resetTradeWindows();     // session reset: closed, counter copy taken
  void renderExchange();
  void renderCreation();
  bool handleExchangeKey(const SDL_Event& event);
  bool handleCreationKey(const SDL_Event& event);
  bool handleExchangeMouse(const SDL_Event& event);
  bool handleCreationMouse(const SDL_Event& event);
  void closeExchange(bool sendCancel);
  void openCreation();  // Shift+I, when nothing stands in the way
  void closeCreation();
  TradeWindowsState trade;

 private:
  void startUp(const StartupHooks& hooks);
  void openFonts(const std::function<std::string(const std::string&)>& systemFontPath);
  void loadCursors();
  void releaseCursors();
  void releaseAudio();
  void updateSettingsAutosave(double dt);
  void updateInGame(double dt);
  void updateTimedRequests(double dt);
  void updateGroupRefresh(double dt);
  void updateMapUpkeep(double dt);
  void updateMapCacheFiles(double dt);
  void takeServerEvents(double dt);
};

}  // namespace tavrin::core
