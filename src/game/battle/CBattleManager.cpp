// The battle's life cycle: set-up, the phases, the frame step, the formation and the end.

#include "game/battle/CBattleManager.h"
#include "game/battle/BattlePorts.h"
#include "game/data/GameLog.h"
#include "game/data/Ports.h"

#include "game/battle/BattleHud.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/glue/BattleGlue.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/battle/logic/CFlyingObjectManager.h"
#include "game/camera/CCinematicCamera.h"
#include "game/characters/CAbilityLevelManager.h"
#include "game/characters/CPlayer.h"
#include "game/characters/Roster.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/DataFormats.h"
#include "game/data/GameState.h"
#include "game/data/IScriptCalls.h"
#include "game/data/SkillNumbers.h"
#include "game/data/StatusNames.h"
#include "game/data/TextNumbers.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/items/CItem.h"
#include "game/items/CItemManager.h"
#include "game/items/ItemKinds.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CResourceDic.h"
#include "game/world/WorldPorts.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

using battle::ForAllSlots;
using battle::ForTeam;
using battle::Manager;
using battle::SideSize;

constexpr const char* BattleScripts[] = {
    "data/script/battlescript/element_info.lua",     "data/script/battlescript/char_info.lua",
    "data/script/battlescript/skill_info.lua",       "data/script/battlescript/setcharinfo.lua",
    "data/script/battlescript/statedef.lua",         "data/script/battlescript/cameraangle.lua",
    "data/script/battlescript/seteffects.lua",       "data/script/battlescript/stateaninamedic.lua",
    "data/script/battlescript/setskillinfo.lua",     "data/script/battlescript/ai_script/common_ai.lua",
    "data/script/battlescript/balance/damage.lua",   "data/script/battlescript/balance/evade.lua",
    "data/script/battlescript/balance/critical.lua", "data/script/BattleMacro.lua",
};

// Acts along z, so negative is down.
constexpr float Gravity = -9.8f;
// The distance between neighbours in a row. Three places lie at -250, 0 and 250 from the middle.
constexpr float LateralStep = 250.0f;
// The length of one ground ray. It is longer than RayRaise, so successive casts from higher up
// overlap and leave no gap between them.
constexpr float GroundRay = 10000.0f;
constexpr float RayRaise = 3000.0f;
constexpr int MaxGroundCasts = 999;
// Hit points are fractional, and anything below one counts as downed: a hero with 0.4 left enters
// the battle as fallen for the check in Init.
constexpr float DownedHP = 1.0f;
constexpr float LightHeight = 500.0f;
const kelvor::video::SColor White{255, 255, 255, 255};

// The object type is checked before the cast, so a name that belongs to another kind of object
// gives null, as an unknown name does. Callers take null to mean that there is no party record to
// read or write.
CPlayer* PartyCharacter(const std::string& name) {
    IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(name);
    return object && object->GetObjectType() == GOBJ_PLAYER ? static_cast<CPlayer*>(object) : nullptr;
}

/// The number of a side's combatants that have left the battle.
int CountOut(TEAM_TYPE team) {
    int out = 0;
    ForTeam(team, [&out](const CCharacterLogic& member) {
        // A combatant in CS_DEAD is not counted yet. The battle is therefore decided only when the
        // last one has reached CS_OUT, not at the moment it falls.
        if (member.StateType() == CS_OUT) ++out;
    });
    return out;
}

// May be null, so every caller tests it before use.
KiruSoundManager* Sound() {
    return KiruSoundManager::instance();
}

}  // namespace

CBattleManager* runningBattle() {
    return ports::get<IRunningBattle>().Battle();
}

CBattleManager::CBattleManager(IEngine* application, bool runScripts)
    : app(application), cinematicCamera(std::make_unique<CCinematicCamera>()) {
    // The combatant manager is shared and outlives this object, so its slots are emptied before
    // the new battle fills them.
    for (unsigned short index = 0; index < 3; ++index) {
        Manager().ClearCharacterLogic(index, TEAM_PLAYER);
        Manager().ClearCharacterLogic(index, TEAM_ENEMY);
    }
    srand48(static_cast<long>(platform::Clock::milliseconds()));
    if (runScripts) ScriptInit();
}

// Covers a battle that is destroyed without UnInit. After UnInit the slots are already empty, and
// the second pass finds nobody to destroy.
CBattleManager::~CBattleManager() {
    Release();
}

void CBattleManager::ScriptInit() {
    IScriptCalls* scripts = &ports::get<IScriptCalls>();
    // The library of battle functions is registered before the first file is called, and the files
    // then run in the order of the table.
    scripts->BattleInit(BattleGlue::Library());
    for (const char* file : BattleScripts) scripts->CallFile(file, false);
}

// Makes a combatant from its table record and puts it into the slot for its index and side. The
// object made with new is destroyed by Release through the combatant manager, so the returned
// pointer must not be deleted by the caller. The side counts must already be set, because an
// enemy's slot depends on the number of heroes.
CCharacterLogic* CBattleManager::SpawnCombatant(uint16_t index, TEAM_TYPE team, const std::string& name) {
    // Looked up, never inserted: a name that the table lacks must not become an empty record of it.
    const auto& records = Manager().CharacterInfo();
    const auto record = records.find(name);
    if (record == records.end()) gameWarning("the battle has no character \"%s\" in its table", name.c_str());
    // A copy, so nothing that happens to the combatant in battle changes the table. An unknown
    // name gives a default record and the battle goes on after the warning.
    const CCharacterInfo info = record == records.end() ? CCharacterInfo{} : record->second;
    auto* combatant = new CCharacterLogic(app, name.c_str(), this);
    combatant->SetBattleManager(this);
    Manager().SetCharacterLogic(index, team, combatant);
    // Without a physical world the combatant is still made, only not registered for physics.
    if (CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics()) {
        world->AddPhysicsObj(combatant);
        Manager().SetPhysicalWorld(world);
    }
    combatant->m_acceleration = vector3df(0, 0, Gravity);
    // Replaces the whole record, so level, statistics, weapon and tendency have to be set after
    // this call, as Init and CreatePlayer do.
    combatant->MutableInfo() = info;
    // Whatever is made outside the party keeps the table's statistics as its base, so that buffs add to them.
    combatant->MutableInfo().m_BaseStat = combatant->Info().m_Stat;
    return combatant;
}

// Sets up a battle in an order that matters: side counts, stage, heroes, enemies, and only then
// the places, since a place depends on both counts and on each combatant's hit points. The phases
// start afterwards and are driven by Update.
void CBattleManager::Init(uint16_t heroCount, const std::vector<std::string>& heroes, uint16_t enemyCount,
                          const std::vector<std::string>& enemies, const vector3df& position,
                          const vector3df& direction, float area, bool allowEscape,
                          GameCommon::ENCOUNT_TYPE encounter) {
    // At most three on a side, and never more names than given.
    heroCount = static_cast<uint16_t>(std::min<size_t>({heroCount, heroes.size(), 3}));
    // The smallest of the three numbers wins: a count of 5 with two names gives two enemies.
    enemyCount = static_cast<uint16_t>(std::min<size_t>({enemyCount, enemies.size(), 3}));
    hudActive = true;
    inBattle = true;
    marginLeft = 100;
    marginRight = 50;
    marginTop = 50;
    marginBottom = 50;
    sideOffset = -50;
    cameraDistance = 1000;
    heightOffset = -200;
    scriptSwitches.clear();
    cameraTarget = vector3df(0, 0, 0);
    CCharacterManager& manager = Manager();
    manager.SetControlIndex(0);
    if (game.battleCamera) ports::get<IBattleCameraSwitch>().SwitchCamera(game.battleCamera);
    if (kelvor::scene::ISceneNode* light = LevelLight()) light->setPosition(position + vector3df(0, 0, LightHeight));
    manager.Init();
    // Set before anyone is made, because the enemies' slots begin right after the last hero's.
    manager.SetSideCounts(heroCount, enemyCount);
    encountType = encounter;
    stagePosition = position;
    stageDirection = direction;
    // The formation multiplies this vector by a distance; at any other length the two rows would
    // stand too near or too far.
    stageDirection.normalize();
    stageArea = area;
    manager.InitLocationInfo();

    // Starts false for a battle without heroes, and is cleared by the first hero who can stand.
    bool allDowned = heroCount > 0;
    for (uint16_t i = 0; i < heroCount; ++i) {
        const std::string& name = heroes[i];
        CCharacterLogic* hero = SpawnCombatant(i, TEAM_PLAYER, name);
        bool downed = false;
        if (IGameBase* object = CBaseObjectIndex::GetInstance()->FindByName(name); !object) {
            // A hero without an object in the world enters at level 1 with full hit and magic
            // points.
            GameCommon::SCharStat stat = CAbilityLevelManager::GetInstance()->GetAbilityLevel(name, 1);
            stat.hp = static_cast<float>(stat.maxHP);
            stat.mp = static_cast<float>(stat.maxMP);
            hero->SetLevelAndStats(1, stat);
        } else if (CPlayer* player = PartyCharacter(name)) {
            // A party member brings its own level, statistics and weapon. A name that belongs to
            // some other kind of object passes both branches and keeps the values of the table.
            hero->SetLevelAndStats(static_cast<int32_t>(player->GetLevel()), player->GetAbility());
            PrintPlayerStatus(name, &hero->Info());
            hero->SetWeaponName(player->GetWeaponName().c_str());
            hero->SetWeapon(name.c_str(), true, "");
            downed = hero->Info().m_Stat.hp < DownedHP;
        }
        // Only a party character can come in downed; a hero from the tables or the level table never does.
        if (!downed) allDowned = false;
        hero->SetTendency(manager.MutableTendencies()[hero->Info().m_strName]);
        // Only the hero at the control index, set to 0 above, obeys the player; the rest start
        // under automatic control. The encounter test is false for the heroes only when the
        // enemies have the first move.
        hero->Init(i == manager.ControlIndex() ? AI_PLAYER : AI_AUTO, TEAM_PLAYER, stagePosition, stageArea,
                   encounter != GameCommon::ENCOUNT_ENEMY_FIRST, false);
        char registered[16];
        std::snprintf(registered, sizeof registered, "PLAYER%d", i);
        hero->SetRegistBaseName(registered);
        hero->SetAmbientColor(Ambient(), White);
    }
    // If every hero came in downed, the battle would be lost at once, so all of them get half
    // their maximum: 300 becomes 150. A single hero on its feet is enough to leave the downed ones
    // as they are. This has to come before the placing, which picks the standing or the fallen
    // pose by hit points.
    if (allDowned) {
        for (uint16_t i = 0; i < heroCount; ++i) {
            GameCommon::SCharStat& stat = manager.GetCharacterLogic(i, TEAM_PLAYER)->MutableInfo().m_Stat;
            stat.hp = static_cast<float>(stat.maxHP / 2);
            stat.mp = static_cast<float>(stat.maxMP / 2);
        }
    }

    bossBattle = false;
    musicKind = 0;
    for (uint16_t i = 0; i < enemyCount; ++i) {
        CCharacterLogic* enemy = SpawnCombatant(i, TEAM_ENEMY, enemies[i]);
        enemy->Init(AI_AUTO, TEAM_ENEMY, stagePosition, stageArea, encounter != GameCommon::ENCOUNT_PLAYER_FIRST,
                    false);
        const int id = enemy->Info().m_nCharID;
        // One matching enemy is enough to make it a boss battle, while the music follows the last
        // enemy that sets a kind. For example, id 107 sets kind 2 and plays Bgm_FinalBattle2, and
        // id 81 alone leaves kind 0 and plays Bgm_Boss.
        if (id == 30 || (id >= 81 && id <= 109)) bossBattle = true;
        if (id == 105) musicKind = 1;
        if (id >= 106 && id <= 108) musicKind = 2;
        if (id == 109) musicKind = 3;
        char registered[16];
        std::snprintf(registered, sizeof registered, "ENEMY%d", i);
        enemy->SetRegistBaseName(registered);
        enemy->SetAmbientColor(Ambient(), White);
    }

    if (!bossBattle) {
        music = "Bgm_Fight";
    } else {
        // Indexed by musicKind, so a new kind needs a new entry here.
        static constexpr const char* boss[] = {"Bgm_Boss", "Bgm_FinalBattle1", "Bgm_FinalBattle2", "Bgm_FinalBattle3"};
        music = boss[musicKind];
    }
    if (KiruSoundManager* sound = Sound()) {
        // Remembered for GiveBackFieldMusic, and it must be read before the battle music replaces
        // it. In silence the earlier value is kept.
        if (!sound->GetCurrentMusicName().empty()) fieldMusic = sound->GetCurrentMusicName();
        sound->StopAmbient();
        sound->PlayMusicName(music, true, false);
    }

    ForAllSlots([this, encounter](CCharacterLogic& combatant) {
        // Placing waits until both sides are complete. GetTeamIndex counts within the side, and
        // SetCharacterLocation turns it into a slot.
        SetCharacterLocation(static_cast<uint16_t>(combatant.GetTeamIndex()), combatant.Team());
        if ((encounter == GameCommon::ENCOUNT_ENEMY_FIRST && combatant.Team() == TEAM_ENEMY) ||
            (encounter == GameCommon::ENCOUNT_PLAYER_FIRST && combatant.Team() == TEAM_PLAYER)) {
            // The side with the first move starts with a half-full gauge: 50 of 100.
            combatant.SetGauge(combatant.Info().m_fGaugeMax * 0.5f);
        }
    });
    battleCamera = CurrentCamera();
    SetCameraLocation();
    SetGameState(GS_PREPARATION);
    paused = heldByPlayer = heldByScripts = false;
    for (size_t slot = 0; slot < MarkSlots; ++slot) {
        // The markers are only forgotten here, not stopped; UnInit stops those of a battle that
        // ends.
        upperMarks[slot] = nullptr;
        floorMarks[slot] = nullptr;
        floorMarkBouncing[slot] = false;
        floorMarkTimer[slot] = 0;
    }
    playTime = 0;
    endScreenShown = false;
    timeScale = 1.0f;
    sweepDirection = 1;
    currentPitch = 0;
    currentYaw = 0;
    ports::get<IScriptCalls>().CallFunction("CameraAngleInitialize", false, 0);
    if (app) {
        cinematicCamera->LoadCameraAnim(CameraFile, app->getSceneMgr(), app->getDriver(), app->getColladaFactory());
    }
    escapeAllowed = allowEscape;
    canEvade = true;
    synergyCutIn = false;
    // -1 means that no skill name is on show.
    skillPopupTimer = -1;
    fogClosing = false;
    fogOpening = false;
    fogDistance = FogFar;
    actionDelayLeft = 0;
    actionDelayState = 0;
    WarmUpEffects();
    cameraComputed = false;
}

void CBattleManager::WarmUpEffects() {
    // Played once out of sight, so that their files are loaded before the first hit or target marker.
    kelvor::scene::CSceneManager* scene = app ? app->getSceneMgr() : nullptr;
    for (const char* name : {"hit_crash", "critical_hit_crash01", "select_mark_upper", "select_mark_floor"}) {
        const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(name);
        if (!resource) continue;
        CEffect* effect = CEffectManager::GetInstance()->PlayEffect(
            resource->file.c_str(), scene ? scene->getRootSceneNode() : nullptr, nullptr, 1, false);
        if (!effect) continue;
        if (kelvor::scene::ISceneNode* node = effect->GetMeshNode()) node->setPosition({-9999, -9999, -9999});
        effect->SetAnim(0, false);
        // One loop only, so the effect ends by itself and nothing has to keep its pointer.
        effect->m_loops = 1;
    }
}

// Turns a place within a side into a slot and puts the combatant there: with three heroes, enemy 1
// is slot 4. A combatant that is not aware is turned round afterwards, so it stands with its back
// to the opponents; the stage direction stored for it still points at them.
void CBattleManager::SetCharacterLocation(uint16_t teamIndex, TEAM_TYPE team) {
    const int slot = team == TEAM_PLAYER ? teamIndex : teamIndex + Manager().PlayerNum();
    CCharacterLogic* combatant = Manager().GetCharacterLogic(static_cast<short>(slot));
    if (!combatant) return;
    SetCharacterLocation(static_cast<uint16_t>(slot), FormationDistance, true);
    if (!combatant->IsAware()) combatant->SetDir(-combatant->GetDir());
}

// Works out a combatant's place in the formation and the ground below it. With place false it only
// records the spot and direction as the stage location, and the combatant stays where it is.
void CBattleManager::SetCharacterLocation(uint16_t slot, float distance, bool place) {
    CCharacterManager& manager = Manager();
    CCharacterLogic* combatant = manager.GetCharacterLogic(static_cast<short>(slot));
    if (!combatant) return;
    const bool hero = slot < manager.PlayerNum();
    const int teamIndex = hero ? slot : slot - manager.PlayerNum();
    vector3df facing = stageDirection;
    facing.normalize();
    if (!hero) facing = -facing;
    // The heroes stand behind the stage position and look along the stage direction; the enemies
    // stand ahead of it and look back.
    const vector3df outward = hero ? -facing : stageDirection;
    vector3df side = facing;
    // The sideways axis comes from the facing, so it is mirrored for the enemies: index 0 of one
    // side stands diagonally across from index 0 of the other, seen from above.
    side.rotateXYBy(90.0, vector3df(0, 0, 0));
    // Index 0, 1 and 2 give -250, 0 and 250.
    float lateral = static_cast<float>(teamIndex) * LateralStep - LateralStep;
    // Two enemies leave the middle free and stand at -250 and 250.
    if (!hero && manager.EnemyNum() == 2) lateral = static_cast<float>(teamIndex) * 2 * LateralStep - LateralStep;
    vector3df spot = stagePosition + outward * distance + side * lateral;

    // Straight up unless the ray finds ground and gives its slope.
    vector3df normal(0, 0, 1);
    CPhysicalWorld* world = ports::get<ILevelPhysics>().Physics();
    bool grounded = false;
    if (world) {
        vector3df start = spot;
        // Looks for ground below the spot. If there is none, the place may itself lie under the
        // ground, so each further cast starts 3000 units higher, until one hits or the casts run
        // out.
        for (int cast = 0; cast < MaxGroundCasts && !grounded; ++cast) {
            vector3df hit;
            if (world->GetRayCollisionResult(start, vector3df(0, 0, -1), hit, GroundRay, &normal) == 1) {
                spot.z = hit.z;
                grounded = true;
            }
            start.z += RayRaise;
        }
    }
    // No ground found, or no physical world: the combatant is put at height zero.
    if (!grounded) spot.z = 0;
    if (place) {
        combatant->SetLocation(spot, normal);
        combatant->SetDirection(facing, true);
        // Someone without hit points is laid down as already out of the battle, so CountOut
        // includes it from the first frame.
        combatant->CharStateStart(combatant->Info().m_Stat.hp > 0 ? CharState::Standing : CharState::PlacedFallen);
    }
    combatant->SetStageLocation(spot);
    combatant->SetStageDirection(facing);
}

void CBattleManager::CreatePlayer(TEAM_TYPE team, int index, const std::string& name) {
    // A summoned hero goes to a free index of its side; indices past three, or taken by a living one, are refused.
    if (index < 0 || index > 2) return;
    CCharacterManager& manager = Manager();
    if (team == TEAM_PLAYER && manager.EnemyNum() > 0 && index >= manager.PlayerNum()) {
        // Heroes come first: a new hero index would take an enemy's slot, so the enemies move up one slot, and with
        // them every slot number the battle holds on them.
        if (manager.GetTotalNum() >= CCharacterManager::SlotCount) return;
        // Read before the move, because the loop below needs the old border: with two heroes it is
        // 2, and a pending target in slot 3 becomes 4, while a target among the heroes stays as it
        // is.
        const int firstEnemy = manager.PlayerNum();
        manager.MoveEnemiesUpOneSlot();
        for (short& target : pendingTargets) {
            if (target >= firstEnemy) ++target;
        }
        // The markers are kept by slot, so after the move they would hang over the wrong
        // combatants.
        EndTargetMarkers();
        index = manager.PlayerNum();
    }
    // The index may belong to someone who has fallen: the new combatant then takes over that slot.
    const CCharacterLogic* existing = manager.GetCharacterLogic(static_cast<unsigned short>(index), team);
    if (existing && existing->IsLiving()) return;
    if (team == TEAM_PLAYER)
        manager.SetSideCounts(std::max<uint16_t>(manager.PlayerNum(), static_cast<uint16_t>(index + 1)),
                              manager.EnemyNum());
    if (team == TEAM_ENEMY)
        manager.SetSideCounts(manager.PlayerNum(),
                              std::max<uint16_t>(manager.EnemyNum(), static_cast<uint16_t>(index + 1)));
    // The counts are raised above before this call, so that the slot worked out for the new
    // combatant already lies within its side.
    CCharacterLogic* combatant = SpawnCombatant(static_cast<uint16_t>(index), team, name);
    // A party member brings its own level and statistics; any other name fights with those of the
    // table.
    if (CPlayer* player = PartyCharacter(name)) {
        combatant->SetLevelAndStats(static_cast<int32_t>(player->GetLevel()), player->GetAbility());
    }
    if (team == TEAM_PLAYER) {
        combatant->SetTendency(manager.MutableTendencies()[combatant->Info().m_strName]);
        combatant->Init(index == manager.ControlIndex() ? AI_PLAYER : AI_AUTO, TEAM_PLAYER, stagePosition, stageArea,
                        true, false);
    } else {
        combatant->Init(AI_AUTO, TEAM_ENEMY, stagePosition, stageArea, true, false);
    }
    SetCharacterLocation(static_cast<uint16_t>(index), team);
}

// The only place here where a running battle changes phase. The time and the phase are set before
// the phase's own set-up runs, so that code already sees the new phase at time zero. Phases
// without a case, such as GS_END, need no set-up.
void CBattleManager::SetGameState(GAME_STATE next) {
    phaseTime = 0;
    phase = next;
    switch (next) {
    case GS_PREPARATION: GamePreparationInit(); break;
    case GS_CUTSCENE: CutSceneInit(); break;
    case GS_READY: ReadyForBattleInit(); break;
    case GS_PLAY: GamePlayInit(); break;
    case GS_CEREMONY: CeremonyInit(); break;
    case GS_RESULT: ResultInit(); break;
    case GS_GAMEOVER: GameOverInit(); break;
    default: break;
    }
}

void CBattleManager::SetBattleWin() {
    // Only the top byte, the state's type, is replaced: 0x01010001 becomes 0x0E010001. No clip is
    // started by this, and the enemies then count as out of the battle.
    ForTeam(TEAM_ENEMY, [](CCharacterLogic& enemy) { enemy.SetState((enemy.State() & 0x00FFFFFFu) | (CS_OUT << 24)); });
    SetGameState(GS_CEREMONY);
    battleResult = static_cast<int>(BattleResult::Won);
}

// Scripts and the player hold the battle separately, each with its own flag, and ApplyPause joins
// the two. The battle runs only when neither holds it.
void CBattleManager::SetPause(bool pause, bool keepMusic) {
    heldByScripts = pause;
    ApplyPause(keepMusic);
}

void CBattleManager::SetPlayerPause(bool pause) {
    heldByPlayer = pause;
    ApplyPause(false);
}

void CBattleManager::ApplyPause(bool keepMusic) {
    // A script that frees the battle while the player's menu is up leaves it standing until the menu lets it go.
    const bool pause = heldByPlayer || heldByScripts;
    // Only a change of the joined state does anything. A second hold on a paused battle would
    // otherwise remember the menu music as the music to return to.
    if (paused == pause) return;
    paused = pause;
    // Brings the party's own hit and magic points up to date as the pause begins.
    if (pause) UpdateCharacterStat();
    KiruSoundManager* sound = Sound();
    if (keepMusic || !sound) return;
    if (pause) {
        // Must be read before the music is stopped, since it is what the end of the pause plays
        // again.
        pauseMusic = sound->GetCurrentMusicName();
        sound->StopMusicName();
        sound->PlayMusicName(KiruSoundManager::InGameMenuMusic, true, false);
        sound->PauseBeat();
    } else {
        sound->Stop(sound->GetSoundMapID(KiruSoundManager::InGameMenuMusic), 0);
        sound->PlayMusicName(pauseMusic, true, false);
        sound->ResumeBeat();
    }
}

void CBattleManager::Update(uint32_t ms) {
    // However the frame ends, paused or not, the party's panel leaves it showing what the heroes hold.
    struct PanelFollows {
        ~PanelFollows() {
            ForTeam(TEAM_PLAYER, [](CCharacterLogic& hero) { hero.ShowStatusAsHeld(); });
        }
    } panelFollows;
    // Everything below runs on scaled time: 16 ms at a scale of 0.5 counts as 8.
    const auto dt = platform::toInt<uint32_t>(static_cast<float>(ms) * timeScale);
    if (IBattleHud* shown = Hud()) shown->AgePopups(dt);
    // The pause between turns runs here and ends in state 2, which WaitQueueCheck waits for before
    // it starts the next turn.
    if (actionDelayState == 1) {
        actionDelayLeft -= static_cast<float>(dt);
        if (actionDelayLeft <= 0) actionDelayState = 2;
    }
    UpdateFog(dt);
    // Messages count down in every phase and while paused, as the popups do.
    UpdateActionMessages(dt);
    if (skillPopupTimer > 0) {
        skillPopupTimer -= static_cast<int>(dt);
    } else if (skillPopupTimer != -1) {
        if (IBattleHud* shown = Hud()) shown->setSkillNamePopupCutScean("", false);
        skillPopupTimer = -1;
    }
    if (CBattleCamera* camera = CurrentBattleCamera()) {
        const CCharacterLogic* controlled = Manager().GetCharacterLogic(Manager().ControlIndex(), TEAM_PLAYER);
        // Keeps the camera from sinking below the controlled hero: only its height is raised, and
        // its rotation is then reset for the new position.
        if (controlled && camera->GetPos().z < controlled->GetPos().z) {
            camera->SetPos(vector3df(camera->GetPos().x, camera->GetPos().y, controlled->GetPos().z));
            camera->ResetRot();
        }
    }
    // All that moves the battle on lies below this line; the fog, the messages, the popups and the
    // pause between turns above it go on during a pause.
    if (paused) return;
    ports::get<IBattleFieldSteps>().UpdatePhysics(dt);
    if (CEffectManager* effects = CEffectManager::GetInstance()) effects->Update(static_cast<int>(dt));
    KeepCameraClear(false);
    ports::get<IBattleFieldSteps>().UpdateCamera(dt);
    ports::get<IBattleFieldSteps>().UpdateEnvironmentEffects(dt);
    // The cinematic camera is advanced only while it is the one in use.
    if (cinematicCamera && CurrentCamera() == cinematicCamera.get()) {
        cinematicCamera->Update(static_cast<int>(dt));
        cinematicCamera->ResetRot();
        KeepCameraClear(true);
    }
    // A timed phase compares this with its length. The frame in which the time is up only
    // switches, and the new phase gets its first update in the next frame.
    phaseTime += dt;
    switch (phase) {
    case GS_PREPARATION:
        if (phaseTime < PreparationMs) {
            GamePreparationUpdate(phaseTime);
        } else {
            SetGameState(GS_CUTSCENE);
        }
        break;
    case GS_CUTSCENE:
        if (phaseTime < ShortPhaseMs) {
            CutSceneUpdate();
        } else {
            SetGameState(GS_READY);
        }
        break;
    case GS_READY:
        if (phaseTime < ShortPhaseMs) {
            ReadyForBattleUpdate();
        } else {
            SetGameState(GS_PLAY);
        }
        break;
    case GS_PLAY:
        playTime += dt;
        GamePlayUpdate(dt);
        UpdateTargetMarkers(dt);
        break;
    case GS_CEREMONY: CeremonyUpdate(); break;
    case GS_RESULT:
        SetEndScreen();
        ResultUpdate(phaseTime);
        break;
    case GS_GAMEOVER:
        SetEndScreen();
        // The game-over phase lasts for a single update; GS_END has no step of its own.
        SetGameState(GS_END);
        break;
    default: break;
    }
    CCharacterManager& manager = Manager();
    // The combatants move after the phase step and in every phase, so an action started by
    // WaitQueueCheck is already advanced in the same frame.
    for (unsigned short i = 0; i < manager.PlayerNum(); ++i) {
        if (CCharacterLogic* hero = manager.GetCharacterLogic(i, TEAM_PLAYER)) hero->Update(dt);
    }
    for (unsigned short i = 0; i < manager.EnemyNum(); ++i) {
        if (CCharacterLogic* enemy = manager.GetCharacterLogic(i, TEAM_ENEMY)) enemy->Update(dt);
    }
}

void CBattleManager::GamePreparationInit() {
    if (encountType == GameCommon::ENCOUNT_ENEMY_FIRST) AddActionMessage(text_ids::kAmbushed, 3000);
}

// Prepares the HUD for the fight, hands control on if the controlled hero cannot take orders, and
// applies the statuses that act at the start.
void CBattleManager::GamePlayInit() {
    CameraAngleUpdated();
    targetMode = TM_IDLE;
    CCharacterManager& manager = Manager();
    IBattleHud* screen = Hud();
    if (screen) {
        const CCharacterLogic* controlled = manager.GetCharacterLogic(manager.ControlIndex());
        screen->SetFirstScreen(controlled ? platform::toInt(controlled->Info().m_fGauge) : 0, FullPartyControl());
    }
    hudPartyControl = FullPartyControl();
    const bool anyTakingOrders = battle::FirstTakingOrdersOf(TEAM_PLAYER) != nullptr;
    for (unsigned short i = 0; i < manager.PlayerNum(); ++i) {
        CCharacterLogic* hero = manager.GetCharacterLogic(i, TEAM_PLAYER);
        if (!hero) continue;
        if (screen) {
            hero->UpdateStatusUI();
            screen->setAIType(i, hero->Info().m_nTendency);
            hero->ShowLimitBreak();
        }
        // The control index is read again for each hero, so a hero that has just been given
        // control is checked too when its turn in the loop comes. If nobody can take orders,
        // control stays where it is.
        if (i == manager.ControlIndex() && !hero->TakesOrders() && anyTakingOrders) {
            OnChangeCharacter();
            CameraAngleUpdated();
        }
    }
    ForAllSlots([&manager](CCharacterLogic& combatant) {
        // This status starts its bearer with a full gauge, whatever Init gave it.
        if (combatant.HasStatus(statuses::kSneakAttack)) combatant.SetGauge(combatant.Info().m_fGaugeMax);
        if (combatant.HasStatus(statuses::kCoverAll)) {
            std::list<int16_t> targets;
            // Type 0 is STT_ONE_ALLY, and the bearer then takes only itself as the target; any
            // other type covers its whole side.
            combatant.GetTargetID(skills::kCoverAllAtTheStart, targets, combatant.Team(),
                                  manager.MutableSkillInfo()[skills::kCoverAllAtTheStart].nTargetType != 0
                                      ? CCharacterLogic::TT_TEAM
                                      : CCharacterLogic::TT_SELF);
            combatant.ExcuteSkillRightNow(targets, skills::kCoverAllAtTheStart);
        }
    });
}

void CBattleManager::PassOrdersFromTheStruck() {
    CCharacterManager& manager = Manager();
    const CCharacterLogic* controlled = manager.GetCharacterLogic(manager.ControlIndex());
    // Nothing happens while the controlled hero can still act, or when there is nobody to pass
    // control to.
    if (!controlled || controlled->TakesOrders() || !battle::FirstTakingOrdersOf(TEAM_PLAYER)) return;
    OnChangeCharacter();
    CameraAngleUpdated();
    // Fetched again, because the pointer above still names the hero that had control before.
    if (CCharacterLogic* now = manager.GetCharacterLogic(manager.ControlIndex()))
        now->MutableInfo().m_bActionQueued = false;
}

void CBattleManager::FollowPartyControl() {
    const bool now = FullPartyControl();
    // The HUD is told only when the mode differs from the one it was last given, not on every
    // frame.
    if (now == hudPartyControl) return;
    hudPartyControl = now;
    if (IBattleHud* screen = Hud()) screen->setFullPartyControlMode(now);
}

void CBattleManager::GamePlayUpdate(uint32_t dt) {
    CCharacterManager& manager = Manager();
    FollowPartyControl();
    PassOrdersFromTheStruck();
    // Turns are started before the gauges grow, so a gauge that fills in this frame cannot lead to
    // a turn before the next one.
    WaitQueueCheck();
    bool heroInLimitBreak = false, heroHidden = false;
    for (unsigned short i = 0; i < manager.PlayerNum(); ++i) {
        CCharacterLogic* hero = manager.GetCharacterLogic(i, TEAM_PLAYER);
        if (!hero) continue;
        GaugeUpdate(hero, dt);
        if (hero->StateType() == CS_LIMIT_BREAK) heroInLimitBreak = true;
        if (hero->GetMeshNode() && !hero->GetMeshNode()->isVisible()) heroHidden = true;
    }
    // Defeat comes first: with nobody standing, no hero could end the ceremony.
    if (CountOut(TEAM_PLAYER) == manager.PlayerNum()) {
        // Set before the phase changes, because GameOverInit reads it to decide on the music of
        // defeat.
        battleResult = static_cast<int>(BattleResult::Lost);
        SetGameState(GS_GAMEOVER);
        return;
    }
    for (unsigned short i = 0; i < manager.EnemyNum(); ++i) {
        if (CCharacterLogic* enemy = manager.GetCharacterLogic(i, TEAM_ENEMY)) GaugeUpdate(enemy, dt);
    }
    // Victory waits until no hero is in a limit break and every hero's mesh is visible again, so
    // that the ceremony does not cut into an action still being shown.
    if (CountOut(TEAM_ENEMY) == manager.EnemyNum() && !heroInLimitBreak && !heroHidden) {
        SetGameState(GS_CEREMONY);
        battleResult = static_cast<int>(BattleResult::Won);
    }
}

// Ends the fight on the screen: living heroes take the ceremony pose, fallen ones stay as they
// lie, enemies are hidden, and everybody loses their buffs.
void CBattleManager::CeremonyInit() {
    SetEndScreen();
    EndTargetMarkers();
    ForAllSlots([](CCharacterLogic& combatant) {
        if (combatant.Team() == TEAM_PLAYER) {
            if (combatant.IsLiving()) combatant.CharStateStart(CharState::CeremonyPose);
        } else if (kelvor::scene::ISceneNode* node = combatant.GetMeshNode()) {
            node->setVisible(false);
        }
        combatant.MutableBuffs().RemoveAllBuff();
    });
    if (KiruSoundManager* sound = Sound()) {
        sound->StopMusicName();
        sound->PlayMusicName("Bgm_BattleWin", false, false);
    }
}

void CBattleManager::GameOverInit() {
    ReleaseBattleUI();
    // A battle can end in the middle of a joint attack, so its animation is ended and the bound
    // combatants are released before the original camera comes back.
    if (synergyCutIn) {
        EndSynergyAnimation();
        ForAllSlots([](CCharacterLogic& combatant) { combatant.UnBindSynergyCharacter(); });
    }
    SetToOriginalCamera();
    synergyCutIn = false;
    actionMessages.clear();
    // This phase can also be entered with another result, which then plays no music of defeat.
    if (battleResult == static_cast<int>(BattleResult::Lost)) {
        if (KiruSoundManager* sound = Sound()) {
            sound->StopMusicName();
            sound->PlayMusicName("Bgm_BattleLose", false, false);
        }
    }
}

void CBattleManager::EndSynergyAnimation() {
    if (!synergyAnimation) return;
    synergyAnimation->EndAnimation();
    // Cleared so that a second call finds nothing left to end.
    synergyAnimation = nullptr;
}

// Stops an effect kept under a name and forgets the name; an unknown name is ignored, and an entry
// may hold null.
void CBattleManager::StopNamedEffect(const std::string& name) {
    const auto found = namedEffects.find(name);
    if (found == namedEffects.end()) return;
    if (found->second) found->second->Stop();
    namedEffects.erase(found);
}

void CBattleManager::UnInit() {
    inBattle = false;
    // A pause ends with the battle, and gives back no music: what comes next plays its own.
    paused = heldByPlayer = heldByScripts = false;
    pauseMusic.clear();
    // No battle runs: the phase reads as it does before the first, whatever phase the battle was left in.
    phase = GS_END;
    phaseTime = 0;
    // The combatants go before the fog, the named effects and the markers are cleared.
    Release();
    DisableFog();
    SetEndScreen();
    if (cinematicCamera) cinematicCamera->Animation().ClearAll();
    for (auto& [key, effect] : namedEffects) {
        if (effect) effect->Stop();
    }
    namedEffects.clear();
    // The markers are effects of the level, which may be cleared before the next battle.
    EndTargetMarkers();
    RestoreMapFog();
}

void CBattleManager::GiveBackFieldMusic() {
    // Given back once: a battle that ends otherwise (the game ended, the title, a defeat, a load) leaves the music to
    // what comes next, and an old field's music must not come back with a later one.
    const std::string music = std::exchange(fieldMusic, {});
    // Empty if no field music was playing or it has already been given back.
    if (music.empty()) return;
    if (KiruSoundManager* sound = Sound()) {
        sound->StopMusicName();
        sound->PlayMusicName(music, true, false);
        sound->PlayAmbient(sound->GetPreviousAmbientName(), true, false);
    }
}

// Destroys every combatant in two passes over all slots, not just those of the present counts, so
// that none is left behind.
void CBattleManager::Release() {
    CCharacterManager& manager = Manager();
    const int total = manager.GetTotalNum();
    // Buffs go first, while every caster still exists: a dying combatant's buffs may name another as caster.
    for (int slot = 0; slot < CCharacterManager::SlotCount; ++slot) {
        CCharacterLogic* combatant = manager.GetCharacterLogic(static_cast<short>(slot));
        if (!combatant) continue;
        combatant->MutableBuffs().DeleteAllBuff();
        // Summoned creatures are reached through their summoner's list, and their buffs may name a
        // caster too.
        for (CCharacterLogic* creature : combatant->SummonList()) creature->MutableBuffs().DeleteAllBuff();
    }
    for (int slot = 0; slot < CCharacterManager::SlotCount; ++slot) {
        CCharacterLogic* combatant = manager.GetCharacterLogic(static_cast<short>(slot));
        if (!combatant) continue;
        combatant->UnInit();
        // The heroes' slots come first, so an index counted from the party's side is the slot
        // number itself, for enemies as well.
        manager.ClearCharacterLogic(static_cast<unsigned short>(slot), TEAM_PLAYER);
        manager.DestroyCombatant(combatant);
    }
    (void)total;
    // The list holds plain pointers to the combatants just destroyed, so it must not outlive them.
    manager.MutableReadyCharacters().clear();
}

// Writes the hit and magic points of the battle back to the party's own records as whole numbers.
// Heroes without such a record, like those made from the tables, are passed over.
void CBattleManager::UpdateCharacterStat() {
    ForTeam(TEAM_PLAYER, [](const CCharacterLogic& hero) {
        if (CPlayer* player = PartyCharacter(hero.Info().m_strName)) {
            player->SetHP(platform::toInt<uint32_t>(hero.Info().m_Stat.hp));
            player->SetMP(platform::toInt<uint32_t>(hero.Info().m_Stat.mp));
        }
    });
}

// Turned on, this gives each character of the roster the skills of all shards; turned off, it puts
// back the lists saved before. The change is made in the character table, not in combatants that
// already exist.
void CBattleManager::SetCheatSkill(bool on) {
    CCharacterManager& manager = Manager();
    for (const char* name : Roster) {
        const auto row = manager.MutableCharacterInfo().find(name);
        if (row == manager.MutableCharacterInfo().end()) continue;
        if (on) {
            // Saved under the character's name before it is emptied, as the way back reads it from
            // there.
            savedSkillLists[name] = row->second.m_listSkill;
            row->second.m_listSkill.clear();
            // The table's own shards only: a look-up of every number of their range would report each one missing.
            for (const auto& [id, item] : CItemManager::GetInstance()->GetItems()) {
                if (item::categoryOf(id) != item::Shard || item.m_name == GameCommon::Placeholder) continue;
                // A shard and its skill are joined by name: the item's name is looked up among the
                // skills, and a shard without a match adds nothing.
                const auto skill = manager.SkillID().find(item.m_name);
                if (skill != manager.MutableSkillID().end()) row->second.m_listSkill.push_back(skill->second);
            }
        } else if (const auto saved = savedSkillLists.find(name); saved != savedSkillLists.end()) {
            row->second.m_listSkill = saved->second;
        }
        // The party member has to read its skills again, since the table below it has changed.
        if (CPlayer* player = PartyCharacter(name)) player->RefreshSkill();
    }
    // Called after the loop, so the script finds the lists already replaced.
    if (on) ports::get<IScriptCalls>().CallFile("data/script/battlescript/setcheatskill.lua", true);
}
