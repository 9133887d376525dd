/*
 * Sets up a complete battle from generated data, so that a test can run it without game assets.
 * The constructor writes a model, tables and scripts into the data folder, loads them into the
 * game's shared managers, adjusts what was loaded and only then creates the battle and links it to
 * the arena's camera and state. Start has to come before stepping; Frame and RunToEnd then advance
 * the battle, whose own frame calls back into StepCamera through the lent field. The damage script
 * keeps its ledger in the shared Lua state, where the ledger readers and RunLua find it. The
 * managers outlive an arena, so the destructor clears what it can and the constructor resets some
 * of the rest.
 */
#include "tests/game/battle/BattleArena.h"

#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"

#include "game/battle/BattleRandom.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CAbilityLevelManager.h"
#include "game/data/Lua.h"
#include "game/script/CScriptManager.h"
#include "game/world/CResourceDic.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/os/Randomizer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "tools/sample/Models.h"
#include "tools/scenefile/Scene.h"
#include "tools/tables/TableWriter.h"

#include <gtest/gtest.h>

namespace battletest {

namespace {

constexpr int BasicAttack = 2;
constexpr int RunAway = 169;

/// The roster's heroes take their statistics from the level table, as a party member would.
void AddLevelOne(const std::string& name, const Fighter& fighter, int rosterIndex) {
    GameCommon::SCharStat stat;
    stat.maxHP = static_cast<uint32_t>(fighter.hp);
    stat.hp = static_cast<float>(fighter.hp);
    stat.maxMP = 20;
    stat.mp = 20;
    stat.attack = static_cast<int16_t>(fighter.attack);
    (void)name;
    // The key depends on the position alone: 1, 101 and 201 for roster indices 0, 1 and 2.
    CAbilityLevelManager::GetInstance()->AddAbilityLevelTable(static_cast<uint32_t>(rosterIndex * 100 + 1), stat);
}

}  // namespace

std::string RunLua(const std::string& chunk) {
    lua_State* L = CScriptManager::GetInstance()->luaState();
    // The height to return to, so that a call leaves the shared Lua stack as it found it on each
    // path below.
    const int top = lua_gettop(L);
    std::string answer;
    // A failed load skips the call. Either failure leaves its message on top, and a successful
    // call leaves exactly one value, nil if the chunk returned nothing.
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        answer = std::string("error: ") + lua_tostring(L, -1);
    } else if (lua_isnil(L, -1)) {
        answer = "nil";
    } else {
        // lua_tostring turns a number into a string in place, so it is given a copy.
        lua_pushvalue(L, -1);
        answer = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return answer;
}

kelvor::video::IVideoDriver* ArenaApp::getDriver() const {
    return &m_device.driver();
}
kelvor::scene::CSceneManager* ArenaApp::getSceneMgr() const {
    return &m_device.sceneManager();
}

Arena::Arena(const std::vector<Fighter>& heroes, const std::vector<Fighter>& enemies, const std::string& damageLua,
             const std::string& evadeLua)
    : m_heroes(heroes), m_enemies(enemies) {
    // The battle's draws start as in a new process, whatever an earlier battle here drew.
    BattleRandom::ForgetSeeds();
    sample::models::Description figure{.kind = "figure", .name = "fighter"};
    scenefile::Scene scene;
    std::string error;
    // A failed build is recorded but does not stop the set-up, since the fatal ASSERT macros
    // cannot be used in a constructor.
    EXPECT_TRUE(sample::models::build(figure, scene, error)) << error;
    data.write("fighter.zozi", scenefile::write(scene, &error));

    const float h = 20000;
    // Two triangles with the same winding share a diagonal and form a square at z = 0, reaching
    // 20000 units each way from the origin.
    const std::vector<COctree::_Triangle> floor = {{{-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, 0},
                                                   {{h, h, 0}, {h, -h, 0}, {-h, h, 0}, 0}};
    world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floor);

    std::vector<Character> rows;
    for (const Fighter& fighter : heroes)
        rows.push_back(
            {.name = fighter.name, .hp = fighter.hp, .attack = fighter.attack, .gaugeSpeed = fighter.gaugeSpeed});
    for (const Fighter& fighter : enemies)
        rows.push_back(
            {.name = fighter.name, .hp = fighter.hp, .attack = fighter.attack, .gaugeSpeed = fighter.gaugeSpeed});
    writeTable(data, "CHAR.she", characterTable(rows));
    Table skills;
    skills.numberColumns = SkillNumberColumns;
    skills.textColumns = 2;
    skills.floatColumns = {7, 8, 15};
    // A row's index is its skill id, so the highest id, 169, needs 170 rows.
    skills.rows.resize(RunAway + 1);
    // This filler has to come first, because the two real skills below replace their whole text
    // lists.
    for (Row& row : skills.rows) row.texts[0] = "npt";
    skills.rows[BasicAttack].texts = {{0, "attack"}, {1, "npt"}};
    skills.rows[BasicAttack].numbers = {{11, 1}};
    skills.rows[RunAway].texts = {{0, "run_away"}, {1, "npt"}};
    writeTable(data, "SKILL.she", skills);

    // The given body runs in an inner function, so its "return" ends only that function and the
    // hit is still recorded. The entry is added afterwards, so "#ledger" in the body counts
    // earlier hits only. With the default formula, attacker 1 hitting target 2 as the second hit
    // does 11 + (7 + 6 + 1) % 9 = 16.
    data.write("data/script/battlescript/balance/damage.lua",
               "ledger = {}\nfunction CalculateDamage(at, ai, tt, ti, skill, crit, hits)\n  local d = (function() " +
                   damageLua + " end)()\n  ledger[#ledger + 1] = {tt, ti, d}\n  return d\nend\n");
    data.write("data/script/battlescript/balance/evade.lua",
               "function CalculateEvade(at, ai, tt, ti, skill) " + evadeLua + " end\n");
    std::string cameraHooks;
    for (const char* hook :
         {"CameraAngleInitialize", "CameraAngleUpdate", "CastAttackCameraSettingPlayer", "CastAttackCameraSettingEnemy",
          "AfterAttackCameraSettingPlayer", "AfterAttackCameraSettingEnemy", "CastEndAttackCameraSettingPlayer",
          "CastEndAttackCameraSettingEnemy", "BeforeAttackCameraSettingPlayer", "BeforeAttackCameraSettingEnemy",
          "MoveAfterAttackCameraSettingPlayer", "MoveAfterAttackCameraSettingEnemy"}) {
        // A script or battle call to one of these names finds a function that does nothing.
        cameraHooks += "function " + std::string(hook) + "() end\n";
    }
    data.write("data/script/battlescript/cameraangle.lua", cameraHooks);
    // Without the battle library the answer is left empty, and the rules fall back to the basic attack.
    data.write("data/script/battlescript/ai_script/common_ai.lua", "function GetAIAction(team, index) end\n");
    data.write("data/script/battlescript/balance/critical.lua", "function CalculateCritical(t, i) return 1 end\n");

    CCharacterManager& manager = *CCharacterManager::GetInstance();
    manager.LoadTables();
    // The scripts' shared list of buff candidates, which only a script empties.
    manager.MutableBuffCandidates().clear();
    for (const Fighter& fighter : heroes) {
        CResourceDic::GetInstance()->AddResource({fighter.name, "fighter.zozi", "fighter.zozi"});
    }
    for (const Fighter& fighter : enemies) {
        CResourceDic::GetInstance()->AddResource({fighter.name, "fighter.zozi", "fighter.zozi"});
    }
    // Statistics are keyed by position, so heroes must be these names in this order. A fourth hero
    // would be neither checked nor given a level entry.
    static constexpr const char* roster[] = {"vuvodud", "dudod", "zirid"};
    for (size_t i = 0; i < heroes.size() && i < 3; ++i) {
        EXPECT_EQ(heroes[i].name, roster[i]) << "heroes come from the roster";
        AddLevelOne(heroes[i].name, heroes[i], static_cast<int>(i));
    }
    // Replaces each character's skill list, leaving the basic attack as the only choice.
    for (auto& [name, info] : manager.MutableCharacterInfo()) info.m_listSkill = {BasicAttack};
    // The three states play the clips set below as dash, attack and backdash.
    manager.MutableSkillInfo()[BasicAttack].listState = {0x06010001, 0x04010001, 0x07010001};
    manager.MutableSkillInfo()[RunAway].listState = {0x0C010001};
    manager.MutableSkillInfo()[RunAway].nTargetType = GameCommon::STT_ONE_SIDE;

    auto& clips = CLogicRefTable::tables().m_mapStateTypeAnimation;
    // The table is shared between battles, so entries from an earlier one are dropped before these
    // are set.
    clips.clear();
    clips[0x01010001] = "battle_idle";
    for (CHARACTER_STATE walk = 0x01020001; walk <= 0x01020004; ++walk) clips[walk] = "fstep";
    clips[0x06010001] = "dash";
    clips[0x04010001] = "attack";
    clips[0x07010001] = "backdash";
    clips[0x0B010001] = "hurt";
    clips[0x0D010001] = "die";
    clips[0x0A010001] = "evade";
    clips[0x08010001] = "battle_dobal";
    clips[0x0C010001] = "run";
    clips[0x0C020001] = "run";
    clips[0x0C020002] = "run";

    kelvor::scene::CSceneManager& scenes = device.sceneManager();
    sceneCamera = static_cast<kelvor::scene::ICameraSceneNode*>(scenes.addSceneNode("camera"));
    // Without a camera node the battle still runs, and StepCamera skips the copy.
    if (sceneCamera) {
        sceneCamera->setUpVector({0, 0, 1});
        sceneCamera->setFOV(1.0f);
        sceneCamera->setNearValue(10.0f);
        sceneCamera->setFarValue(30000.0f);
        scenes.setActiveCamera(sceneCamera);
    }

    ::testing::internal::CaptureStdout();
    // The scripts must be written by now. Whatever this and the battle's construction print is
    // captured and discarded.
    CScriptManager::GetInstance()->Create("./data/script", nullptr);
    m_battle = std::make_unique<CBattleManager>(&app, true);
    m_lentBattle = std::make_unique<support::LentBattle>(*m_battle);
    ::testing::internal::GetCapturedStdout();
    CBattleManager::SGameLink link;
    // The link holds addresses of arena members, so the camera and state must outlive the battle.
    link.battleCamera = &camera;
    link.state = &gameState;
    m_battle->Link(std::move(link));
}

Arena::~Arena() {
    // Reset by hand, because members are destroyed only after this body: the battle must go before
    // the scripts, levels and resources it uses, and the loan before the battle it refers to.
    m_lentBattle.reset();
    m_battle.reset();
    CScriptManager::GetInstance()->CleanUp();
    CAbilityLevelManager::GetInstance()->Clear();
    device.resFiles().unloadAll();
}

void Arena::Start(GameCommon::ENCOUNT_TYPE encounter, bool escapeAllowed) {
    std::vector<std::string> heroes, enemies;
    for (const Fighter& fighter : m_heroes) heroes.push_back(fighter.name);
    for (const Fighter& fighter : m_enemies) enemies.push_back(fighter.name);
    m_battle->Init(static_cast<uint16_t>(heroes.size()), heroes, static_cast<uint16_t>(enemies.size()), enemies,
                   {0, 0, 0}, {0, 1, 0}, 1000, escapeAllowed, encounter);
    // Slot 0 is the first hero, who would otherwise be the player's to command.
    if (CCharacterLogic* controlled = At(0)) controlled->SetAIType(AI_AUTO);
}

void Arena::Frame(uint32_t ms) {
    m_battle->Update(ms);
}

void Arena::StepCamera(uint32_t dt) {
    // Only the battle camera is advanced here; another current camera is copied as it stands.
    if (app.currentCamera == &camera) camera.Update(static_cast<float>(dt));
    if (sceneCamera && app.currentCamera) {
        sceneCamera->setPosition(app.currentCamera->GetPos());
        // The target is a point 1000 units ahead: from (0, 0, 50) facing (0, 1, 0) it is (0, 1000,
        // 50).
        sceneCamera->setTarget(app.currentCamera->GetPos() + app.currentCamera->GetFrontVec() * 1000.0f);
        sceneCamera->setUpVector(app.currentCamera->GetUpVec());
        sceneCamera->updateAbsolutePosition();
        sceneCamera->recalculateMatrices();
    }
}

// Time is checked before each frame, so the last may pass the limit: 100 ms in steps of 33 gives 4
// frames. `frameMs` must be above 0 for the limit to be reached. The count does not tell whether
// the battle ended, and a caller must not be capturing standard output already, as gtest allows
// one capture at a time.
int Arena::RunToEnd(uint32_t limitMs, uint32_t frameMs) {
    // The sound and step traces of the clips go to standard output.
    ::testing::internal::CaptureStdout();
    int frames = 0;
    for (uint32_t t = 0; t < limitMs && m_battle->GetGameState() != GS_END; t += frameMs, ++frames) {
        if (m_battle->GetGameState() == GS_RESULT) m_battle->OnBattleCommand(3, {});
        Frame(frameMs);
    }
    ::testing::internal::GetCapturedStdout();
    return frames;
}

std::map<int, long> Arena::LedgerBySlot() const {
    std::map<int, long> sums;
    lua_State* L = CScriptManager::GetInstance()->luaState();
    lua_getglobal(L, "ledger");
    const int count = static_cast<int>(lua_objlen(L, -1));
    const int heroes = static_cast<int>(m_heroes.size());
    for (int i = 1; i <= count; ++i) {
        // Each push moves the entry one place down, hence -1, -2 and -3 for the same table. Team,
        // index and damage then lie at -3, -2 and -1, and popping 4 removes them and the entry.
        lua_rawgeti(L, -1, i);
        lua_rawgeti(L, -1, 1);
        lua_rawgeti(L, -2, 2);
        lua_rawgeti(L, -3, 3);
        const int team = static_cast<int>(lua_tointeger(L, -3));
        const int index = static_cast<int>(lua_tointeger(L, -2));
        // Enemy slots follow the heroes: with 3 heroes, index 1 of the other team is slot 4. A
        // slot that was never a target has no key in the map.
        sums[team == 0 ? index : index + heroes] += static_cast<long>(lua_tointeger(L, -1));
        lua_pop(L, 4);
    }
    lua_pop(L, 1);
    return sums;
}

size_t Arena::LedgerSize() const {
    lua_State* L = CScriptManager::GetInstance()->luaState();
    lua_getglobal(L, "ledger");
    // A ledger that is not a table counts as empty.
    const size_t count = lua_istable(L, -1) ? lua_objlen(L, -1) : 0;
    lua_pop(L, 1);
    return count;
}

CCharacterLogic* Arena::At(int slot) const {
    return CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(slot));
}

}  // namespace battletest
