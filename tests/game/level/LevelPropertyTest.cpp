#include "game/battle/CCharacterManager.h"
#include "game/characters/CCharNPC.h"
#include "game/data/AppSession.h"
#include "game/data/GameState.h"
#include "game/data/VariableRes.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/race/CZedireRaceManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CGenPosition.h"
#include "game/world/CMapObject.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CSavePoint.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CTrigger.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/scene/CEmptySceneNode.h"
#include "platform/Log.h"
#include "support/LentEngine.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace {

/// A marker as a level's scene gives it: an empty node with user properties.
class Marker : public kelvor::scene::CEmptySceneNode {
public:
    Marker(std::string properties, kelvor::core::vector3df at)
        : CEmptySceneNode(-1), m_properties(std::move(properties)) {
        setPosition(at);
        updateAbsolutePosition();
    }
    const void* getUserProperty() const override { return m_properties.c_str(); }
    const char* getUserPropertyStr() const override { return m_properties.c_str(); }

private:
    std::string m_properties;
};

class LevelProperty : public ::testing::Test {
protected:
    LevelProperty() {
        game.mutableWorldMap() = std::make_unique<CWorldMapManager>();
        game.mutablePhysics() = std::make_unique<CPhysicalWorld>();
    }
    ~LevelProperty() override {
        CNaviGroupManager::GetInstance()->ClearAll();
        AppSession::current().deviceCapability = VariableRes::Low;
        GameState::FreeInstance();
        CBaseObjectIndex::GetInstance()->ClearAll();
    }

    Marker* marker(const std::string& properties, kelvor::core::vector3df at = {}) {
        markers.push_back(kelvor::makeRef<Marker>(properties, at));
        return markers.back().get();
    }
    void add() {
        std::vector<kelvor::scene::ISceneNode*> nodes(markers.size());
        std::transform(markers.begin(), markers.end(), nodes.begin(), [](const auto& m) { return m.get(); });
        game.AddLevelProperty(&nodes);
    }
    template <class Kind>
    std::vector<Kind*> objects() const {
        std::vector<Kind*> found;
        for (CMapObject* object : game.worldMap()->MapObjects())
            if (auto* kind = dynamic_cast<Kind*>(object)) found.push_back(kind);
        return found;
    }

    GameFlow& game = GameFlow::instance();
    std::vector<boost::intrusive_ptr<Marker>> markers;
};

TEST_F(LevelProperty, BoxesOfAPropertySceneAreNumberedAndShowOpenedFromTheRegister) {
    game.setUp().propertyFile("boxes_a");
    game.NoticeBoxOpened("boxes_a", 2);
    marker("type=treasurebox\nname=box1\nresource=chest\nitem=Potion\ncount=3");
    marker("type=treasurebox\nname=box2\nresource=chest\nitem=Cap");
    marker("type=treasurebox\nname=nobox\nresource=xy");
    add();
    const auto boxes = objects<CTreasureBox>();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->m_boxNumber, 1u);
    EXPECT_EQ(boxes[0]->m_itemCount, 3u);
    EXPECT_EQ(boxes[0]->m_itemName, "Potion");
    EXPECT_FALSE(boxes[0]->m_finished);
    EXPECT_EQ(boxes[1]->m_boxNumber, 2u);
    EXPECT_TRUE(boxes[1]->m_finished);
    EXPECT_EQ(boxes[1]->m_sourceName, "boxes_a");
    EXPECT_EQ(game.level().boxCounter, 3u);  // the box without a model still takes its number
    for (const auto& m : markers) EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(CBaseObjectIndex::GetInstance()->FindByName("box1"), boxes[0]);
}

// A count from the file is a whole number held to what a box can hold: at least its one item, at most what a 32-bit
// count reaches, never a negative one read as billions.
TEST_F(LevelProperty, ABoxsCountFromTheFileHoldsAtLeastItsOneItem) {
    const struct {
        const char* count;
        std::uint32_t held;
    } cases[] = {{"3", 3}, {"1", 1}, {"0", 1}, {"-5", 1}, {"-2147483648", 1}, {"99999999999", 2147483647}};
    for (const auto& [count, held] : cases)
        marker(std::string("type=treasurebox\nname=box\nresource=chest\nitem=Potion\ncount=") + count);
    add();
    const auto boxes = objects<CTreasureBox>();
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->m_itemCount, cases[i].held) << cases[i].count;
}

TEST_F(LevelProperty, OnlyTheFirstKeywordOfAGroupActs) {
    marker("type=savepoint trigger\nname=rest");
    marker("type=trigger\nname=gate", {100, 0, 0});
    add();
    EXPECT_EQ(objects<CSavePoint>().size(), 1u);
    ASSERT_EQ(objects<CTrigger>().size(), 1u);
    EXPECT_EQ(objects<CTrigger>()[0]->GetBaseName(), "gate");
    EXPECT_TRUE(objects<CSavePoint>()[0]->HasFlags(CPhysicsObject::Solid));
    EXPECT_FALSE(objects<CTrigger>()[0]->HasFlags(CPhysicsObject::Solid));
}

TEST_F(LevelProperty, BattleZonesSpawnPositionsAndGroups) {
    marker("type=battlezone", {0, 0, 0});
    marker("type=battlezone\narea=300\ndevice=2g", {5000, 0, 0});
    marker("type=character\nname=ap\ndir=90", {20, 30, 40});
    marker("type=trigger\nname=door\ngroup=3");
    marker("type=aniobject\nname=short\nresource=ab");
    AppSession::current().deviceCapability = 1;  // a capable device takes the nearest area, flagged or not
    add();
    const auto* wide = game.worldMap()->GetNearBattleArea({0, 0, 0}, false);
    ASSERT_NE(wide, nullptr);
    EXPECT_FLOAT_EQ(wide->area, 700);
    EXPECT_EQ(wide->lowDevice, 0);
    const auto* flagged = game.worldMap()->GetNearBattleArea({5000, 0, 0}, false);
    ASSERT_NE(flagged, nullptr);
    EXPECT_FLOAT_EQ(flagged->area, 300);
    EXPECT_EQ(flagged->lowDevice, 1);

    // No collision below: the marker's height plus 10; "dir" 90 turns +x a quarter clockwise.
    ASSERT_NE(game.level().entry, nullptr);
    EXPECT_EQ(game.level().entry->GetBaseName(), "ap");
    EXPECT_FLOAT_EQ(game.level().entry->m_position.z, 50);
    EXPECT_NEAR(game.level().entry->m_direction.x, 0, 1e-5);
    EXPECT_NEAR(game.level().entry->m_direction.y, -1, 1e-5);

    EXPECT_EQ(CNaviGroupManager::GetInstance()->FindGroup("door"), 3);
    EXPECT_EQ(game.worldMap()->MapObjects().size(), 2u);  // the spawn position and the trigger
    EXPECT_TRUE(markers[4]->isVisible());
}

TEST_F(LevelProperty, MarkerNumbersAreReadInTheClassicLocaleAndSaturateAsAPhoneReadsThem) {
    struct Locale {
        // The virtual machine may put the process in a locale whose decimal mark is a comma.
        Locale() { EXPECT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8")); }
        ~Locale() { std::setlocale(LC_ALL, "C"); }
    } german;
    struct Case {
        const char* dir;
        double degrees;  // how far (1, 0, 0) turns clockwise
    };
    // An angle that no float holds turns nothing, as a text that is no number.
    const Case cases[] = {{"22.5", 22.5}, {"-90", -90}, {"1e39", 0}, {"-1e39", 0},
                          {"nan", 0},     {"inf", 0},   {"north", 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        marker("type=character\nname=spawn" + std::to_string(i) + "\ndir=" + cases[i].dir);
    marker("type=treasurebox\nname=many\nresource=chest\nitem=Potion\ncount=4294967297");
    marker("type=treasurebox\nname=owed\nresource=chest\nitem=Potion\ncount=-4294967297");
    add();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto* spawn =
            dynamic_cast<const CGenPosition*>(CBaseObjectIndex::GetInstance()->FindByName("spawn" + std::to_string(i)));
        ASSERT_NE(spawn, nullptr) << cases[i].dir;
        const double radians = cases[i].degrees * 3.14159265358979 / 180;
        EXPECT_NEAR(spawn->m_direction.x, std::cos(radians), 1e-5) << cases[i].dir;
        EXPECT_NEAR(spawn->m_direction.y, -std::sin(radians), 1e-5) << cases[i].dir;
    }
    // Past 32 bits a count saturates, as a 32-bit reader gives it, rather than wrapping; below one it holds one.
    const auto* many = dynamic_cast<const CTreasureBox*>(CBaseObjectIndex::GetInstance()->FindByName("many"));
    const auto* owed = dynamic_cast<const CTreasureBox*>(CBaseObjectIndex::GetInstance()->FindByName("owed"));
    ASSERT_TRUE(many && owed);
    EXPECT_EQ(many->m_itemCount, 2147483647u);
    EXPECT_EQ(owed->m_itemCount, 1u);
}

}  // namespace

namespace {

TEST_F(LevelProperty, TownspeopleAndMonstersOfKnownKindsJoinTheLevel) {
    CResourceDic::GetInstance()->AddResource({"villager", "data/3d/char/villager.zozi", "", 0, 0});
    CResourceDic::GetInstance()->AddResource({"slime", "data/3d/char/slime.zozi", "", 0, 0});
    marker("type=npc\nname=baker\nnpctype=villager\ndir=180", {300, 0, 0});
    marker("type=npc\nname=ghost\nnpctype=nobody");
    marker("type=mon\nname=m1\nnpctype=slime\narea=1\nnpc_1=slime\nnpc_2=x", {-4000, 0, 0});
    marker("type=mon\nname=m2\nnpctype=slime\narea=900\nnpc_1=slime\nnpc_3=slime", {4000, 0, 0});
    add();
    ASSERT_EQ(game.characters().size(), 3u);
    auto* baker = dynamic_cast<CCharNPC*>(game.characters()[0].get());
    ASSERT_NE(baker, nullptr);
    EXPECT_EQ(baker->GetBaseName(), "baker");
    EXPECT_EQ(baker->m_kind, CCharNPC::Stands);
    EXPECT_TRUE(baker->HasFlags(CPhysicsObject::Solid));
    EXPECT_NEAR(baker->m_restDirection.x, -1, 1e-5);
    EXPECT_EQ(CBaseObjectIndex::GetInstance()->FindByName("ghost"), nullptr);

    auto* near = dynamic_cast<CCharNPC*>(game.characters()[1].get());
    auto* far = dynamic_cast<CCharNPC*>(game.characters()[2].get());
    ASSERT_TRUE(near && far);
    EXPECT_FALSE(near->HasFlags(CPhysicsObject::Solid));
    ASSERT_NE(near->m_battleInfo, nullptr);
    EXPECT_EQ(near->m_battleInfo->enemies, std::vector<std::string>{"slime"});
    EXPECT_EQ(far->m_battleInfo->enemies, (std::vector<std::string>{"slime", "slime"}));
    ASSERT_EQ(near->m_points.size(), 4u);
    for (const auto& point : near->m_points) {
        EXPECT_GE(std::abs(point.x + 4000), 450);
        EXPECT_LE(std::abs(point.x + 4000), 560);
    }
    EXPECT_GE(near->m_activityInterval, 400u);
    EXPECT_LT(near->m_activityInterval, 2500u);
    // Only the monster whose area is above 1 has a battle area.
    AppSession::current().deviceCapability = 1;
    const auto* area = game.worldMap()->GetNearBattleArea({-4000, 0, 0}, false);
    ASSERT_NE(area, nullptr);
    EXPECT_FLOAT_EQ(area->area, 900);
    EXPECT_FLOAT_EQ(area->position.x, 4000);

    CCharNPC* added = game.levelObjects().AddNPC("porter", "villager", {1, 2, 3});
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(game.characters().size(), 4u);
    EXPECT_EQ(game.levelObjects().AddNPC("nobody", "unknown", {}), nullptr);
}

}  // namespace

namespace {

/// A roaming monster takes its pace from its battle record, (move speed, base move speed) / 2.5, when the record
/// gives one of at least 0.1; without one it walks at (1, 1).
TEST_F(LevelProperty, RoamingMonstersWalkAtTheirBattleRecordsPace) {
    CResourceDic::GetInstance()->AddResource({"slime", "data/3d/char/slime.zozi", "", 0, 0});
    CResourceDic::GetInstance()->AddResource({"snail", "data/3d/char/slime.zozi", "", 0, 0});
    CResourceDic::GetInstance()->AddResource({"stone", "data/3d/char/slime.zozi", "", 0, 0});
    auto& records = CCharacterManager::GetInstance()->MutableCharacterInfo();
    const auto saved = records;
    records["slime"].m_fMoveSpeed = 6;
    records["slime"].m_fRunAnimSpeed = 4;
    records["snail"].m_fMoveSpeed = 0.1f;
    records["snail"].m_fRunAnimSpeed = 0.5f;
    records["stone"].m_fMoveSpeed = 0.09f;
    records.erase("ghoul");
    CResourceDic::GetInstance()->AddResource({"ghoul", "data/3d/char/slime.zozi", "", 0, 0});
    for (const char* kind : {"slime", "snail", "stone", "ghoul"})
        marker(std::string("type=mon\nname=") + kind + "_1\nnpctype=" + kind, {0, 0, 0});
    add();
    records = saved;
    struct Case {
        const char* kind;
        float speed, base;
    };
    const Case cases[] = {
        {"slime", 6 / 2.5f, 4 / 2.5f}, {"snail", 0.1f / 2.5f, 0.5f / 2.5f}, {"stone", 1, 1}, {"ghoul", 1, 1}};
    ASSERT_EQ(game.characters().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto* monster = dynamic_cast<CCharNPC*>(game.characters()[i].get());
        ASSERT_NE(monster, nullptr);
        EXPECT_FLOAT_EQ(monster->GetSpeed(), cases[i].speed) << cases[i].kind;
        EXPECT_FLOAT_EQ(monster->GetBaseSpeed(), cases[i].base) << cases[i].kind;
    }
}

TEST_F(LevelProperty, ClearingALevelLeavesNothingPointingIntoIt) {
    CResourceDic::GetInstance()->AddResource({"villager", "data/3d/char/villager.zozi", "", 0, 0});
    marker("type=npc\nname=vendor\nnpctype=villager");
    marker("type=potal\nname=door\ntarget=cave\nexit=ap");
    marker("type=character\nname=ap");
    add();
    auto* npc = dynamic_cast<CCharNPC*>(game.characters().at(0).get());
    ASSERT_NE(npc, nullptr);
    game.setUp().focusObject(npc);
    game.setUp().talkTarget(npc);
    game.setUp().touchedNow({npc->GetObjectID()});
    game.setUp().talkPartner(npc);
    game.setUp().pendingVendor(npc->InitVendor(4));
    game.setUp().encounterMonster(npc);
    game.setUp().portalExit(CBaseObjectIndex::GetInstance()->FindByName("door"));
    game.dialogue().Set_TalkList(1, 2);
    game.setUp().levelReady();
    ASSERT_NE(game.level().entry, nullptr);

    game.ClearLevel(false);
    EXPECT_TRUE(game.characters().empty());
    EXPECT_TRUE(game.worldMap()->MapObjects().empty());
    EXPECT_EQ(game.focus().object, nullptr);
    EXPECT_EQ(game.focus().talkTarget, nullptr);
    EXPECT_TRUE(game.focus().touchedNow.empty());
    EXPECT_EQ(game.dialog().partner, nullptr);
    EXPECT_EQ(game.dialog().pendingVendor, nullptr);
    EXPECT_EQ(game.encounter().npc, nullptr);
    EXPECT_EQ(game.level().portalExit, nullptr);
    EXPECT_EQ(game.level().entry, nullptr);
    EXPECT_TRUE(game.dialog().talkList.empty());
    EXPECT_FALSE(game.level().ready);
    EXPECT_EQ(CBaseObjectIndex::GetInstance()->FindByName("door"), nullptr);
    EXPECT_TRUE(game.physics()->GetBodies().empty());
}

}  // namespace

namespace {

TEST_F(LevelProperty, TestTerrainsGiveGroundToStandOn) {
    for (const bool second : {false, true}) {
        game.mutablePhysics() = std::make_unique<CPhysicalWorld>();
        second ? game.CreatePhysicsWorldTesting_T2() : game.CreatePhysicsWorldTesting_T1();
        // Straight down over the middle of the grid the ray meets the terrain within its height range: the first
        // rises to 100 a row and a column (at most 9,900), the second is low with peaks of 5,000.
        const float middle = second ? 24500 : 7350;
        kelvor::core::vector3df hit;
        ASSERT_EQ(game.physics()->GetRayCollisionResult({middle, middle, 20000}, {0, 0, -1}, hit, 30000), 1) << second;
        EXPECT_GE(hit.z, 0) << second;
        EXPECT_LE(hit.z, second ? 5000 : 9999) << second;
        if (!second) {
            EXPECT_GE(hit.z, 100 * 48);
        }
    }
}

}  // namespace

namespace {

TEST_F(LevelProperty, CollisionOnlyNodesLeaveThePropertyListForThePhysicalWorld) {
    Marker* ground = marker("type=bmesh\nname=floor");
    Marker* box = marker("type=treasurebox\nname=b\nresource=chest");
    auto& list = game.worldMap()->PropertyNodes();
    list = {ground, box};
    game.CreatePhysicsWorldTesting();
    EXPECT_EQ(list[0], nullptr);
    EXPECT_EQ(list[1], box);
    EXPECT_FALSE(ground->isVisible());
    EXPECT_TRUE(box->isVisible());
    game.AddLevelProperty(&list);  // the empty place is skipped
    EXPECT_EQ(objects<CTreasureBox>().size(), 1u);
    list.clear();
}

}  // namespace

namespace {

TEST_F(LevelProperty, RaceMarkersMakeACourseThatKeepsWhatScriptsGaveIt) {
    CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
    races.Reset();
    races.AddLimitTime("plain1", 1, 60000, {21001});
    marker("type=flag\nname=plain1\nnum=2", {200, 0, 0});
    marker("type=race_starting\nname=plain1\nflags=2", {10, 20, 30});
    marker("type=race_finish\nname=plain1\nflags=2", {900, 0, 0});
    marker("type=flag\nname=plain1\nnum=1", {100, 0, 0});
    marker("type=race_finish\nname=desert\nflags=4", {5, 5, 5});
    marker("type=zedirezone\nname=ride", {7, 8, 9});
    add();

    const SZedireRaceInfo* plain = races.FindCourse("plain1");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->flagCount, 2);
    EXPECT_EQ(plain->startPosition, kelvor::core::vector3df(10, 20, 30));
    EXPECT_EQ(plain->goalPosition, kelvor::core::vector3df(900, 0, 0));
    EXPECT_EQ(plain->flagPositions.size(), 2u);
    EXPECT_EQ(plain->flagPositions.at(1), kelvor::core::vector3df(100, 0, 0));
    EXPECT_EQ(plain->limitByDifficulty.at(1), 60000) << "the script's limit survives the markers";
    EXPECT_EQ(plain->rewardsByDifficulty.at(1), std::vector<int>{21001});

    const SZedireRaceInfo* desert = races.FindCourse("desert");
    ASSERT_NE(desert, nullptr) << "a goal alone makes a course";
    EXPECT_EQ(desert->flagCount, 4);
    EXPECT_EQ(game.worldMap()->GetRidingZonePosition(), kelvor::core::vector3df(7, 8, 9));
    races.Reset();
}

}  // namespace

namespace {

using kelvor::core::vector3df;

/// The ground of a level 2,000 across, with a wall at its east edge 500 high.
std::vector<COctree::_Triangle> walledGround() {
    return {{{-1000, -1000, 0}, {-1000, 1000, 0}, {1000, -1000, 0}},
            {{1000, 1000, 0}, {1000, -1000, 0}, {-1000, 1000, 0}},
            {{1000, -1000, 0}, {1000, 1000, 0}, {1000, -1000, 500}}};
}

/// A level's scene of markers written by hand, each of one kind at a place or with a scale at the limits of a float,
/// and read back by the game's own reader. Where a marker's place or size is no number it has nowhere to be and
/// nothing is made of it; a place beyond the level is held at the level's edge, a size within the level's own: no body
/// of the level stands at a place that no number or nothing inside the level gives. The markers once went in as
/// the file gave them, and a trigger at NaN put a body at NaN into the physical world.
TEST_F(LevelProperty, AHandMadeSceneOfMarkersAtTheLimitsPutsNothingBeyondTheLevel) {
    support::NullDevice device;
    support::TempDataFolder data;
    support::LentEngine engine(&device.driver());
    game.physics()->CreatePhysicsWorld(CPhysicalWorld::LevelLayer, walledGround());
    CResourceDic::GetInstance()->AddResource({"villager", "data/3d/char/villager.zozi", "", 0, 0});
    CResourceDic::GetInstance()->AddResource({"slime", "data/3d/char/slime.zozi", "", 0, 0});
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    constexpr float kFar = 3e38f;
    // Each kind that puts something at its marker, and what it puts there: a body of the level, a place of a race, or
    // a zone; and where its marker stands or how it is scaled.
    enum class Makes { Body, Race, Zone };
    const struct {
        const char* type;
        Makes makes;
    } kinds[] = {
        {"trigger", Makes::Body},
        {"switch", Makes::Body},
        {"savepoint", Makes::Body},
        {"potal", Makes::Body},
        {"character", Makes::Body},
        {"npc\nnpctype=villager", Makes::Body},
        {"mon\nnpctype=slime\narea=2147483647", Makes::Body},
        {"treasurebox\nresource=chest\ncount=-1", Makes::Body},
        {"aniobject\nresource=statue", Makes::Body},
        {"battlezone\narea=-2147483648", Makes::Zone},
        {"zedirezone", Makes::Zone},
        {"starting", Makes::Race},
        {"finish", Makes::Race},
        {"flag\nnum=1", Makes::Race},
    };
    const struct {
        const char* name;
        vector3df at;
        vector3df scale;
        bool made;
    } places[] = {
        {"nan", {kNan, 0, 0}, {1, 1, 1}, false},       {"inf", {0, kInf, 0}, {1, 1, 1}, false},
        {"minusinf", {0, 0, -kInf}, {1, 1, 1}, false}, {"nanscale", {0, 0, 0}, {1, kNan, 1}, false},
        {"infscale", {0, 0, 0}, {kInf, 1, 1}, false},  {"far", {kFar, -kFar, kFar}, {1, 1, 1}, true},
        {"outside", {5000, 200, 30}, {1, 1, 1}, true}, {"below", {0, 0, -20000}, {1, 1, 1}, true},
        {"vast", {100, 100, 0}, {1, 1, 1}, true},      {"inside", {-300, 400, 0}, {1, 1, 1}, true},
    };
    scenefile::Scene scene;
    scene.upAxis = kelvor::collada::SCollada::UpAxis::Z;
    // What gives a marker its size: a slab under it, 200 across, or one far wider than any level.
    const auto slab = [](const char* id, float half) {
        return scenefile::Geometry{
            .id = id,
            .positions = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}},
            .groups = {{{0, 1, 2, 0, 2, 3}}}};
    };
    scene.geometries = {slab("slab", 100), slab("vast", 1e30f)};
    for (std::size_t kind = 0; kind < std::size(kinds); ++kind)
        for (const auto& place : places) {
            const std::string name = std::string(place.name) + "_" + std::to_string(kind);
            scene.nodes.push_back({.id = name,
                                   .position = place.at,
                                   .scale = place.scale,
                                   .userProperty = "type=" + std::string(kinds[kind].type) + "\nname=" + name,
                                   .children = {{.id = name + "_size",
                                                 .instances = {scenefile::placeGeometry(
                                                     std::string(place.name) == "vast" ? "vast" : "slab")}}}});
        }
    std::string error;
    data.write("level/hostile.zozi", scenefile::write(scene, &error));
    ASSERT_TRUE(error.empty()) << error;

    std::vector<std::string> logged;
    const platform::LogSink before = platform::setLogSink(
        [&](platform::LogPriority, std::string_view, std::string_view line) { logged.emplace_back(line); });
    game.levelObjects().AddLevelProperty("level/hostile.zozi");
    platform::setLogSink(before);
    // One line for each marker left out or held, naming the file: all but the one inside and the vast one, which stands
    // inside.
    const auto named = std::count_if(logged.begin(), logged.end(), [](const std::string& line) {
        return line.starts_with("hostile.zozi: the marker");
    });
    EXPECT_EQ(named, static_cast<long>(std::size(kinds) * (std::size(places) - 2)));

    vector3df low, high;
    ASSERT_TRUE(game.physics()->GetLevelExtent(low, high));
    // As far over and under the level as the rays that put things on the ground reach from, and a body's middle a
    // little over its marker (a monster's stands 60 over it, on its feet).
    constexpr float kOverAndUnder = 1000, kBodyOverMarker = 200;
    const auto inside = [&](const vector3df& p) {
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z - kOverAndUnder &&
               p.z <= high.z + kOverAndUnder + kBodyOverMarker;
    };
    const auto text = [](const vector3df& p) {
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
    };
    const vector3df span = high - low + vector3df(0, 0, 2 * kOverAndUnder);
    for (std::size_t kind = 0; kind < std::size(kinds); ++kind)
        for (const auto& place : places) {
            const std::string name = std::string(place.name) + "_" + std::to_string(kind);
            if (kinds[kind].makes == Makes::Race) {
                const SZedireRaceInfo* course = CZedireRaceManager::GetInstance()->FindCourse(name);
                EXPECT_EQ(course != nullptr, place.made) << name;
                if (!course) continue;
                for (const vector3df& at : {course->startPosition, course->goalPosition})
                    EXPECT_TRUE(inside(at)) << name << " at " << text(at);
                for (const auto& [number, at] : course->flagPositions)
                    EXPECT_TRUE(inside(at)) << name << "'s flag at " << text(at);
                continue;
            }
            // Battle and riding zones are no bodies and are looked at below.
            if (kinds[kind].makes == Makes::Zone) continue;
            auto* body = dynamic_cast<CPhysicsObject*>(CBaseObjectIndex::GetInstance()->FindByName(name));
            EXPECT_EQ(body != nullptr, place.made) << name;
            if (!body) continue;
            EXPECT_TRUE(inside(body->m_position)) << name << " at " << text(body->m_position);
            for (const float half : {body->m_radii.x, body->m_radii.y, body->m_radii.z})
                EXPECT_TRUE(half >= 0 && half <= std::max({span.x, span.y, span.z})) << name << " half " << half;
        }
    // Every body of the level, whatever made it, and every zone.
    for (const auto& body : game.physics()->GetBodies())
        EXPECT_TRUE(inside(body->m_position)) << body->GetBaseName() << " at " << text(body->m_position);
    for (const CWorldMapManager::_BattleArea& area : game.worldMap()->BattleAreas()) {
        EXPECT_TRUE(inside(area.position)) << "a battle area at " << text(area.position);
        EXPECT_TRUE(area.area >= 0 && area.area <= std::max(span.x, span.y)) << "a battle area " << area.area;
    }
    EXPECT_TRUE(inside(game.worldMap()->GetRidingZonePosition())) << text(game.worldMap()->GetRidingZonePosition());
}

}  // namespace
