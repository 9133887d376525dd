#include "tests/game/battle/BattleTables.h"
#include "tests/game/battle/floor/FloorFakes.h"

#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBattleCamera.h"
#include "game/characters/CAbilityLevelManager.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/data/M_State.h"
#include "game/data/SkillNumbers.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CResourceDic.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/os/Randomizer.h"
#include "support/LentBattleField.h"
#include "support/LentRunning.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/sample/Models.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The battle with nothing above its floor: no game state, no script host and no screens. What it asks of them meets
// the neutral answers of a program without the application, or the small fakes that a test lends in their place.

namespace {

using battletest::Row;
using battletest::Table;
using floortest::FloorApp;
using floortest::Installed;
using floortest::ScriptedAnswers;

constexpr int kBasicAttack = 2;
constexpr int kRunAway = skills::kRunAway;
// These codes link three places: the skill's list of steps, the clip names and the states looked
// for after the run. They have to stay the same in all of them.
constexpr CHARACTER_STATE kDash = 0x06010001, kAttack = 0x04010001, kBackDash = 0x07010001;
constexpr std::uint32_t kFrameMs = 33;
// The enemies' hit points double as the damage per blow in the second test: 60 fells a wolf in
// one, and leaves a fresh hero with 40.
constexpr int kHeroHp = 100, kEnemyHp = 60;

/// The game-state machine as the battle sees it: always in the battle, and every switch asked for kept.
class BattleOnly final : public M_State {
public:
    void Initialize() override {}
    void Finalize() override {}
    void Set_Child_State(StateCode next) override { requested.push_back(next); }
    void Update() override {}
    void Render() override {}
    StateCode getState() const override { return GAME_BATTLE; }

    std::vector<StateCode> requested;
};

/// Two heroes of the roster against two wolves on a flat floor, each with the basic attack alone and the sample
/// figure as its model; the application is the floor's, with the script host that the test lends, or none.
class Stage {
public:
    explicit Stage(ScriptedAnswers* scripts) {
        BattleRandom::ForgetSeeds();
        kelvor::os::Randomizer::reset();
        app.driver = &device.driver();
        app.scene = &device.sceneManager();
        places.world = &world;
        // The host is lent before the battle is constructed, because the battle hands over its
        // script library by the end of the Stage's construction.
        app.lend(scripts);

        sample::models::Description figure{.kind = "figure", .name = "fighter"};
        scenefile::Scene scene;
        std::string error;
        // A constructor cannot use ASSERT_, which returns from the function, so a failure here is
        // only recorded.
        EXPECT_TRUE(sample::models::build(figure, scene, error)) << error;
        data.write("fighter.zozi", scenefile::write(scene, &error));
        constexpr float h = 20000;
        // Two triangles with the same winding make a square of 40000 units a side at height zero,
        // centred where the battle takes place.
        const std::vector<COctree::_Triangle> floor = {{{-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, 0},
                                                       {{h, h, 0}, {h, -h, 0}, {-h, h, 0}, 0}};
        world.CreatePhysicsWorld(CPhysicalWorld::LevelLayer, floor);
        writeTables();

        CCharacterManager& manager = *CCharacterManager::GetInstance();
        // The tables must be on disk by now, hence writeTables just before. The edits to skills
        // and characters below follow the load, since they change what it brought in.
        manager.LoadTables();
        manager.MutableBuffCandidates().clear();
        for (const std::string& name : names())
            CResourceDic::GetInstance()->AddResource({name, "fighter.zozi", "fighter.zozi"});
        GameCommon::SCharStat stat;
        stat.maxHP = kHeroHp;
        stat.hp = kHeroHp;
        stat.attack = 10;
        // The keys are the roster index times 100 plus 1, so the two heroes get 1 and 101.
        for (std::uint32_t roster = 0; roster < kHeroes.size(); ++roster)
            CAbilityLevelManager::GetInstance()->AddAbilityLevelTable(roster * 100 + 1, stat);
        // Every character knows the basic attack alone, which keeps the steps seen in a run
        // predictable.
        for (auto& [name, info] : manager.MutableCharacterInfo()) info.m_listSkill = {kBasicAttack};
        manager.MutableSkillInfo()[kBasicAttack].listState = {kDash, kAttack, kBackDash};
        manager.MutableSkillInfo()[kRunAway].listState = {0x0C010001};

        // The clip map is shared by the whole program, so it is emptied before this Stage's clips
        // go in.
        auto& clips = CLogicRefTable::tables().m_mapStateTypeAnimation;
        clips.clear();
        clips[0x01010001] = "battle_idle";
        clips[kDash] = "dash";
        clips[kAttack] = "attack";
        clips[kBackDash] = "backdash";
        clips[0x0B010001] = "hurt";
        clips[0x0D010001] = "die";
        clips[0x08010001] = "battle_dobal";

        // The battle is created last, when the application, the world and the tables are ready,
        // and is then lent out and linked to the camera and the recording state machine.
        battle = std::make_unique<CBattleManager>(&app, true);
        lentBattle = std::make_unique<support::LentBattle>(*battle);
        CBattleManager::SGameLink link;
        link.battleCamera = &camera;
        link.state = &machine;
        battle->Link(std::move(link));
    }
    ~Stage() {
        // The loan refers to the battle and has to end first. The battle goes next, while the
        // device, the world and the application are still alive, and the shared tables and loaded
        // resources are cleared after it.
        lentBattle.reset();
        battle.reset();
        CAbilityLevelManager::GetInstance()->Clear();
        device.resFiles().unloadAll();
    }
    // A copy would keep pointing into the original: the field's callbacks capture this, and the
    // application holds the device's driver and scene.
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    void start() {
        battle->Init(static_cast<std::uint16_t>(kHeroes.size()), kHeroes, static_cast<std::uint16_t>(kEnemies.size()),
                     kEnemies, {0, 0, 0}, {0, 1, 0}, 1000, true, GameCommon::ENCOUNT_NORMAL);
        // Slot 0 is the hero a player would control. Without the automatic mode it would wait for
        // commands that nobody gives.
        if (CCharacterLogic* controlled = at(0)) controlled->SetAIType(AI_AUTO);
    }
    /// Frames until the battle ends or `limitMs` of battle time passed, closing the result as its screen would;
    /// every state that a combatant went through is kept.
    void run(std::uint32_t limitMs) {
        testing::internal::CaptureStdout();  // the clips' sound and step traces
        // Time advances by whole frames, so 20,000 ms makes 607 updates of 33 ms.
        for (std::uint32_t t = 0; t < limitMs && battle->GetGameState() != GS_END; t += kFrameMs) {
            if (battle->GetGameState() == GS_RESULT) battle->OnBattleCommand(3, {});
            battle->Update(kFrameMs);
            // Phases and states are read after each update, so the sets hold what stood at the end
            // of some frame.
            phases.insert(battle->GetGameState());
            for (int slot = 0; slot < combatants(); ++slot)
                if (const CCharacterLogic* one = at(slot)) statesSeen.insert(one->State());
        }
        // The captured text is thrown away. The capture has to be closed here, since googletest
        // allows only one at a time.
        testing::internal::GetCapturedStdout();
    }
    static CCharacterLogic* at(int slot) {
        return CCharacterManager::GetInstance()->GetCharacterLogic(static_cast<short>(slot));
    }
    static int combatants() { return static_cast<int>(kHeroes.size() + kEnemies.size()); }

    // Slots follow these lists, heroes first: 0 and 1 are the heroes, 2 and 3 the wolves.
    inline static const std::vector<std::string> kHeroes = {"vuvodud", "dudod"};
    inline static const std::vector<std::string> kEnemies = {"wolf_a", "wolf_b"};

    // The order of the members matters. They are built from the top and destroyed from the bottom,
    // so the application exists before it is installed, and the world and places before the
    // callbacks that use them.
    support::NullDevice device;
    support::TempDataFolder data;
    CPhysicalWorld world;
    FloorApp app;
    Installed installed{app};
    floortest::FloorWorld places;
    BattleOnly machine;
    CBattleCamera camera;
    /// The field as the battle asks it: the switch makes a camera the floor's current one; the world steps with it.
    support::LentBattleField field{[this](CCustomCamera* next) { places.camera = next; },
                                   [this](std::uint32_t dt) { world.UpdateWorld(dt); }};
    std::unique_ptr<CBattleManager> battle;
    std::unique_ptr<support::LentBattle> lentBattle;
    std::set<GAME_STATE> phases;
    std::set<CHARACTER_STATE> statesSeen;

private:
    static std::vector<std::string> names() {
        std::vector<std::string> all = kHeroes;
        all.insert(all.end(), kEnemies.begin(), kEnemies.end());
        return all;
    }
    void writeTables() const {
        std::vector<battletest::Character> rows;
        for (const std::string& name : kHeroes)
            rows.push_back({.name = name, .hp = kHeroHp, .attack = 10, .gaugeSpeed = 80});
        for (const std::string& name : kEnemies)
            rows.push_back({.name = name, .hp = kEnemyHp, .attack = 10, .gaugeSpeed = 80});
        battletest::writeTable(data, "CHAR.she", battletest::characterTable(rows));
        Table skills;
        skills.numberColumns = battletest::SkillNumberColumns;
        skills.textColumns = 2;
        skills.floatColumns = {7, 8, 15};
        // The table is just long enough for kRunAway to be a valid row; the rows in between get
        // only a placeholder text.
        skills.rows.resize(kRunAway + 1);
        for (Row& row : skills.rows) row.texts[0] = "npt";
        skills.rows[kBasicAttack].texts = {{0, "attack"}, {1, "npt"}};
        skills.rows[kBasicAttack].numbers = {{11, 1}};
        skills.rows[kRunAway].texts = {{0, "run_away"}, {1, "npt"}};
        battletest::writeTable(data, "SKILL.she", skills);
    }
};

TEST(BattleAlone, WithoutAScriptHostTheCombatantsTakeTurnsWithTheBasicAttackAndNoBlowHurts) {
    // Checked before the Stage is built, since an existing game state would answer the battle in
    // place of the neutral defaults.
    ASSERT_FALSE(GameState::HasInstance()) << "nothing on this floor can make the game state";
    Stage stage(nullptr);
    stage.start();
    stage.run(20'000);

    EXPECT_TRUE(stage.phases.count(GS_PLAY)) << "the battle reached its play";
    // With no host to ask for damage nobody falls, so after 20 seconds the battle must still be in
    // play.
    EXPECT_EQ(stage.battle->GetGameState(), GS_PLAY) << "with no damage the battle goes on";
    for (const CHARACTER_STATE step : {kDash, kAttack, kBackDash})
        EXPECT_TRUE(stage.statesSeen.count(step)) << std::hex << step << ": the attack's steps ran without a script";
    for (int slot = 0; slot < Stage::combatants(); ++slot) {
        const CCharacterLogic* one = Stage::at(slot);
        ASSERT_NE(one, nullptr) << slot;
        EXPECT_EQ(one->Info().m_Stat.hp, static_cast<float>(one->Info().m_Stat.maxHP)) << "slot " << slot;
    }
    // A battle that has not ended must not have asked for any change of state.
    EXPECT_TRUE(stage.machine.requested.empty());
}

TEST(BattleAlone, TheLentScriptHostIsAskedForTheDamageAndItsBlowsWinTheBattle) {
    ScriptedAnswers scripts;
    scripts.answers["CalculateDamage"] = kEnemyHp;  // each blow fells a wolf, and scratches a hero
    scripts.answers["CalculateCritical"] = 1;
    Stage stage(&scripts);
    // An ASSERT, because the next line reads the first row through this pointer. start has not
    // been called yet, so the handover belongs to the construction.
    ASSERT_NE(scripts.libraryRows, nullptr) << "the battle handed its script library to the host";
    EXPECT_NE(scripts.libraryRows[0].name, nullptr);
    EXPECT_FALSE(scripts.files.empty()) << "and asked it to run the battle's scripts";

    stage.start();
    stage.run(120'000);

    EXPECT_EQ(stage.battle->GetGameState(), GS_END);
    EXPECT_TRUE(stage.phases.count(GS_CEREMONY));
    EXPECT_EQ(stage.battle->GetBattleResult(), static_cast<int>(BattleResult::Won));
    // Each wolf takes at least one blow, so the host must have been asked at least twice.
    EXPECT_GE(scripts.count("CalculateDamage"), Stage::kEnemies.size());
    EXPECT_GE(scripts.count("CameraAngleInitialize"), 1u);
    int standing = 0;
    for (std::size_t i = 0; i < Stage::kEnemies.size(); ++i) {
        // The wolves follow the heroes, so i = 0 is slot 2. They can still be read here because
        // the battle has ended but has not been torn down.
        const CCharacterLogic* wolf = Stage::at(static_cast<int>(Stage::kHeroes.size() + i));
        ASSERT_NE(wolf, nullptr);
        standing += wolf->Info().m_Stat.hp > 0;
    }
    EXPECT_EQ(standing, 0);
}

}  // namespace

// Counts the recorded calls whose name matches exactly. It stands outside the unnamed namespace
// because a member of a floortest type can be defined only in a namespace that encloses it.
std::size_t floortest::ScriptedAnswers::count(const std::string& name) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
}
