#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiTypes.h"

namespace eng {
class ClippingNode;
class Label;
class Sprite;
namespace ui {
class Button;
class ControlSwitch;
class TextField;
}  // namespace ui
}  // namespace eng

class ColorStoreTableView;
class GameLayerBase;
class SkinsStoreTableView;
class StoreListBase;
class WorldStoreTableView;

/// The home screen over a mode's live arena: the nickname field on the play
/// button, the diamond balance, settings and spectate, the mode switch in the
/// top bar and the three store buttons in the bottom bar. Everything but the
/// white veil is tinted with the GUI colour of the mode's active world.
///
/// Play, spectate and settings each leave a request flag set that another
/// screen clears when it is done; while one of them (or the keyboard) is up,
/// the other buttons ignore their touches.
///
/// The widgets carry names, which the state dump shows and by which scripts
/// and tests find them: "homeBackground", "playButton", "nicknameFrame",
/// "diamondCounter", "settingsButton", "spectateButton", "topBar" (with
/// "switchToCellsButton" and "switchToSnakeButton"), "bottomBar" (with
/// "worldsStoreButton", "colorsStoreButton", "skinsStoreButton" and their
/// "...StoreCircle" rings), "storeClip" (with "worldsStore", "colorsStore" and
/// "skinsStore") and, once first shown, "whiteLayer".
class HomeGui : public eng::Node {
public:
    /// Seconds the show and hide fades take.
    static constexpr float kFadeSeconds = 0.8f;
    /// What the nickname is when the field is left empty.
    static constexpr const char* kDefaultNickname = "You";
    /// The preference that keeps the typed nickname (empty for none) across
    /// launches and mode switches.
    static constexpr const char* kNicknameKey = "nickname";
    /// Code points a nickname may have: enough for a name, short enough that
    /// a small cell's or snake's label stays near its body.
    static constexpr int kMaxNicknameLength = 24;
    static constexpr const char* kFontFile = "Arial_Rounded_MT_Bold.fnt";
    /// Grey of the colours button's ring while the active skin has no colour choices.
    static constexpr eng::RGB8 kNoColorsRingColor{180, 180, 180};
    /// Tint of the colours button's picture for a skin without a colour list.
    static constexpr eng::RGB8 kNoColorsPictureColor{220, 220, 220};

    /// `currentPlayMode` values.
    static constexpr int kPlayModeCells = 0;
    static constexpr int kPlayModeSnakes = 1;
    static constexpr int kPlayModeUnset = 2;

    /// Builds the screen at opacity 0 (the owner shows it); null on failure.
    static HomeGui* create(GameLayerBase* owner);

    void showUp(bool animated);
    void hide(bool animated);

    /// Puts the switch on the mode's side without animation and remembers the
    /// mode, so that this first setting is not taken as the user's choice.
    void setCurrentPlayMode(bool snakes);
    [[nodiscard]] bool isSinuorSelected() const { return m_snakeSelected; }
    /// The typed nickname, or "You" for an empty field.
    [[nodiscard]] std::string getNickname() const;

    void refreshColorsAndImages();
    void updateGuiColor();
    void setAllControlsEnabled(bool enabled);

    /// `opacity` 0 to 255.
    void applyWhiteLayerAnimating(float opacity, float duration);
    void hideWhiteLayerAnimating(float duration);

    void updateDiamondsCounter(eng::Ref* sender);

    void playButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    /// The play button pressed from a key: what stops a press of the button
    /// stops it, and so does whatever covers the button (an open store) or a
    /// screen that is not shown, since a key reaches it wherever the pointer is.
    void pressPlayFromKey();
    void spectateButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void settingsButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void textFieldEvent(eng::Ref* sender, eng::ui::TextFieldEventType type);
    /// The store buttons: opens the pressed store, or closes the open one.
    void shopButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    /// Slides the open store down and gives the bottom bar its button back.
    void hideShop();
    /// The back key while a store is open: closes it (once it has finished
    /// sliding and no purchase holds it). True when a store was open, and so
    /// the key was the store's.
    bool closeShopFromKey();
    void switchToCellsButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void switchToSnakeButtonPressed(eng::Ref* sender, eng::ui::TouchEventType type);
    void switchValueChanged(eng::Ref* sender, bool on);
    void handleSkinChange(eng::Ref* sender);

    // The request flags; other screens clear them when they are done.
    [[nodiscard]] bool isSpectateRequested() const { return m_spectateRequested; }
    void setSpectateRequested(bool requested) { m_spectateRequested = requested; }
    [[nodiscard]] bool isPlayRequested() const { return m_playRequested; }
    void setPlayRequested(bool requested) { m_playRequested = requested; }
    [[nodiscard]] bool isSettingsOpen() const { return m_settingsOpen; }
    void setSettingsOpen(bool open) { m_settingsOpen = open; }
    [[nodiscard]] bool isShown() const { return m_shown; }
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool isShopOpen() const { return m_shopOpen; }
    [[nodiscard]] bool isKeyboardOpen() const { return m_keyboardOpen; }
    [[nodiscard]] int getCurrentPlayMode() const { return m_currentPlayMode; }
    /// Shown and waiting for the user: no store, settings panel, keyboard,
    /// game or spectating under way from here.
    [[nodiscard]] bool isIdle() const;

    /// Not owned: the game layer owns this screen.
    [[nodiscard]] GameLayerBase* getOwner() const { return m_owner; }
    [[nodiscard]] eng::ui::TextField* getNicknameField() const { return m_nicknameField.get(); }
    [[nodiscard]] eng::ui::Button* getWorldsButton() const { return m_worldsButton.get(); }
    [[nodiscard]] eng::ui::Button* getSkinsButton() const { return m_skinsButton.get(); }
    [[nodiscard]] eng::ui::ControlSwitch* getModeSwitch() const { return m_modeSwitch.get(); }
    /// The store that is open (or opening or closing), or null.
    [[nodiscard]] StoreListBase* getOpenStore() const;
    /// "worlds", "colors" or "skins" for the open store, "" when none is.
    [[nodiscard]] std::string getOpenStoreName() const;

    bool init(GameLayerBase* owner);

    HomeGui();
    ~HomeGui() override;

private:
    void buildTopBar(eng::RGB8 gui);
    void buildBottomBar(eng::RGB8 gui);
    /// Every child and grandchild, then the two mode circles one level deeper.
    void fadeAll(bool in, bool animated);
    void showDiamondBalance();
    bool buildStores(eng::Size2 size);
    void setStoreListsTouchEnabled(bool enabled);
    /// The store a bottom-bar button opens, with that button's place on the bar.
    struct StoreSlot {
        eng::ui::Button* button;
        StoreListBase* store;
        float dx;
    };
    [[nodiscard]] std::vector<StoreSlot> storeSlots() const;
    /// A press the flag guards let through: none of `busy` and the given flags set.
    [[nodiscard]] bool guardsPass(bool spectate, bool settings, bool play, bool keyboard) const;
    void startPlay();
    /// Stores the field's text under `kNicknameKey` when it changed.
    void rememberNickname() const;

    GameLayerBase* m_owner = nullptr;  // not retained: the owner holds this screen
    bool m_spectateRequested = false;
    bool m_playRequested = false;
    bool m_shown = false;
    bool m_busy = false;
    bool m_shopOpen = false;
    bool m_settingsOpen = false;
    bool m_keyboardOpen = false;
    eng::RefPtr<eng::ui::TextField> m_nicknameField;
    eng::RefPtr<eng::ui::Button> m_worldsButton;
    eng::RefPtr<eng::ui::Button> m_colorsButton;
    eng::RefPtr<eng::ui::Button> m_skinsButton;
    eng::RefPtr<eng::ui::Button> m_diamondCounter;
    bool m_snakeSelected = false;
    eng::RefPtr<eng::Sprite> m_whiteLayer;
    int m_currentPlayMode = kPlayModeUnset;
    eng::RefPtr<eng::Label> m_worldsCaption;
    eng::RefPtr<eng::Label> m_colorsCaption;
    eng::RefPtr<eng::Label> m_skinsCaption;
    eng::RefPtr<eng::Sprite> m_worldsCircle;
    eng::RefPtr<eng::Sprite> m_colorsCircle;
    eng::RefPtr<eng::Sprite> m_skinsCircle;
    eng::RefPtr<eng::Sprite> m_switchStroke;
    eng::RefPtr<eng::Label> m_cellsModeCaption;
    eng::RefPtr<eng::Label> m_snakesModeCaption;
    eng::RefPtr<eng::Sprite> m_nicknameFrame;
    eng::RefPtr<eng::ui::ControlSwitch> m_modeSwitch;
    eng::RefPtr<eng::Sprite> m_switchBackground;
    eng::RefPtr<eng::Sprite> m_cellsModeCircle;
    eng::RefPtr<eng::Sprite> m_snakesModeCircle;
    eng::RefPtr<eng::Sprite> m_background;
    eng::RefPtr<eng::Sprite> m_topBar;
    eng::RefPtr<eng::Sprite> m_bottomBar;
    eng::RefPtr<eng::ui::Button> m_playButton;
    eng::RefPtr<eng::ui::Button> m_settingsButton;
    eng::RefPtr<eng::ui::Button> m_spectateButton;
    eng::RefPtr<eng::ClippingNode> m_storeClip;
    eng::RefPtr<WorldStoreTableView> m_worldStore;
    eng::RefPtr<ColorStoreTableView> m_colorStore;
    eng::RefPtr<SkinsStoreTableView> m_skinsStore;
    eng::Point2 m_storeHiddenPosition;
    eng::Point2 m_storeShownPosition;
};
