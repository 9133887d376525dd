#pragma once

// What the rules of a play share: the sight of the game after a frame and the readings of it that several rules take.
// Each kind of rule lives in a file of its own (the field's camera and ground, whom the screens show, what the inputs
// do, pauses and the lost game's end, the texts); PlayRules.cpp holds their table.

#include "game/app/Application.h"
#include "game/characters/CPlayer.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "support/PlayRules.h"
#include "support/ScreenLayout.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor::scene {
class ICameraSceneNode;
}
namespace qbswf {
class edit_text_character;
}

namespace support {

using kelvor::core::vector3df;

/// What the rules look at after a frame: the running game, the frame's number, the inputs given before it, and,
/// worked out once for all the rules that ask, what the enabled screens show.
struct RuleSight {
    RuleSight(RunningGame& game, long long frame, std::span<const PlayInput> inputs, bool gameRan = true,
              std::optional<PlayInput::Kind> keyTaken = std::nullopt)
        : game(game), frame(frame), inputs(inputs), gameRan(gameRan), keyTaken(keyTaken) {}

    RunningGame& game;
    long long frame;
    std::span<const PlayInput> inputs;
    /// Whether the game ran in this frame. While the OpenGL context is restored a frame draws the restore screen
    /// alone, and the frames that the host skips after a resume run nothing at all: nothing moves, no screen fades or
    /// draws, no touch reaches the game, so that a rule that gives the game some frames to do a thing counts only the
    /// frames that it ran.
    bool gameRan;
    /// The fingers on the screen as the player holds them: every press and lift given, whether the game took it or
    /// the host dropped it (while it restored the OpenGL context).
    int fingersDown = 0;
    /// The key that the game took in this frame, BACK or MENU: a key waits in the host's words for a frame that the
    /// game runs (not the frames skipped after the host resumes), one key a frame, BACK first, and acts at the
    /// frame's start, before the screens' steps, which answer most touches handed over with it; the touches reach
    /// the screens before it, and a button that answers at once (the title's) has answered before the key acts. A
    /// restore of the OpenGL context drops it. Nothing when no key acted.
    std::optional<PlayInput::Kind> keyTaken;

    const std::vector<ShownElement>& shown() const {
        if (!m_shown && !(Application::running() && Application::running()->getMenuMgr())) m_shown.emplace();
        if (!m_shown) {
            std::vector<int> screens;
            for (int id = 0; id < MENU_COUNT; ++id) screens.push_back(id);
            m_shown = shownElements(screens);
        }
        return *m_shown;
    }

    /// The enabled screens, of all the screens there are, that lay a ground over the whole screen: what is drawn under
    /// one (the screens of lower ids and the 3D view) is hidden from the player.
    const std::vector<int>& grounded() const {
        if (!m_grounded && !(Application::running() && Application::running()->getMenuMgr())) m_grounded.emplace();
        if (!m_grounded) {
            std::vector<int> screens;
            for (int id = 0; id < MENU_COUNT; ++id) screens.push_back(id);
            m_grounded = screensWithAGround(screens);
        }
        return *m_grounded;
    }
    /// Whether a screen lays its ground over what a screen of this id draws.
    bool coversScreen(int screen) const {
        for (const int ground : grounded())
            if (ground > screen) return true;
        return false;
    }
    /// Whether the 3D view is hidden from the player: the game draws it not, or a screen lays its ground over it.
    bool viewHidden() const;

private:
    mutable std::optional<std::vector<ShownElement>> m_shown;
    mutable std::optional<std::vector<int>> m_grounded;
};

namespace rules {

/// A popup of the field HUD, by its clip, and what the rules call it.
struct HudPopup {
    const char* clip;
    const char* kind;
};
/// The field HUD's popups that wait for an answer: the question, the notice and the information popup.
inline constexpr HudPopup kHudPopups[] = {{"yesNo", "question"}, {"single", "notice"}, {"info", "information popup"}};
/// Whether a path of the field HUD is a button of one of its popups ("yesNo.btn_yes").
bool inAHudPopup(std::string_view path);

// What the rules read of the game.
GameFlow* flowOf();
MenuMgr* menusOf();
kelvor::scene::ICameraSceneNode* sceneCamera();
std::string text(const vector3df& v);
std::string levelName();
/// The leader walking the field through the follow camera: the rules of the field hold then.
CPlayer* fieldLeader();
/// The body's centre, where the camera looks.
vector3df centreOf(const CPlayer& leader);
bool rayHits(const vector3df& from, const vector3df& to, vector3df& hit);
/// What solid reaches across the near plane of a view from `eye` along `front`, with `up` its up, the plane `near`
/// ahead and the view `fov` high and `aspect` times as wide: the level, or a solid thing standing in it as it is drawn
/// (the eye inside one as well). Empty when nothing does.
std::string acrossTheNearPlane(const vector3df& eye, const vector3df& front, const vector3df& up, float near, float fov,
                               float aspect);
/// A text field that a screen draws, wherever it stands in the movie, named or not.
struct DrawnText {
    int screen = 0;
    std::string path;  ///< from the movie's root through the named clips, as "yesNo"
    std::string text;
    /// The characters of each line as the field laid them out, the first line first.
    std::vector<std::u32string> lines;
    /// The field itself, as the frame left it.
    const qbswf::edit_text_character* field = nullptr;
};
/// Where a field's letters would stray out of its box with a text of its own; empty while they keep inside it.
std::string straysOf(const qbswf::edit_text_character& field);
/// The same for another text laid out as the field lays its own.
std::string straysWith(const qbswf::edit_text_character& field, const std::string& text);
/// Every text that the enabled screens draw: each visible text field with letters, inside clips all shown. What the
/// screens' pieces show leaves out the words of a clip too large to be a piece (a question's panel) that its text
/// field holds without a name of its own; this walk misses none.
std::vector<DrawnText> drawnTexts(const std::vector<int>& screens);

/// What an enabled screen drew at a path in the last frame, if it did.
const ShownElement* shownAt(const RuleSight& sight, int screen, const std::string& path);
/// The button of an enabled screen under a point, as the last frame drew it; the last one drawn when several are.
const ShownElement* buttonAt(const std::vector<ShownElement>& shown, int x, int y);

/// Counts the frames that the field has run steadily: since it was entered, or since the leader was put somewhere
/// else at once (a portal, a script, a loaded game), after which the camera eases to him.
class Steady {
public:
    /// The frames after which the camera has caught up with its leader.
    static constexpr int kFrames = 45;
    /// A step longer than this in one frame is a leader put elsewhere.
    static constexpr float kJump = 120;

    bool update(const RuleSight& sight) {
        CPlayer* leader = fieldLeader();
        if (!leader) {
            m_frames = 0;
            m_last.reset();
            return false;
        }
        const vector3df now = centreOf(*leader);
        if (m_last && (now - *m_last).getLength() > kJump) m_frames = 0;
        m_last = now;
        if (sight.gameRan) ++m_frames;
        return m_frames > kFrames;
    }

private:
    int m_frames = 0;
    std::optional<vector3df> m_last;
};

// The rules, each made where its kind is checked.
std::unique_ptr<PlayRule> leaderInView();
std::unique_ptr<PlayRule> cameraClearOfLeader();
std::unique_ptr<PlayRule> cameraStandsBack();
std::unique_ptr<PlayRule> noWallBeforeLeader();
std::unique_ptr<PlayRule> nothingAcrossTheNearPlane();
std::unique_ptr<PlayRule> cameraTurnsByDragOnly();
std::unique_ptr<PlayRule> viewNotHeldOverHead();
std::unique_ptr<PlayRule> battleCameraClearOfCombatants();
std::unique_ptr<PlayRule> battleViewShowsItsCombatants();
std::unique_ptr<PlayRule> damageNumbersOnTheScreen();
std::unique_ptr<PlayRule> leaderOnGround();
std::unique_ptr<PlayRule> leaderInsideNothingSolid();
std::unique_ptr<PlayRule> peopleOutsideTheWalls();
std::unique_ptr<PlayRule> leaderDrawnWhereHisBodyIs();
std::unique_ptr<PlayRule> markerOnTheMap();
std::unique_ptr<PlayRule> cardsHoldPartyMembers();
std::unique_ptr<PlayRule> damageNumberByItsCombatant();
std::unique_ptr<PlayRule> battleNamesWhomItShows();
std::unique_ptr<PlayRule> battleMessageShowsWhileItLasts();
std::unique_ptr<PlayRule> battleMessagesWaitOnceEach();
std::unique_ptr<PlayRule> ordersWithAHeroWhoCanTakeThem();
std::unique_ptr<PlayRule> everyHeroActsOrIsOffered();
std::unique_ptr<PlayRule> noticeOfItemsSaysHowMany();
std::unique_ptr<PlayRule> itemPageCountsAgreeWithTheBag();
std::unique_ptr<PlayRule> emptyListSaysSoWhereItsLinesStand();
std::unique_ptr<PlayRule> gainsAreTold();
std::unique_ptr<PlayRule> noticesShowWhereTheyMay();
std::unique_ptr<PlayRule> noBattleUnderAWaitingPopup();
std::unique_ptr<PlayRule> waitingPopupLeavesOnlyByItsAnswer();
std::unique_ptr<PlayRule> popupHoldsTheField();
std::unique_ptr<PlayRule> buttonsAct();
std::unique_ptr<PlayRule> closingMomentsOfferTheirAnswersAlone();
std::unique_ptr<PlayRule> highlightFramesItsButton();
std::unique_ptr<PlayRule> buttonsRestUnheld();
std::unique_ptr<PlayRule> textsOfTheLanguage();
std::unique_ptr<PlayRule> marksKeepTheirWord();
std::unique_ptr<PlayRule> battleWordsStandApart();
std::unique_ptr<PlayRule> textsAskedForAreWritten();
std::unique_ptr<PlayRule> argumentsFilled();
std::unique_ptr<PlayRule> slotsShowTheirFiles();
std::unique_ptr<PlayRule> textsKeepInsideTheirFields();
std::unique_ptr<PlayRule> popupTakesEverything();
std::unique_ptr<PlayRule> oneKeyActsOnce();
std::unique_ptr<PlayRule> pausedBattleStops();
std::unique_ptr<PlayRule> gameOverYesLoadsTheSave();
std::unique_ptr<PlayRule> noMenuOverSceneOrLoading();
std::unique_ptr<PlayRule> panelsShowWhatTheHeroesHold();
std::unique_ptr<PlayRule> nothingOfALeftGameOverAStateApart();
std::unique_ptr<PlayRule> noCombatantUnderTheCommands();
std::unique_ptr<PlayRule> markersUnderNoScreenOver();
std::unique_ptr<PlayRule> actionCaptionNamesItsActor();

}  // namespace rules
}  // namespace support
