#include "game/flow/GameFlow.h"
#include "game/flow/ApplicationSteps.h"
#include "game/flow/Walking.h"

#include "game/battle/CBattleManager.h"
#include "game/camera/CBattleCamera.h"
#include "game/camera/CBoundCamera.h"
#include "game/camera/CCinematicCamera.h"
#include "game/characters/CCharacter.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"
#include "game/effects/CEffectManager.h"
#include "game/effects/MrtManager.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameCalls.h"
#include "game/flow/StateScreens.h"
#include "game/level/LevelArrival.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestReward.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CScriptManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/core/IDevice.h"
#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "platform/Log.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdlib>

// The machine: requests are applied at the start of the next frame, then the state runs, then the services.

namespace {

/// How much faster than play a skipped scene runs behind its curtain.
constexpr std::uint32_t kSkipSpeed = 1000;

/// States whose update runs whether or not a level is ready.
bool runsWithoutLevel(StateCode state) {
    switch (state) {
    case GAME_LOGO:
    case GAME_GLOBAL_LOADING:
    case GAME_SPLASH:
    case GAME_MAIN_MENU:
    case GAME_MQP:
    case GAME_LEVEL_LOADING:
    case GAME_LEVEL_LEAVING:
    case GAME_ENDING: return true;
    default: return false;
    }
}

}  // namespace

class GameFlow::Maker final : public IGameStateMaker {
public:
    GameState* make() override { return new GameFlow(); }

    /// Holds nothing: the maker of every application that installs the flow.
    static IGameStateMaker& shared() {
        static Maker maker;
        return maker;
    }
};

void GameFlow::install() {
    ports::answer<IGameStateMaker, &Maker::shared>();
}

namespace {

/// The role of the running game flow that answers a port. `makesState`: a question asked before the game state is
/// made makes it; otherwise it has the neutral answer.
template <class Port, auto Role, bool makesState = true>
Port& roleOf() {
    // A game state made by another maker is no flow: the port gives its neutral answer for it.
    GameFlow* flow = makesState ? dynamic_cast<GameFlow*>(GameState::GetInstance()) : GameFlow::running();
    if (flow) return (flow->*Role)();
    static Port neutral;
    return neutral;
}

/// The running application's script host, made at its first call.
IScriptCalls& scriptHost() {
    return *CScriptManager::GetInstance();
}

}  // namespace

void GameFlow::answerPorts() {
    install();
    ports::answer<IDialogue, &roleOf<IDialogue, &GameFlow::dialogue>>();
    ports::answer<ISceneControl, &roleOf<ISceneControl, &GameFlow::scene>>();
    ports::answer<IPlayersPause, &roleOf<IPlayersPause, &GameFlow::scene>>();
    ports::answer<ILevelObjects, &roleOf<ILevelObjects, &GameFlow::levelObjects>>();
    ports::answer<ILevelLook, &roleOf<ILevelLook, &GameFlow::levelLook>>();
    ports::answer<IPartyRoster, &roleOf<IPartyRoster, &GameFlow::roster>>();
    ports::answer<IFieldControls, &roleOf<IFieldControls, &GameFlow::fieldControls>>();
    ports::answer<IFieldFocus, &roleOf<IFieldFocus, &GameFlow::fieldControls>>();
    ports::answer<ITalkTarget, &roleOf<ITalkTarget, &GameFlow::fieldControls, false>>();
    ports::answer<ITravel, &roleOf<ITravel, &GameFlow::travel>>();
    ports::answer<IScriptCalls, &scriptHost>();
    ports::answer<IGameCalls, &flow::gameCalls>();
}

GameFlow& GameFlow::instance() {
    GameState* state = GameState::GetInstance();
    if (auto* flow = dynamic_cast<GameFlow*>(state)) return *flow;
    platform::log(platform::LogPriority::Fatal, "Sollerand", "The running game state is not the game's flow");
    std::abort();
}

GameFlow::GameFlow() : m_party(std::make_unique<CPartySystem>()) {
    ports::lend<IRunningParty>(m_partyAnswer);
    ports::lend<IRunningBattle>(m_battleAnswer);
    // The four cameras are the game's for as long as it runs; which one is current follows the processing mode.
    m_cameraSet.plain = std::make_unique<CCustomCamera>();
    m_cameraSet.follow = std::make_unique<CBoundCamera>();
    m_cameraSet.cinematic = std::make_unique<CCinematicCamera>();
    m_cameraSet.battle = std::make_unique<CBattleCamera>();
}

GameFlow::~GameFlow() {
    ports::takeBack<IRunningParty>(m_partyAnswer);
    ports::takeBack<IRunningBattle>(m_battleAnswer);
}

GameFlow::LevelObjects::LevelObjects(GameFlow& flow) : m_flow(flow) {}

GameFlow::LevelObjects::~LevelObjects() = default;

GameFlow::LevelLook::LevelLook(GameFlow& flow) : m_flow(flow) {}

GameFlow::LevelLook::~LevelLook() = default;

void GameFlow::LevelObjects::KeepCharacter(CCharacter& character) {
    if (!HoldsCharacter(&character)) m_characters.emplace_back(&character);
}

void GameFlow::LevelObjects::ReleaseCharacter(const CCharacter* character) {
    std::erase_if(m_characters, [&](const auto& held) { return held.get() == character; });
}

bool GameFlow::LevelObjects::HoldsCharacter(const CCharacter* character) const {
    return std::any_of(m_characters.begin(), m_characters.end(),
                       [&](const auto& held) { return held.get() == character; });
}

bool GameFlow::saveOnArrival() {
    return level::saveOnArrival(m_level.name, m_loading, m_progress, m_saveTrouble);
}

void GameFlow::Set_Child_State(StateCode state) {
    m_machine.heldForPause = GAME_NO_REQUEST;
    m_machine.previous = m_machine.current;
    m_machine.pending = state;
    if (state == GAME_LEVEL_LOADING) m_loading.step = 0;
}

void GameFlow::setProcMode(StateCode mode) {
    if (mode == GAME_MAIN_MENU && KiruSoundManager::instance()) {
        KiruSoundManager::instance()->Update();
        KiruSoundManager::instance()->PlayMusicName(KiruSoundManager::TitleMusic, true, false);
    }
    if (mode == GAME_FIELD_SCENE || mode == GAME_RACE_END) {
        if (m_cameraSet.follow) SwitchCamera(m_cameraSet.follow.get());
    } else if (mode == GAME_CINEMATIC || mode == GAME_RACE_LOADING) {
        if (m_cameraSet.cinematic) SwitchCamera(m_cameraSet.cinematic.get());
    } else if (mode == GAME_BATTLE_LOADING) {
        if (m_cameraSet.plain) SwitchCamera(m_cameraSet.plain.get());
    }
    ports::get<IFrameClock>().setStateTime(0);
    m_machine.pending = GAME_NO_REQUEST;
    m_machine.current = mode;
    m_machine.begun = false;
    m_machine.enteredUnderPause = false;
}

namespace {

/// A change that takes the player out of the field while a popup of its HUD waits for his answer (a battle a script
/// begins, a level a script or a way on leads to, a cut scene, a race) would take the popup away unread: it waits
/// for the answer, in the field, and goes through in the first frame after it, as a script's change waits out the
/// player's pause.
bool heldForAnAnswer(const flow::Machine& machine) {
    if (machine.current != GAME_FIELD_SCENE) return false;
    switch (machine.pending) {
    case GAME_BATTLE_LOADING:
    case GAME_LEVEL_LEAVING:
    case GAME_LEVEL_LOADING:
    case GAME_CINEMATIC:
    case GAME_RACE_LOADING: break;
    default: return false;
    }
    return flow::screens::popupAwaitsAnswer();
}

}  // namespace

void GameFlow::Update() {
    if (KiruSoundManager::instance()) KiruSoundManager::instance()->Update();
    MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr();
    // A change of state that a script made while the player had paused the game was held back; it goes through in
    // the first frame after the pause ends.
    if (m_machine.heldForPause != GAME_NO_REQUEST && !pause().byUser) Set_Child_State(m_machine.heldForPause);
    if (m_machine.pending != GAME_NO_REQUEST && !heldForAnAnswer(m_machine)) {
        setProcMode(m_machine.pending);
        if (m_machine.current == GAME_GLOBAL_LOADING) endTheGameLeftStanding();
        // Whatever way the player left them, the in-game menus' screens never stand over a level's loading or a
        // cut scene.
        if (menus && (m_machine.current == GAME_LEVEL_LOADING || m_machine.current == GAME_CINEMATIC))
            menus->closeMenuScreens();
        // Each state begins with the screens its entry gives it, whichever way the game came into it and whether
        // or not a pause holds its first update back.
        if (menus) flow::state_screens::enter(m_machine.current, *menus);
        if (m_machine.current == GAME_CINEMATIC) m_levelObjects.SetFocusEffect(false);
        // A script that takes the game from a battle still under way to the game over or the ending closes the
        // battle's screens with it: the commands would stand enabled there, answering nothing. A battle lost or
        // won has ended, and its last picture stays under the game over.
        const bool battleCutShort = m_battle && m_battle->GetGameState() != GS_END;
        if (menus && battleCutShort && (m_machine.current == GAME_OVER || m_machine.current == GAME_ENDING)) {
            menus->setUIProcessEnable(MENU_BATTLE, false);
            menus->setUIProcessEnable(MENU_BATTLE_RESULT, false);
        }
    }

    const bool runs = !pause().any() && (runsWithoutLevel(m_machine.current) || m_level.ready);
    // A state entered under a pause (the title that the quit question's yes leads to while the phone has paused
    // the game) has not begun: its clock stays at zero until its first update, which does its arrival's work.
    if (!m_machine.begun && pause().any()) m_machine.enteredUnderPause = true;
    if (!m_machine.begun && m_machine.enteredUnderPause) ports::get<IFrameClock>().setStateTime(0);
    if (runs) {
        m_machine.begun = true;
        switch (m_machine.current) {
        case GAME_LOGO: Update_Tidewell_Logo(); break;
        case GAME_GLOBAL_LOADING: Update_Global_Loading(); break;
        case GAME_SPLASH: Update_Splash(); break;
        case GAME_MAIN_MENU: Update_Main_Menu(); break;
        case GAME_LEVEL_LOADING: Update_Level_Loading(); break;
        case GAME_MQP: Update_MQP(); break;
        case GAME_LEVEL_LEAVING: Update_Level_Leaving(); break;
        case GAME_FIELD_SCENE: Update_Field(); break;
        case GAME_CINEMATIC: Update_Cinematic(); break;
        case GAME_BATTLE_LOADING: Update_BattleScene_Loading(); break;
        case GAME_BATTLE: Update_BattleScene_Prog(); break;
        case GAME_BATTLE_END: Update_BattleScene_End(); break;
        case GAME_OVER: Update_GameOver(); break;
        case GAME_RACE_LOADING: Update_ZedireScene_Loading(); break;
        case GAME_RACE: Update_ZedireScene_Prog(); break;
        case GAME_RACE_END: Update_ZedireScene_End(); break;
        case GAME_ENDING: Update_Ending_Scene(); break;
        case GAME_CLOSE: Update_GameClose(); break;
        default: break;
        }
    }
    if (m_machine.current == GAME_LOGO) return;
    if (menus) menus->Update(ports::get<IFrameClock>().getFrameTime());
    if (m_machine.current < GAME_MAIN_MENU) return;
    runLevelServices(*this);
    // Last, after whatever the frame's scripts and services changed of the party.
    followPartyOnPages();
}

namespace {

/// In a race the rider's model is kept ahead of and below the race camera, where the race's view expects it.
void placeRiderBelowCamera(GameFlow& game) {
    constexpr float kAhead = 800;
    constexpr float kBelow = 850;
    CPlayer* leader = game.getLeader();
    kelvor::scene::ISceneNode* node = leader ? leader->GetMeshNode() : nullptr;
    if (!node || !game.cameraSet().cinematic) return;
    const kelvor::core::vector3df eye = game.cameraSet().cinematic->GetPos();
    const kelvor::core::vector3df front = game.cameraSet().cinematic->GetFrontVec();
    node->setPosition({eye.x + front.x * kAhead, eye.y + front.y * kAhead, eye.z - kBelow});
}

/// Whether a notice may show now: in the field alone, as the player walks it, with no pause, menu, shop, map,
/// conversation, tutorial or other popup before him and no change of state on its way. A race, a battle and a cut
/// scene are other states, so a notice that comes meanwhile waits until the player is back in the field.
bool noticesMayShow(const GameFlow& game) {
    if (!game.level().ready || game.machine().current != GAME_FIELD_SCENE || game.isStateChangePending() ||
        game.pause().any() || game.dialog().shown)
        return false;
    if (flow::screens::dialogActive() || flow::screens::vendorShown() || flow::screens::worldMapActive() ||
        flow::screens::optionsShown() || flow::screens::tutorialRunning())
        return false;
    MenuMgr* menus = MenuMgr::getInstance();
    UI_GetItem* hud = menus ? menus->Get_GetItem() : nullptr;
    if (!hud || hud->popupShown()) return false;
    // Nor under any screen that covers the field (the developer's page, a page of the in-game menu's), which would
    // hide the notice while its OK took the touches meant for the screen over it.
    for (int id = 0; id < MENU_COUNT; ++id)
        if (id != MENU_GET_ITEM && menus->covers(id)) return false;
    return true;
}

/// The notices that wait: what a quest paid, what a script told, then the trophies won, one at a time where notices
/// may show.
void tellWhatWaits(const GameFlow& game, std::deque<std::string>& scriptNotices, std::uint32_t frame) {
    if (!noticesMayShow(game)) return;
    if (const std::optional<std::string> paid = CQuestReward::GetInstance()->TakeNotice()) {
        MenuMgr::getInstance()->Get_GetItem()->setItemInfoPopup(true, paid->c_str());
        return;
    }
    if (!scriptNotices.empty()) {
        const std::string told = std::move(scriptNotices.front());
        scriptNotices.pop_front();
        MenuMgr::getInstance()->Get_GetItem()->setItemInfoPopup(true, told.c_str());
        return;
    }
    // The trophies' own queue keeps its times, which run only while a notice may show.
    CTrophyProc::GetInstance()->Update(frame);
}

}  // namespace

void GameFlow::tellWhereNoticesMay(std::string text) {
    MenuMgr* menus = MenuMgr::getInstance();
    UI_GetItem* hud = menus ? menus->Get_GetItem() : nullptr;
    if (hud && m_scriptNotices.empty() && noticesMayShow(*this)) {
        hud->setItemInfoPopup(true, text.c_str());
        return;
    }
    m_scriptNotices.push_back(std::move(text));
}

/// The part of a frame that belongs to the level: scripts, the field's control, objects, physics, effects, cameras,
/// the world, the arrow, the quests and the cut-scene skip.
void GameFlow::runLevelServices(GameFlow& game) {
    const auto& level = game.level();
    const auto& pause = game.pause();
    auto& skip = game.m_scene.mutableSkip();
    const std::uint32_t frame = ports::get<IFrameClock>().getFrameTime();
    if (level.ready && !pause.bySystem) CScriptManager::GetInstance()->Update(frame);
    std::uint32_t dt = frame;
    if (skip.done) dt *= kSkipSpeed;
    const StateCode state = game.machine().current;
    // The battle's slow motion, which its animation events set, runs the world at the battle's pace.
    if (state == GAME_BATTLE && game.battle())
        dt = platform::toInt<std::uint32_t>(static_cast<float>(dt) * game.battle()->TimeScale());

    if (pause.any()) {
        game.mutableInput() = {};
    } else if (level.ready && game.display().scene3D && state != GAME_BATTLE_LOADING) {
        game.Update_CharControl();
        game.Update_CameraControl();
        game.UpdateObject(dt);
        if (state != GAME_BATTLE) {
            game.UpdatePhysics(dt);
            CEffectManager::GetInstance()->Update(static_cast<int>(dt));
        }
        flow::moveLeaderByKeys();
        if (state != GAME_BATTLE) game.UpdateCamera(dt);
        if (game.worldMap()) game.worldMap()->UpdateWorld(static_cast<int>(dt), game.cameras().current, partyLeader());
        game.Update_CombinationAnimation();
        game.UpdateNaviArrow(frame);
        game.UpdateQuest(frame);
        if (state != GAME_BATTLE) game.Update_EnvEffect(dt);
    }
    if (level.ready && state >= GAME_FIELD_SCENE) game.mutableProgress().playTime += frame;

    if (skip.done && state != GAME_CINEMATIC) game.scene().StopCutSceneSkip();
    if (skip.countdown >= 0) {
        skip.countdown -= static_cast<int>(frame);
        if (skip.countdown < 0) {
            skip.done = true;
            CScriptManager::GetInstance()->StartCutSceneSkip();
            game.dialogue().ShowDialogUI(false, 0, nullptr, nullptr);
            game.dialogue().ShowDialogUI(false, 1, nullptr, nullptr);
        }
    }
    if (state == GAME_RACE_LOADING || state == GAME_RACE) placeRiderBelowCamera(game);
    CTutorialManager::GetInstance()->Update(frame);
    tellWhatWaits(game, game.m_scriptNotices, frame);
    CQuestProc::GetInstance()->Update();
    if (flow::screens::optionsShown()) game.AdjustOption(false);
}

void GameFlow::Render() {
    if (skip().done || ports::get<IFrameClock>().getStateTime() == 0) return;
    kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver();
    if (!driver) return;
    driver->beginScene();
    // A post effect takes the frame into its target, which the clear then clears.
    MrtManager* post = environment().postEffect;
    if (post) post->PreDraw();
    driver->clearBuffers(kelvor::video::ClearBuffer::All);
    kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr();
    if (scene && !pause().any() && m_display.scene3D) {
        scene->update(kelvor::scene::CSceneManager::UseEngineTimer, false);
    } else if (scene) {
        // A paused field moves no clip and no clock, but what was put elsewhere under the pause (a leader chosen in
        // the in-game menu) stands placed where it now is for the frame that draws it, not where it was last drawn.
        scene->getRootSceneNode()->updateAbsolutePosition(true);
    }
    const bool titleState = m_machine.current == GAME_MAIN_MENU || m_machine.current == GAME_LEVEL_LOADING ||
                            m_machine.current == GAME_ENDING;
    if (scene && m_display.scene3D && !titleState) scene->drawAll(nullptr);
    if (kelvor::IDevice* device = ports::get<IEngine>().getDevice())
        if (kelvor::gui::IGUIEnvironment* gui = device->getGUIEnvironment()) gui->drawAll();
    if (post) post->PostDraw();
    driver->endScene();
}

void GameFlow::Set3DRenderEnable(bool on) {
    m_display.scene3D = on;
    kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver();
    if (!driver) return;
    // A battle's fog has a clear colour of its own, which the scene coming back keeps.
    if (!on)
        driver->setClearColor(kelvor::video::SColor{0, 0, 0, 0});
    else if (!m_battle || !m_battle->BattleFogOn())
        driver->setClearColor(environment().fog.color);
}

void GameFlow::Finalize() {
    // A race's flags and check points hold models of the engine, which goes before the race manager does. Its
    // courses go too: the next start runs the start-up scripts again, which would add every reward a second time.
    CZedireRaceManager::GetInstance()->Reset();
    // The battle's combatants and effects belong to the level: the battle lets go of them before the level goes.
    if (m_battle) m_battle->UnInit();
    // The level, with the post effects, which hold the driver's resources.
    ClearLevel(false);
    m_battle.reset();
    m_worldMap.reset();
    m_physics.reset();
    KiruSoundManager::DeleteInstance();
}
