#include "game/battle/BattlePorts.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/camera/CBoundCamera.h"
#include "game/camera/CCinematicCamera.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/LevelNames.h"
#include "game/data/Ports.h"
#include "game/data/TextNumbers.h"
#include "game/data/VariableRes.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/ApplicationSteps.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/battle/UI_Battle.h"
#include "game/menus/battle/UI_BattleResult.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/script/CObjectEventListener.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CResourceDic.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/scene/CLightSceneNode.h"
#include "kelvor/scene/ISceneNode.h"

#include <algorithm>
#include <cstdio>

// Into a battle and out of it: the loading frames that set the battle up from an encounter or a script, the
// battle's frames, the way back into the field or the script, the game over with its offer to continue, and the
// combination animations that scripts play on map objects.

namespace {

using kelvor::core::vector3df;

constexpr std::uint32_t kBattleLoadDelay = 500;
constexpr std::uint32_t kGameOverWait = 1000;
constexpr std::uint32_t kContinueAsk = 2000;
constexpr std::uint32_t kContinueFade = 1000;
constexpr float kFollowDistance = 1000;
constexpr unsigned kTreasureBoxes = 0x40000005;
constexpr std::size_t kSideSize = 3;
/// The field characters that use a field animation set.
constexpr std::int32_t kFieldAnimationSet = 1;

constexpr char kIntoBattleSound[] = "Sound_into_battle";
constexpr const char* kMoonObjects[] = {"dal", "rdal", "ldal"};
// "No battle can be fought here." and "The character or NPC list is wrong, so the battle cannot go on.", in the
// game's own encoding.
constexpr char kNoBattleArea[] =
    "\xc0\xcc\xb0\xf7\xbf\xa1\xbc\xad\xb4\xc2 \xc0\xfc\xc5\xf5\xb8\xa6 \xc7\xd2 \xbc\xf6 "
    "\xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.";
constexpr char kBadNameLists[] =
    "\xc4\xb3\xb8\xaf\xc5\xcd \xb6\xc7\xb4\xc2 NPC \xb9\xe8\xbf\xad\xc0\xcc \xc0\xdf\xb8\xf8\xb5\xc7\xbe\xee\xbc\xad "
    "\xc0\xfc\xc5\xf5\xb8\xa6 \xc1\xf8\xc7\xe0 \xc7\xd2 \xbc\xf6 \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.";

enum BattleResult { Won = 0, Lost = 1 };

vector3df horizontalUnit(vector3df v) {
    v.z = 0;
    return v.normalize();
}

/// How the two met: 1 when the monster came upon the leader's back, 2 when the leader came upon the monster's.
GameCommon::ENCOUNT_TYPE encounterType(const vector3df& leaderPos, const vector3df& leaderDir,
                                       const vector3df& monsterPos, const vector3df& monsterDir) {
    if (leaderDir.dotProduct(monsterDir) <= 0) return GameCommon::ENCOUNT_NORMAL;
    if (monsterDir.dotProduct(horizontalUnit(leaderPos - monsterPos)) >= 0) return GameCommon::ENCOUNT_ENEMY_FIRST;
    if (leaderDir.dotProduct(horizontalUnit(monsterPos - leaderPos)) >= 0) return GameCommon::ENCOUNT_PLAYER_FIRST;
    return GameCommon::ENCOUNT_NORMAL;
}

void showMoonObjects(GameFlow& game, bool shown) {
    if (AppSession::current().deviceCapability != VariableRes::Low ||
        !levels::is(game.level().name, levels::kMoonLevel) || !game.worldMap())
        return;
    for (CMapObject* object : game.worldMap()->MapObjects()) {
        kelvor::scene::ISceneNode* node = object ? object->GetMeshNode() : nullptr;
        if (!node) continue;
        for (const char* name : kMoonObjects) {
            if (object->GetBaseName() == name) node->setVisible(shown);
        }
    }
}

void hideFieldControls() {
    flow::screens::showJoystick(false);
    flow::screens::setHandButton(UI_GetItem::NoButton);
}

/// The party's fighters: the members of the first three slots, in slot order.
std::vector<std::string> slotMembers(const GameFlow& game) {
    std::vector<std::string> names;
    const CPartySystem& party = *game.party();
    for (std::size_t slot = 0; slot < kSideSize; ++slot) {
        const CPlayer* member = party.GetSlots()[slot];
        if (member) names.push_back(member->GetName());
    }
    return names;
}

/// The encounter's monster leaves the level: out of the world, out of the field characters, and its reference
/// dropped.
void removeEncounterMonster(GameFlow& game, flow::Encounter& encounter) {
    CCharacter* monster = encounter.npc;
    encounter.npc = nullptr;
    encounter.npcName.clear();
    encounter.npcEnemies.clear();
    if (!monster) return;
    if (game.physics()) game.physics()->RemovePhysicsObj(monster);
    auto& characters = game.mutableCharacters();
    const auto held = std::find_if(characters.begin(), characters.end(),
                                   [monster](const boost::intrusive_ptr<CCharacter>& c) { return c.get() == monster; });
    if (held != characters.end()) characters.erase(held);
}

/// What a scripted battle leaves behind, so that the next battle starts from nothing.
void forgetScriptedBattle(flow::Encounter& encounter) {
    encounter.scripted = false;
    encounter.scriptedName.clear();
    encounter.scriptedParty.clear();
    encounter.scriptedEnemies.clear();
}

/// A battle that cannot be fought. An encounter's monster leaves, or the leader would meet it again at once; a
/// script waiting for the battle is told that it ended.
void cancelBattle(GameFlow& game, flow::Encounter& encounter, const char* reason) {
    std::printf("%s\n", reason);
    if (encounter.scripted) {
        forgetScriptedBattle(encounter);
        CObjectEventListener::GetInstance()->OnBattleEnd();
        game.Set_Child_State(GAME_CINEMATIC);
    } else {
        removeEncounterMonster(game, encounter);
        game.Set_Child_State(GAME_FIELD_SCENE);
    }
}

void showFieldCharacters(GameFlow& game, bool shown) {
    for (const boost::intrusive_ptr<CCharacter>& held : game.characters()) {
        CCharacter* character = held.get();
        if (!character) continue;
        game.levelObjects().SetCharEnable(character, shown);
        if (character->m_controlType != kFieldAnimationSet) continue;
        if (!shown) {
            character->ClearAnimation();
        } else if (const auto* entry = CResourceDic::GetInstance()->GetResource(character->m_resourceName)) {
            character->LoadFieldAnimation(entry->animationFile.c_str());
        }
    }
}

/// The game state's own values, as the battle reads them: through the one game state, at the moment it asks.
class GameValuesForBattle final : public CBattleManager::IGameValues {
public:
    bool FullPartyControl() const override {
        const GameState* game = GameState::GetInstanceIfAny();
        return game && game->options().fullPartyControl;
    }
    void SetFullPartyControl(bool on) override {
        if (GameState* game = GameState::GetInstanceIfAny()) game->setFullPartyControl(on);
    }
    float GaugeSpeedFactor() const override {
        const GameState* game = GameState::GetInstanceIfAny();
        return game ? game->options().battleSpeed : 1.0f;
    }
    bool BattleIdle() const override { return AppSession::current().battleIdle; }
    bool ShadowsOn() const override {
        const GameState* game = GameState::GetInstanceIfAny();
        return game && game->display().shadows;
    }
    CBattleManager::SLevelFog LevelFog() const override {
        const flow::Environment* look = levelLook();
        if (!look) return {};
        const auto& fog = look->fog;
        return {.on = fog.enabled, .color = fog.color, .start = fog.start, .end = fog.end};
    }
    float ViewDistance() const override {
        const flow::Environment* look = levelLook();
        return look ? look->farClip : CBattleManager::DefaultViewDistance;
    }
    kelvor::scene::ISceneNode* LevelLight() const override {
        const GameState* game = GameState::GetInstanceIfAny();
        return game ? game->level().light : nullptr;
    }
    kelvor::video::SColor Ambient() const override {
        const flow::Environment* look = levelLook();
        return look ? look->ambient : kelvor::video::SColor{255, 255, 255, 255};
    }

private:
    /// The running flow's fog, view distance and ambient colour; a state that is no flow has a level look's first
    /// ones; null without a game state.
    static const flow::Environment* levelLook() {
        static const flow::Environment unchanged;
        if (const GameFlow* flow = GameFlow::running()) return &flow->environment();
        return GameState::HasInstance() ? &unchanged : nullptr;
    }
};

/// The field as a battle asks it (BattlePorts.h): the running game's camera switch and its physics, camera and
/// drifting effects' steps, which the battle's frame runs in the field's place. Holds nothing: without a running game
/// each does nothing.
class FieldForBattle final : public IBattleCameraSwitch, public IBattleFieldSteps {
public:
    void SwitchCamera(CCustomCamera* camera) override {
        if (GameFlow* game = GameFlow::running()) game->SwitchCamera(camera);
    }
    void UpdatePhysics(std::uint32_t dt) override {
        if (GameFlow* game = GameFlow::running()) game->UpdatePhysics(dt);
    }
    void UpdateCamera(std::uint32_t dt) override {
        if (GameFlow* game = GameFlow::running()) game->UpdateCamera(dt);
    }
    void UpdateEnvironmentEffects(std::uint32_t dt) override {
        if (GameFlow* game = GameFlow::running()) game->Update_EnvEffect(dt);
    }
};

/// What the battle borrows of the game state while it runs: the game's values, the battle camera, the field's camera
/// switch and steps (its ports, answered here for the game that runs), and the level.
void linkBattle(GameFlow& game) {
    static GameValuesForBattle values;
    static FieldForBattle field;
    ports::lend<IBattleCameraSwitch>(field);
    ports::lend<IBattleFieldSteps>(field);
    CBattleManager::SGameLink link;
    link.values = &values;
    link.battleCamera = game.cameraSet().battle.get();
    link.level = game.worldMap();
    link.state = &game;
    game.battle()->Link(std::move(link));
}

}  // namespace

void GameFlow::Update_BattleScene_Loading() {
    const std::uint32_t time = ports::get<IFrameClock>().getStateTime();
    CPlayer* leader = getLeader();
    if (time == 0) {
        if (KiruSoundManager::instance()) KiruSoundManager::instance()->PlayBeatName(kIntoBattleSound, false, false);
        m_scene.SetFade(true, 0);
        if (leader) m_encounter.positionBeforeBattle = leader->CMovement::m_position;
        hideFieldControls();
        m_scene.SetPauseByButton(false, true);
    }
    if (time <= kBattleLoadDelay) return;

    if (MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr()) {
        menus->setUIProcessEnable(MENU_BATTLE, true);
        for (int off : {MENU_BATTLE_RESULT, MENU_JOYSTICK, MENU_GET_ITEM, MENU_DIALOG})
            menus->setUIProcessEnable(off, false);
        // The battle borrows its two screens for as long as it runs.
        if (!menus->GetBattleResult()) menus->LoadSwf(MENU_BATTLE_RESULT);
        if (m_battle) {
            m_battle->LendHud(menus->Get_UIBattle());
            m_battle->LendResultScreen(menus->GetBattleResult());
        }
    }
    const CWorldMapManager::_BattleArea* area =
        m_worldMap && leader ? m_worldMap->GetNearBattleArea(leader->CMovement::m_position, false) : nullptr;
    if (!area) {
        cancelBattle(*this, m_encounter, kNoBattleArea);
        return;
    }
    ++m_progress.counters.battlesStarted;

    std::vector<std::string> heroes, enemies;
    if (m_encounter.scripted) {
        heroes = m_encounter.scriptedParty;
        enemies = m_encounter.scriptedEnemies;
    } else {
        heroes = slotMembers(*this);
        enemies = m_encounter.npcEnemies;
    }
    if (heroes.empty() || enemies.empty() || !m_battle || !leader) {
        cancelBattle(*this, m_encounter, kBadNameLists);
        if (leader) leader->StopMove();
        return;
    }

    GameCommon::ENCOUNT_TYPE type = GameCommon::ENCOUNT_NORMAL;
    if (!m_encounter.scripted && !m_encounter.npcName.empty())
        type = encounterType(leader->CMovement::m_position, leader->CMovement::GetDir(), m_encounter.npcPosition,
                             m_encounter.npcDirection);
    showFieldCharacters(*this, false);
    showMoonObjects(*this, false);
    if (m_encounter.battleDirection.x == 0 && m_encounter.battleDirection.y == 0)
        m_encounter.battleDirection = leader->CMovement::GetDir();

    linkBattle(*this);
    m_battle->Init(static_cast<uint16_t>(heroes.size()), heroes, static_cast<uint16_t>(enemies.size()), enemies,
                   area->position, m_encounter.battleDirection, area->area, !m_encounter.scripted, type);

    m_encounter.battleDirection = {0, 0, 0};
    Set_Child_State(GAME_BATTLE);
    m_levelObjects.SetCharEnable(leader, false);
    if (m_worldMap) m_worldMap->SetVisible_AllMapObj(false, kTreasureBoxes);
    if (m_cameraSet.follow) m_cameraSet.follow->SetViewDistance(kFollowDistance);
    CEffectManager::GetInstance()->SetVisible_AllBind(false);
    m_levelObjects.SetFocusEffect(false);
    hideFieldControls();
    leader->StopMove();
}

void GameFlow::Update_BattleScene_Prog() {
    if (IsFadeVisible(0) && ports::get<IFrameClock>().getStateTime() > kBattleLoadDelay) m_scene.SetFade(false, 0);
    if (!m_battle) return;
    m_battle->Update(ports::get<IFrameClock>().getFrameTime());
    if (m_battle->GetGameState() == GS_END) Set_Child_State(GAME_BATTLE_END);
}

void GameFlow::Update_BattleScene_End() {
    showMoonObjects(*this, true);
    if (!m_battle) return;
    if (m_battle->GetBattleResult() == Lost) {
        m_battle->ForgetFieldMusic();
        Set_Child_State(GAME_OVER);
        // The defeat ends whatever the battle was started for: the next one starts from nothing.
        forgetScriptedBattle(m_encounter);
        m_encounter.joiningAfterBattle.clear();
        CTutorialManager& tutorials = *CTutorialManager::GetInstance();
        tutorials.StopTutorials(tutorials.GetCurrent(), true);
        return;
    }
    const std::uint32_t time = ports::get<IFrameClock>().getStateTime();
    if (time == 0) m_scene.SetFade(true, 0);
    if (time <= kBattleLoadDelay) return;

    for (const std::string& name : m_encounter.joiningAfterBattle)
        m_roster.AddPartyMember(name.c_str(), name.c_str(), 0);
    m_encounter.joiningAfterBattle.clear();
    const bool won = m_battle->GetBattleResult() == Won;
    if (won) {
        flow::Counters& counters = m_progress.counters;
        ++counters.battlesWon;
        CTrophyProc::GetInstance()->OnTrigger(TT_BATTLES_WON, counters.battlesWon);
        counters.enemiesDefeated += CCharacterManager::GetInstance()->EnemyNum();
        CTrophyProc::GetInstance()->OnTrigger(TT_ENEMIES_DEFEATED, counters.enemiesDefeated);
    }
    if (m_cameraSet.follow) SwitchCamera(m_cameraSet.follow.get());
    m_battle->UnInit();
    // Back to the field, or to the script that started the battle: only this way out plays the field's music again.
    m_battle->GiveBackFieldMusic();

    CPlayer* leader = getLeader();
    if (!m_encounter.scripted) {
        Set_Child_State(GAME_FIELD_SCENE);
        if (m_cameraSet.follow) {
            m_cameras.current = m_cameraSet.follow.get();
            if (leader) m_cameraSet.follow->SetTargetPos_Immediate(leader->CMovement::m_position);
        }
        if (!m_encounter.npcName.empty() && won)
            CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger::Named(QT_BATTLE_WON, m_encounter.npcName));
        // A monster that was fled from leaves the level too.
        removeEncounterMonster(*this, m_encounter);
        if (m_cameraSet.follow) m_cameraSet.follow->SetViewDistance(kFollowDistance);
        if (leader) leader->SetPos(GetSaftyZPos(m_encounter.positionBeforeBattle));
        flow::screens::showJoystick(true);
    } else {
        if (won)
            CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger::Named(QT_BATTLE_WON, m_encounter.scriptedName));
        Set_Child_State(GAME_CINEMATIC);
        CObjectEventListener::GetInstance()->OnBattleEnd();
        m_encounter.scripted = false;
        if (m_cameraSet.cinematic) m_cameras.current = m_cameraSet.cinematic.get();
    }
    showFieldCharacters(*this, true);
    if (leader) m_levelObjects.SetCharEnable(leader, true);
    if (m_worldMap) {
        m_worldMap->SetVisible_AllMapObj(true, kTreasureBoxes);
        // The leader was put back while the boxes were hidden, measured against their bodies alone.
        putCharactersOutOfThings(*m_worldMap, kTreasureBoxes);
    }
    CEffectManager::GetInstance()->SetVisible_AllBind(true);
    m_encounter.scriptedParty.clear();
    m_encounter.scriptedEnemies.clear();
}

void GameFlow::Update_GameOver() {
    using Step = flow::GameOver::Step;
    const std::uint32_t time = ports::get<IFrameClock>().getStateTime();
    if (m_battle) m_battle->Update(ports::get<IFrameClock>().getFrameTime());
    if (time == 0) {
        m_gameOver.step = Step::Defeated;
        // A script's game over from the field leaves the hand button lit for what the leader stood by: nothing is
        // talked to or opened under the question, so it goes, as the stick does.
        m_dialogue.SetFocusUI(static_cast<GameCommon::UI_BUTTON_STATE>(UI_GetItem::NoButton));
    }
    switch (m_gameOver.step) {
    case Step::Defeated:
        if (time > kGameOverWait) m_gameOver.step = Step::Waiting;
        break;
    case Step::Waiting:
        if (time > kContinueAsk) {
            m_gameOver.step = Step::Asking;
            MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr();
            if (UI_GetItem* popup = menus ? menus->Get_GetItem() : nullptr) {
                const CTextManager& texts = *CTextManager::GetInstance();
                popup->setPopup(PopupCallback_GameContinue, texts.GetStr(text_ids::kContinueQuestion),
                                texts.GetStr(text_ids::kYes), texts.GetStr(text_ids::kNo));
            }
        }
        break;
    case Step::Asking: break;
    case Step::Answered:
        m_gameOver.step = Step::FadingOut;
        ports::get<IFrameClock>().setStateTime(1);
        m_scene.SetFade(true, 0);
        break;
    case Step::FadingOut:
        if (time <= kContinueFade) break;
        m_gameOver.step = Step::Left;
        if (m_battle) m_battle->UnInit();
        if (!m_gameOver.continueChosen || m_progress.continueSlot < 0) {
            m_scene.SetFade(false, 1);
            Set_Child_State(GAME_MAIN_MENU);
        } else {
            m_gameOver.continuing = true;
            m_loading.slotToLoad = m_progress.continueSlot;
            Set_Child_State(GAME_LEVEL_LOADING);
        }
        hideFieldControls();
        m_scene.SetPauseByButton(false, true);
        break;
    case Step::Left: break;
    }
}
