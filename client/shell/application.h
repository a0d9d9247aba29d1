// The one object that owns the whole client: window, renderer, settings,
// fonts and the state of every screen. Screens and windows are its member
// functions; each feature keeps its state in one record declared in the
// feature's own folder and held here through an owning pointer, so a file
// includes only the records it uses (the comment beside each pointer names
// the header). application.cpp makes the records and destroys them.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/net/net_timing.h"
#include "client/render/color.h"
#include "client/render/text_layout.h"
#include "client/shell/ui_options.h"

struct Mix_Chunk;

namespace tavrin {
class AssetPack;
class Camera;
class ObjectTable;
class Renderer;
class Texture;
class TextureCache;
class TileSet;
class UiArchiveSet;
class Window;
struct ActorSprite;
struct Appearance;
struct ComposedSprite;
struct EffectFrameList;
struct EffectFrameTexture;
struct EffectInstance;
struct EffectLine;
struct FrameCursor;
struct ItemIcon;
struct ItemInfoState;
struct LegendIcon;
struct MapMapping;
struct MobEffect;
struct MountedRider;
struct MusicState;
struct PanelTextLine;
struct PaperdollParts;
struct TargetCandidate;
struct TextCaret;
struct WrappedText;
namespace resource {
class Font;
}
namespace net {
class GameSession;
struct EffectEvent;
struct GroupMember;
struct HitNotice;
struct InventoryItem;
struct SessionEntity;
struct SpellSlot;
}  // namespace net
}  // namespace tavrin

namespace tavrin::core {

struct FrameTimer;
class SettingsStore;
struct ConfirmLine;
struct CounterCopy;
struct CutscenePlayer;
struct DrawRecord;
struct ShopRow;
struct ActorsState;
struct BoardsWindowState;
struct ChangePasswordState;
struct ChatState;
struct CombatFeedbackState;
struct ConfirmationsState;
struct CursorState;
struct EffectsListState;
struct GroupTabState;
struct HudState;
struct InventoryTabState;
struct ItemGraphicsState;
struct ItemMetadataState;
struct LightingState;
struct LinkDialogState;
struct LoginScreensState;
struct MacroState;
struct MailWindowState;
struct MapDataState;
struct MapSceneState;
struct MemoryOverlayState;
struct MinimapState;
struct MovementState;
struct NewCharacterState;
struct NoticeBoxState;
struct NpcDialogState;
struct NpcWindowArt;
struct OptionsTabState;
struct PaperPopupState;
struct PaperdollState;
struct RankingWindowState;
struct RidingsState;
struct ScrollbarArtState;
struct ShopState;
struct SidePanelState;
struct SoundEffectsState;
struct SpellsTabState;
struct TargetingState;
struct TextEditState;
struct ThrowConfirmState;
struct TimedRequestsState;
struct TradeWindowsState;
struct UserListWindowState;
struct UserLookState;
struct WindowArtState;
struct WorldEffectsState;
struct WorldMapState;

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
  // --- start-up, main loop, events, update, frame, shutdown
  // (shell/application.cpp, application_events.cpp, application_drag_motion.cpp,
  // application_window_hits.cpp, application_update.cpp, application_render.cpp,
  // application_shutdown.cpp, application_text.cpp, application_options.cpp) --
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
  // A motion given first to whatever holds a drag under way; true when it
  // took it.
  bool handleDragMotion(const SDL_Event& event);
  // Every drag ends: a left release anywhere, on any screen (one a playing
  // cutscene holds back included), and the session reset.
  void endAllDrags();
  // The drags whose owner (a window, a page of the side panel, the game
  // screen) no longer shows them end; after every event and update step.
  void endDragsOfClosedOwners();
  // True when a window, box or map drawn over the game view or the panel
  // lies at canvas point (x, y) in the last frame (application_window_hits.cpp).
  bool windowDrawnAt(int x, int y) const;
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
  // (a WidthMeasurer of client/render/text_layout.h)
  static std::function<int(const std::string&)> ukurDenganMuka(const resource::Font* font);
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

  // --- the shell's own state (client/shell/application.cpp start-up) -------
  bool running = true;
  bool sdlReady = false;
  bool imageReady = false;
  bool fontsReady = false;
  bool audioReady = false;
  bool settingsLoaded = false;  // start-up took the interface options from `settings`
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  int uiScale = 1;
  std::unique_ptr<AssetPack> assets;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<TileSet> groundTiles;
  std::unique_ptr<TileSet> objectTiles;
  std::unique_ptr<ObjectTable> objectTable;
  std::unique_ptr<Camera> camera;
  // Interface art archives, made for "assets/data" by the first art loader
  // that needs them.
  std::unique_ptr<UiArchiveSet> uiArchives;
  std::unique_ptr<resource::Font> uiFont;
  std::unique_ptr<resource::Font> smallFont;
  std::unique_ptr<resource::Font> boldFont;
  std::unique_ptr<resource::Font> titleFont;
  std::unique_ptr<resource::Font> uiFontScaled;
  std::unique_ptr<resource::Font> pixelFont;
  std::unique_ptr<resource::Font> textFont;
  std::unique_ptr<resource::Font> uiFontLarge;
  std::unique_ptr<resource::Font> chatFont;
  // Settings and interface options.
  std::unique_ptr<SettingsStore> settings;
  std::array<bool, kOptionCount> options{};
  int musicVolume = 70;
  int soundVolume = 100;
  double settingsSaveTimer = 0.0;
  // The pointer in logical canvas coordinates: read from SDL's mouse state
  // at start-up and whenever the pointer enters the window, then followed
  // by the motion events.
  int mouseX = -1;
  int mouseY = -1;
  void takePointerFromMouseState();
  int screenState = kScreenSplash;
  // Frame timing and clocks.
  std::unique_ptr<FrameTimer> frameTimer;
  double clock = 0.0;
  // Seconds for colour cycling (paperdolls, item icons), advanced at the
  // start of every update step.
  double cycleClock = 0.0;
  double animationClock = 0.0;
  double uiClock = 0.0;
  bool leaving = false;
  double leaveTimer = 0.0;
  std::uint64_t frameNumber = 0;
  // The session link.
  std::string networkStatusText = "Network: not connected";
  std::unique_ptr<net::GameSession> session;

  // --- feature records: one per feature, in the header named beside it -----
  std::unique_ptr<CursorState> cursors;  // client/shell/cursor_state.h
  std::unique_ptr<LoginScreensState> loginScreens;  // client/hud/login_screens_state.h
  std::unique_ptr<NewCharacterState> newCharacterScreen;  // client/hud/login_dialogs.h
  std::unique_ptr<ChangePasswordState> changePasswordDialog;  // client/hud/login_dialogs.h
  std::unique_ptr<SoundEffectsState> soundEffects;  // client/audio/sound_effects_state.h
  std::unique_ptr<MusicState> music;  // client/audio/music_player.h
  std::unique_ptr<TimedRequestsState> timedRequests;  // client/shell/timed_requests_state.h
  std::unique_ptr<MemoryOverlayState> memoryOverlay;  // client/shell/memory_overlay_state.h
  std::unique_ptr<ItemMetadataState> metadataCache;  // client/shell/item_metadata_state.h
  std::unique_ptr<ItemGraphicsState> itemGraphics;  // client/render/item_graphics_state.h
  std::unique_ptr<ScrollbarArtState> scrollbarArt;  // client/render/scrollbar_art_state.h
  std::unique_ptr<TextEditState> textEdit;  // client/hud/text_edit_state.h
  std::unique_ptr<MapDataState> mapData;  // client/world/map_data_state.h
  std::unique_ptr<MapSceneState> mapScene;  // client/world/map_scene_state.h
  std::unique_ptr<MinimapState> minimap;  // client/world/minimap_state.h
  std::unique_ptr<MovementState> movement;  // client/world/movement_state.h
  std::unique_ptr<WorldEffectsState> worldEffects;  // client/world/world_effects_state.h
  std::unique_ptr<CombatFeedbackState> combat;  // client/world/combat_feedback_state.h
  std::unique_ptr<LightingState> lighting;  // client/world/lighting_state.h
  std::unique_ptr<WorldMapState> worldMap;  // client/world/world_map.h
  std::unique_ptr<CutscenePlayer> cutscenePlayer;  // client/world/cutscene_player.h
  std::unique_ptr<ActorsState> actors;  // client/actors/actors_state.h
  std::unique_ptr<RidingsState> ridings;  // client/actors/ridings_state.h
  std::unique_ptr<PaperdollState> paperdolls;  // client/actors/paperdoll_state.h
  std::unique_ptr<TargetingState> targeting;  // client/hud/targeting_state.h
  std::unique_ptr<HudState> hud;  // client/hud/hud_state.h
  std::unique_ptr<ChatState> chat;  // client/hud/chat_state.h
  std::unique_ptr<SidePanelState> sidePanel;  // client/hud/side_panel_state.h
  std::unique_ptr<InventoryTabState> inventoryTab;  // client/hud/inventory_tab_state.h
  std::unique_ptr<ItemInfoState> itemInfo;  // client/hud/inventory_tab.h
  std::unique_ptr<SpellsTabState> spellsTab;  // client/hud/spells_tab_state.h
  std::unique_ptr<EffectsListState> effectsList;  // client/hud/effects_list_state.h
  std::unique_ptr<GroupTabState> groupTab;  // client/hud/group_tab_state.h
  std::unique_ptr<OptionsTabState> optionsTab;  // client/hud/options_tab_state.h
  std::unique_ptr<UserLookState> userLook;  // client/hud/user_look.h
  std::unique_ptr<RankingWindowState> rankingWindow;  // client/windows/status_windows.h
  std::unique_ptr<UserListWindowState> userListWindow;  // client/windows/status_windows.h
  std::unique_ptr<ConfirmationsState> confirmations;  // client/windows/confirmations_state.h
  std::unique_ptr<ThrowConfirmState> throwConfirm;  // client/windows/confirmations.h
  std::unique_ptr<NoticeBoxState> noticeBox;  // client/windows/notice_box.h
  std::unique_ptr<LinkDialogState> linkDialog;  // client/windows/link_dialog.h
  std::unique_ptr<WindowArtState> windowArt;  // client/windows/window_art_state.h
  std::unique_ptr<NpcWindowArt> npcArt;  // client/windows/npc_window_art.h
  std::unique_ptr<NpcDialogState> npcDialog;  // client/windows/npc_dialog.h
  std::unique_ptr<ShopState> shop;  // client/windows/shop_window.h
  std::unique_ptr<PaperPopupState> paperPopup;  // client/windows/paper_popup.h
  std::unique_ptr<MacroState> macros;  // client/hud/macros.h
  std::unique_ptr<BoardsWindowState> boards;  // client/windows/board_windows.h
  std::unique_ptr<MailWindowState> mail;  // client/windows/board_windows.h
  std::unique_ptr<TradeWindowsState> trade;  // client/windows/trade_windows.h

  // --- what each feature answers the shell's tables: the drag table
  // (shell/application_drag_motion.cpp), the windows drawn at a point
  // (application_window_hits.cpp) and the session counter copies
  // (session_counter_copies.cpp). Each is defined in the feature's own file,
  // so the tables include none of the features' headers. A drag under way is
  // one its owner still shows; endXDrags ends the feature's drags whether or
  // not. --------------------------------------------------------------------
  // hud/application_side_panel_options.cpp, application_inventory_tab.cpp,
  // application_side_panel_spells.cpp, application_side_panel_group.cpp,
  // application_effects_list.cpp, application_user_look.cpp,
  // application_chat_mouse.cpp
  bool optionsTabDragUnderWay() const;
  void endOptionsTabDrags();
  bool inventoryTabDragUnderWay() const;
  void endInventoryTabDrags();
  bool spellsTabDragUnderWay() const;
  void endSpellsTabDrags();
  bool groupTabDragUnderWay() const;
  void endGroupTabDrags();
  bool effectsListDragUnderWay() const;
  void endEffectsListDrags();
  bool userLookDragUnderWay() const;
  void endUserLookDrags();
  static std::span<const CounterCopy> userLookCounterCopies();
  bool chatDragUnderWay() const;
  void endChatDrags();
  // windows/application_notice_box.cpp, application_confirmations.cpp,
  // application_link_dialog.cpp
  bool noticeBoxDragUnderWay() const;
  void endNoticeBoxDrags();
  bool noticeBoxDrawnAt(int x, int y) const;
  bool confirmationsDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> confirmationsCounterCopies();
  bool linkDialogDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> linkDialogCounterCopies();
  // windows/application_exchange.cpp, application_creation.cpp
  bool exchangeDragUnderWay() const;
  void endExchangeDrags();
  bool exchangeDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> exchangeCounterCopies();
  bool creationDragUnderWay() const;
  void endCreationDrags();
  bool creationDrawnAt(int x, int y) const;
  // windows/application_paper_popup.cpp, application_shop.cpp,
  // application_npc_dialog.cpp
  bool paperDragUnderWay() const;
  void endPaperDrags();
  bool paperDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> paperCounterCopies();
  bool shopDragUnderWay() const;
  void endShopDrags();
  bool shopDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> shopCounterCopies();
  bool npcDialogDragUnderWay() const;
  void endNpcDialogDrags();
  bool npcDialogDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> npcDialogCounterCopies();
  // world/application_world_map.cpp
  bool worldMapDragUnderWay() const;
  void endWorldMapDrags();
  bool worldMapDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> worldMapCounterCopies();
  // windows/application_macro_window.cpp, application_ranking.cpp,
  // application_user_list.cpp
  bool macroWindowDragUnderWay() const;
  void endMacroWindowDrags();
  bool macroWindowDrawnAt(int x, int y) const;
  bool rankingDragUnderWay() const;
  void endRankingDrags();
  bool rankingDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> rankingCounterCopies();
  bool userListDragUnderWay() const;
  void endUserListDrags();
  bool userListDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> userListCounterCopies();
  // windows/application_boards.cpp, application_mail.cpp
  bool boardsDragUnderWay() const;
  void endBoardsDrags();
  bool boardsDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> boardsCounterCopies();
  bool mailDragUnderWay() const;
  void endMailDrags();
  bool mailDrawnAt(int x, int y) const;
  static std::span<const CounterCopy> mailCounterCopies();

  // --- map-server session upkeep: entry, pump, lost connection, metadata
  // (shell/application_session.cpp) ------------------------------------------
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

  // --- item graphics: item art, item table, palette overrides, icons
  // (render/application_item_icons.cpp) --------------------------------------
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

  // --- UI art, drawing helpers, map scene, map requests, minimap picture
  // (render/application_draw_*.cpp, world/application_scene.cpp,
  // world/application_map_requests.cpp, world/application_minimap.cpp) -------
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

  // Minimap picture: the texture "minimap" of the whole current map.
  void rebuildMinimap();
  bool loadMinimapPicture(int mapId, int width, int height, std::vector<std::uint8_t>& pixels, int& widthOut,
                          int& heightOut);
  int buildMinimapImage(int width, int height, std::vector<std::uint8_t>& pixels);
  void uploadMinimapTexture(const std::vector<std::uint8_t>& pixels, int imageWidth, int imageHeight, int width,
                            int height);

  // --- text editing, sounds, confirmations, login screens
  // (hud/application_text_edit.cpp, audio/application_sound.cpp,
  // hud/application_login*.cpp, shell/application_reset.cpp,
  // windows/application_confirmations.cpp, application_notice_box.cpp,
  // application_link_dialog.cpp) ----------------------------------------------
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

  // Sound effect `soundId` of the sound archive, once, on the first free
  // channel; nothing without a mixer or for ids of 0 and below.
  void playSound(int soundId);
  // Frees the decoded effects and closes the sound archive (shutdown).
  void releaseSoundEffects();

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
  void resetLinkDialog();  // session reset: closed, the link forgotten

  // --- local player movement, walking and path finding
  // (shell/application_movement.cpp, world/application_walk*.cpp,
  // world/application_game_view_click.cpp) -------------------------------------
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

  // --- actor motion and drawing (actors/application_actors_*.cpp; updateChat
  // in hud/application_chat.cpp) ----------------------------------------------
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
  // (a PartCountLookup of client/actors/appearance.h)
  std::function<int(const std::string& kind)> partCountLookup() const;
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

  // --- character part library and sprite cache
  // (actors/application_actors_paperdoll.cpp) ---------------------------------
  // The paperdoll image of a look in a pose, composed once per look, pose,
  // frame and colour-cycle phase and kept as textures; null without a part
  // library or texture cache, for a look that composes to nothing, and for
  // one whose upload failed. A negative `weaponAnimation` follows `animation`.
  ActorSprite* compositeForAppearance(const PaperdollParts& parts, int facing, int frame, int animation,
                                      int weaponAnimation, int faceAnimation, int emotion);
  // Uploads a composed image under its sprite key (an existing entry is
  // kept); a composition of nothing is remembered as an empty entry.
  ActorSprite* cacheCharacterTexture(const std::string& key, const ComposedSprite& composed);

  // --- targeting and spell casting (hud/application_targeting.cpp,
  // hud/application_spell_casting.cpp) ----------------------------------------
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

  // --- HUD frame, button strip, menu, status bars (hud/application_hud*.cpp) -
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

  // --- chat input, chat log, chat bar and message pane
  // (hud/application_chat*.cpp) -----------------------------------------------
  // The chat line: open state `textEntryActive`, text `textEntryText`, letter
  // prompt `textEntryPromptKind` (0 none, 1..11), swallowed next text
  // `suppressNextText`, all in the chat record.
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

  // --- spells page of the side panel and the active effects
  // (hud/application_side_panel_spells.cpp, hud/application_effects_list.cpp) -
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

  // The effects list in `pane`: dark or light text, two columns when they
  // fit, and a knob on `knobTrack` (an empty one keeps an inner scrollbar).
  void renderEffectsList(const SDL_Rect& pane, bool darkText, bool twoColumns, const SDL_Rect& knobTrack);

  // --- group page of the side panel (hud/application_side_panel_group.cpp) ---
  // Member rows with a head portrait, the name and the vita and mana gauges.
  void loadGroupTabArt();
  // One gauge of the member row `row`: frame percent x 36 / 100 of `frames`
  // stretched over the gauge at art x `artX`, and the percentage on it.
  void drawGroupGauge(const std::array<Texture*, 37>& frames, int percent, int artX, const SDL_Rect& row);
  void drawGroupPortrait(const net::GroupMember& member, const SDL_Rect& box);

  // --- in-game keyboard commands, side panel and its group and options tabs
  // (shell/application_keys.cpp, hud/application_side_panel*.cpp) -------------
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

  // --- inventory page and item information popup
  // (hud/application_inventory_tab.cpp, hud/application_item_info.cpp) --------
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

  // --- minimap panel and full map (world/application_minimap_panel*.cpp) ------
  // The panel in the top-left corner of the game view and the full map
  // window; both show `minimapTexture` with dots for the player, the
  // visible entities and the remembered NPCs.
  void renderMinimap();
  void renderCameraHint();
  void renderFullMap();
  void loadFullMapArt();
  // Left presses on the panel's toggle icon and buttons; true when used.
  bool handleMinimapMouse(const SDL_Event& event);
  // The full map's part of a mouse press, then the open panel's; true when
  // used. Both lie over the HUD's windows.
  bool handleFullMapAndMinimapMouse(const SDL_Event& event);
  // A press on the closed panel's toggle, which the frame picture draws
  // under the HUD's windows; true when used.
  bool handleClosedMinimapMouse(const SDL_Event& event);
  // Key commands: M flips the full map, Esc closes it; both click (408).
  void toggleFullMap();
  void closeFullMap();
  // A round marker centred at (x, y) with a halo of haloSize (none when not
  // above size).
  void drawMapDot(int x, int y, int size, int haloSize, Color colour, std::uint8_t haloAlpha);
  // The remembered NPCs of the current map, each only when its dot lies
  // wholly inside `clip`.
  void drawKnownNpcDots(const MapMapping& mapping, int dotSize, const SDL_Rect& clip, Color colour);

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
  // Damage numbers, hit bursts, dust puffs, the target flash, health bars
  // and dying monsters all go, and the dust's clock and chance start over
  // (session reset).
  void forgetCombatMarks();
  void renderHitBursts();
  void renderDustPuffs();
  void renderTargetFlash();
  void renderFloatingTexts();

  // --- darkness and light items (client/world/application_darkness.cpp) -----
  // The translucent black layer over dark maps, with a soft flickering hole
  // around the player while a light-giving weapon or shield is worn. Drawn
  // once per in-game frame inside the game view; `darkness` and
  // `lightClock` (the lighting record) are its level and flicker clock.
  void renderDarkness();
  // Makes the 128x128 light-hole picture; tried once per run.
  void createLightTexture();
  // Reads `light_items.txt` (packed asset file first, then the assets
  // folder); read once per run.
  void loadLightItems();

  // --- items: effects list mouse (hud/application_effects_list.cpp) -----------
  bool handleEffectsListMouse(const SDL_Event& event);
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
  // --- cutscene player (client/world/application_cutscene.cpp) -------------
  bool loadCutscene(int id);
  void updateCutscene(double dt);
  bool handleCutsceneEvent(const SDL_Event& event);
  void renderCutscene();
  // --- music (client/audio/application_music.cpp) ---------------------------
  void updateMusic();  // once per in-game frame, before the world pass
  // --- see-through strips (client/world/application_see_through.cpp) -------
  void drawObjectSlice(const DrawRecord& r);
  // --- memory diagnostics overlay: F12, its figures and the drawing
  // (shell/application_memory.cpp) --------------------------------------------
  void refreshMemoryStats();
  void renderMemoryOverlay();
  // --- NPC dialog, merchant window, paper popup (windows/application_npc_dialog.cpp,
  // windows/application_shop.cpp, windows/application_paper_popup.cpp) --------
  void updateNpcWindows();  // opens the dialog and the merchant window on new records
  void updatePaperPopup();  // opens the paper on a new record
  void resetNpcWindows();   // session reset: closed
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
  // --- status windows: user look of tab 0, ranking, user list (hud/application_user_look*.cpp, windows/) ---
  void renderUserLook();
  bool handleUserLookMouse(const SDL_Event& event);
  void clearUserLookRects();
  void takeOtherProfile();  // the update step: a new profile opens the other player's look
  void openRanking();
  void resetRankingWindow();  // session reset: closed, a page it waited for no longer awaited
  void renderRanking();
  bool handleRankingMouse(const SDL_Event& event);
  bool handleRankingKey(const SDL_Event& event);
  void openUserList();
  void resetUserListWindow();  // session reset: closed, its columns of the session's list forgotten
  void renderUserList();
  bool handleUserListMouse(const SDL_Event& event);
  bool handleUserListKey(const SDL_Event& event);  // Ctrl+W, and the open window's keys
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
  // --- bulletin boards and the mailbox (windows/application_boards.cpp, application_mail.cpp) ---
  void openBoards();
  void renderBoards();
  bool handleBoardKey(const SDL_Event& event);
  bool handleBoardMouse(const SDL_Event& event);
  void openMail();
  void resetBoardWindows();  // session reset: the boards and the mailbox closed and emptied
  void renderMail();
  bool handleMailMouse(const SDL_Event& event);
  bool takeBoardWindowText(const std::string& text);  // both composers; false when neither takes it
  // --- exchange and item creation windows (client/windows/application_exchange*.cpp, application_creation*.cpp) ---
  void updateExchangeWindow();  // opens and closes it on new exchange records
  void resetTradeWindows();     // session reset: closed
  void renderExchange();
  void renderCreation();
  bool handleExchangeKey(const SDL_Event& event);
  bool handleCreationKey(const SDL_Event& event);
  bool handleExchangeMouse(const SDL_Event& event);
  bool handleCreationMouse(const SDL_Event& event);
  void closeExchange(bool sendCancel);
  void openCreation();  // Shift+I, when nothing stands in the way
  void closeCreation();

 private:
  // Start-up and the update step's parts (shell/application.cpp,
  // application_cursors.cpp, application_shutdown.cpp, application_update.cpp).
  void startUp(const StartupHooks& hooks);
  // An event to the screen and the handlers that take it (handleEvent then
  // ends the drags it ended; shell/application_events.cpp).
  void routeEvent(const SDL_Event& event);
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
