#include "game/battle/BattleHud.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CCinematicCamera.h"
#include "game/data/AppSession.h"
#include "game/data/VariableRes.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "platform/Clock.h"
#include "support/LentEngine.h"
#include "support/StateOfTheTest.h"
#include "tests/game/battle/BattleArena.h"
#include "tools/sample/Models.h"
#include "tools/scenefile/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

using battletest::Arena;
using battletest::ArenaWorld;
using battletest::Fighter;
using kelvor::core::vector3df;

namespace {

/// Fighters whose gauges never fill, so that nobody moves while the camera settles.
std::vector<Fighter> Still(const std::vector<std::string>& names) {
    std::vector<Fighter> fighters;
    for (const std::string& name : names) fighters.push_back({name, 100, 0, 10});
    return fighters;
}

/// A pinhole camera worked out from the eye, the view direction, the field of view and the screen, in pixels from
/// the top left; nothing of the engine's matrices.
struct Pinhole {
    vector3df eye, front;
    float fov = 1, width = 640, height = 480;

    bool Project(const vector3df& p, float& x, float& y) const {
        const vector3df f = vector3df(front).normalize();
        const vector3df right = f.crossProduct(vector3df(0, 0, 1)).normalize();
        const vector3df up = right.crossProduct(f);
        const vector3df d = p - eye;
        const float depth = d.dotProduct(f);
        if (depth <= 0) return false;
        const float t = std::tan(fov / 2);
        x = width / 2 + width / 2 * d.dotProduct(right) / (depth * t * (width / height));
        y = height / 2 - height / 2 * d.dotProduct(up) / (depth * t);
        return true;
    }
};

/// A device strong enough to compute every angle afresh.
struct StrongDevice {
    StrongDevice() { AppSession::current().deviceCapability = VariableRes::High; }
    ~StrongDevice() { AppSession::current().deviceCapability = VariableRes::Low; }
};

void RunToPlay(Arena& arena) {
    arena.Start();
    for (int i = 0; i < 400 && arena.Battle().GetGameState() != GS_PLAY; ++i) arena.Frame(33);
    ASSERT_EQ(arena.Battle().GetGameState(), GS_PLAY);
}

}  // namespace

TEST(BattleCamera, EveryCombatantStaysBetweenTheMarginsByAnIndependentProjection) {
    const struct {
        std::vector<std::string> heroes, enemies;
        int pitch, yaw;
        vector3df direction;
    } cases[] = {
        {{"vuvodud", "dudod", "zirid"}, {"wolf_a", "wolf_b", "wolf_c"}, 20, 0, {0, 1, 0}},
        {{"vuvodud", "dudod", "zirid"}, {"wolf_a", "wolf_b", "wolf_c"}, 35, 40, {1, 1, 0}},
        {{"vuvodud", "dudod"}, {"wolf_a", "wolf_b", "wolf_c"}, 10, -30, {-1, 0, 0}},
        {{"vuvodud"}, {"wolf_a", "wolf_b"}, 50, 300, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.heroes.size()) + " against " + std::to_string(c.enemies.size()) + ", pitch " +
                     std::to_string(c.pitch) + ", yaw " + std::to_string(c.yaw));
        const platform::FrozenClock clock;
        const StrongDevice device;
        Arena arena(Still(c.heroes), Still(c.enemies));
        std::vector<std::string> heroes = c.heroes, enemies = c.enemies;
        arena.Battle().Init(static_cast<uint16_t>(heroes.size()), heroes, static_cast<uint16_t>(enemies.size()),
                            enemies, {300, -200, 0}, c.direction, 1000, true, GameCommon::ENCOUNT_NORMAL);
        for (int i = 0; i < 400 && arena.Battle().GetGameState() != GS_PLAY; ++i) arena.Frame(33);
        ASSERT_EQ(arena.Battle().GetGameState(), GS_PLAY);
        CBattleManager& battle = arena.Battle();
        ASSERT_EQ(arena.app.currentCamera, &arena.camera);
        battle.SetCameraAngle(static_cast<int16_t>(c.pitch), static_cast<int16_t>(c.yaw));
        battle.CameraAngleUpdated();
        // The live camera eases to what was computed.
        for (int i = 0; i < 400; ++i) arena.Frame(33);
        EXPECT_LT(arena.camera.GetPos().getDistanceFrom(arena.camera.GetDestination()), 1.0f);

        const Pinhole pinhole{arena.camera.GetPos(), arena.camera.GetFrontVec(), arena.sceneCamera->getFOV()};
        // The outer box, and a few pixels: the framing may end on a step of 10 units past it.
        const float slack = 20 + 5;
        const float total = static_cast<float>(heroes.size() + enemies.size());
        float lowest = 1e9f, highest = -1e9f;
        for (int slot = 0; slot < static_cast<int>(total); ++slot) {
            const CCharacterLogic* combatant = arena.At(slot);
            ASSERT_TRUE(combatant);
            for (const vector3df& point : {combatant->StageLocation(), combatant->GetTop(true)}) {
                float x = 0, y = 0;
                ASSERT_TRUE(pinhole.Project(point, x, y)) << "slot " << slot << " is behind the camera";
                EXPECT_GT(x, battle.MarginLeft() - slack) << "slot " << slot;
                EXPECT_LT(x, 640 - battle.MarginRight() + slack) << "slot " << slot;
                EXPECT_GT(y, battle.MarginTop() - slack) << "slot " << slot;
                EXPECT_LT(y, 480 - battle.MarginBottom() + slack) << "slot " << slot;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
                // The battle's own projection agrees with the pinhole.
                const auto view = kelvor::core::buildCameraLookAtMatrix(
                    pinhole.eye, pinhole.eye + pinhole.front * 1000.0f, vector3df(0, 0, 1));
                const auto projection =
                    kelvor::core::buildProjectionMatrixPerspectiveFov(pinhole.fov, 640.0f / 480.0f, 10.0f, 30000.0f);
                const auto [bx, by] = battle.getScreenCoordinatesFrom3DPositionByProjection(point, projection, view);
                EXPECT_NEAR(bx, x, 1.01f);
                EXPECT_NEAR(by, y, 1.01f);
            }
        }
        // Framed, not lost in the middle: the band of the combatants fills the height between the margins.
        const float topSpace = lowest - battle.MarginTop(), bottomSpace = 480 - highest - battle.MarginBottom();
        EXPECT_NEAR(topSpace, bottomSpace, 10 + 4);
    }
}

TEST(BattleCamera, TheProjectionCountsPointsOnTheCameraPlaneAndRefusesThoseBehind) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud"}), Still({"wolf_a"}));
    const kelvor::core::matrix4 identity;
    kelvor::core::matrix4 planeW;  // w = z: a point at z 0 lies on the camera plane
    planeW[15] = 0;
    planeW[11] = 1;
    const struct {
        vector3df point;
        const kelvor::core::matrix4& projection;
        int x, y;
    } cases[] = {
        {{0.5f, 0.5f, 0}, identity, 320 + 160, 240 - 120}, {{-1, 1, 0}, identity, 0, 0},
        {{0.25f, -0.5f, 0}, planeW, 320 + 80, 240 + 120},  // w = 0 divides by 1
        {{0.25f, -0.5f, 2}, planeW, 320 + 40, 240 + 60},   {{0.25f, -0.5f, -2}, planeW, -10000, -10000},  // behind
    };
    for (const auto& c : cases) {
        const auto [x, y] =
            arena.Battle().getScreenCoordinatesFrom3DPositionByProjection(c.point, c.projection, identity);
        EXPECT_EQ(x, c.x) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_EQ(y, c.y) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    CBattleManager alone(nullptr, false);
    EXPECT_EQ(alone.getScreenCoordinatesFrom3DPositionByProjection({0, 0, 0}, identity, identity),
              std::make_pair(-1000, -1000));
}

TEST(BattleCamera, TheFramingTiltsToBalanceBacksOffFromALostCombatantAndGivesUpAfterFiveHundredSteps) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud", "dudod"}), Still({"wolf_a", "wolf_b"}));
    RunToPlay(arena);
    CBattleManager& battle = arena.Battle();
    CBattleCamera& camera = arena.camera;

    // Framed as the ceremony frames (no moving closer): once balanced, nothing moves and the answer is yes.
    bool balanced = false;
    for (int i = 0; i < 500 && !balanced; ++i) {
        balanced = battle.UpdateBattleCameraDestination(&camera, true);
        camera.SetPos(camera.GetDestination());
        camera.SetTargetPosImmediatly(camera.GetLookGoal());
    }
    ASSERT_TRUE(balanced);
    const vector3df settled = camera.GetDestination();
    const vector3df goal = camera.GetLookGoal();
    EXPECT_TRUE(battle.UpdateBattleCameraDestination(&camera, true));
    EXPECT_EQ(camera.GetDestination(), settled);
    EXPECT_EQ(camera.GetLookGoal(), goal);

    // A combatant far to one side: the camera backs off by 10 at each call, and says no.
    arena.At(3)->SetStageLocation(arena.At(3)->StageLocation() + camera.GetRightVec() * 5000.0f);
    for (int call = 1; call <= 3; ++call) {
        EXPECT_FALSE(battle.UpdateBattleCameraDestination(&camera, true));
        EXPECT_NEAR(camera.GetDestination().getDistanceFrom(settled), 10.0f * static_cast<float>(call), 0.01f);
    }

    // Margins that leave no room never balance; the angle camera stops all the same, 500 steps away at most.
    battle.SetCameraMargin(battle.MarginLeft(), battle.MarginRight(), 400, 400);
    battle.CameraAngleUpdated();
    EXPECT_TRUE(battle.CameraComputed());
    EXPECT_LE(camera.GetDestination().getDistanceFrom(battle.ScratchCamera().GetPos()), 1e-3f);
}

TEST(BattleCamera, PresetAnglesAreDrawnFromTheListAndTheNearestYawWinsWithTheEarlierOnTies) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud"}), Still({"wolf_a"}));
    RunToPlay(arena);
    CBattleManager& battle = arena.Battle();
    battle.RandCameraAngleRange();
    EXPECT_EQ(battle.CurrentPitch(), 0);
    EXPECT_EQ(battle.CurrentYaw(), 0);
    battle.AddCameraAngleRange(15, 20);
    battle.AddCameraAngleRange(25, 40);
    battle.AddCameraAngleRange(35, 60);
    std::set<int> drawn;
    for (int i = 0; i < 40; ++i) {
        battle.RandCameraAngleRange();
        drawn.insert(battle.CurrentYaw());
        EXPECT_EQ(battle.CurrentPitch(), 15 + (battle.CurrentYaw() - 20) / 2);
    }
    EXPECT_EQ(drawn, (std::set<int>{20, 40, 60}));

    // The live camera where the battle placed it: the turn between them is 0.
    arena.camera.SetPos(battle.CameraLocation());
    battle.ClearCameraAngleRange();
    battle.AddCameraAngleRange(11, 5);
    battle.AddCameraAngleRange(22, -5);
    battle.SelectNearestCameraAngle();
    EXPECT_EQ(battle.CurrentPitch(), 11);
    battle.ClearCameraAngleRange();
    battle.AddCameraAngleRange(22, -5);
    battle.AddCameraAngleRange(11, 5);
    battle.SelectNearestCameraAngle();
    EXPECT_EQ(battle.CurrentPitch(), 22);
    EXPECT_EQ(battle.CurrentYaw(), -5);
    battle.AddCameraAngleRange(33, 2);
    battle.SelectNearestCameraAngle();
    EXPECT_EQ(battle.CurrentPitch(), 33);
    battle.ClearCameraAngleRange();
    battle.SelectNearestCameraAngle();
    EXPECT_EQ(battle.CurrentPitch(), 0);
    EXPECT_EQ(battle.CurrentYaw(), 0);
}

TEST(BattleFog, ClosesInBySteadyStepsHoldsItsLastBandAndOpensBackOnlyAfterItWasOn) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud"}), Still({"wolf_a"}));
    RunToPlay(arena);
    CBattleManager& battle = arena.Battle();
    kelvor::video::IVideoDriver& driver = arena.device.driver();
    kelvor::video::CGlobalMaterialParameterManager& globals = *driver.getGlobalMaterialParameterManager();
    const auto band = [&] {
        kelvor::core::vector2df value;
        EXPECT_TRUE(globals.getParameter(driver.getFogStartEndParameterId(), 0, value));
        return value;
    };

    battle.DisableFog();
    EXPECT_FALSE(battle.FogOpening());

    const kelvor::video::SColor black(0, 0, 0, 255);
    battle.EnableFog(kelvor::video::SColor(10, 20, 30, 255), 100, 1500, 0.6f, black);
    EXPECT_TRUE(battle.BattleFogOn());
    EXPECT_TRUE(battle.FogClosing());
    EXPECT_EQ(band(), kelvor::core::vector2df(100, 10000));
    kelvor::video::SColor colour;
    ASSERT_TRUE(globals.getParameter(driver.getFogColorParameterId(), 0, colour));
    EXPECT_EQ(colour, kelvor::video::SColor(10, 20, 30, 255));
    float density = 0;
    ASSERT_TRUE(globals.getParameter(driver.getFogDensityParameterId(), 0, density));
    EXPECT_FLOAT_EQ(density, 0.6f);

    for (int distance = 10000 - 330; distance > 300; distance -= 330) {
        battle.UpdateFog(33);
        EXPECT_EQ(battle.FogDistance(), distance);
        EXPECT_EQ(band(), kelvor::core::vector2df(static_cast<float>(distance - 300), static_cast<float>(distance)));
    }
    EXPECT_EQ(battle.FogDistance(), 430);
    battle.UpdateFog(33);  // 100 ends the closing; the last band stays
    EXPECT_FALSE(battle.FogClosing());
    EXPECT_EQ(battle.FogDistance(), 430);
    EXPECT_EQ(band(), kelvor::core::vector2df(130, 430));

    // A frame at half speed opens half as far.
    battle.DisableFog();
    EXPECT_TRUE(battle.FogOpening());
    EXPECT_FALSE(battle.BattleFogOn());
    battle.SetTimeScale(0.5f);
    battle.Update(66);
    EXPECT_EQ(battle.FogDistance(), 430 + 330);
    EXPECT_EQ(band(), kelvor::core::vector2df(760, 1060));
    // The level's fog is what the game holds when the fog opens, not what it held at set-up.
    battletest::LentValues values;
    values.fog = {.on = true, .color = kelvor::video::SColor(90, 80, 70, 255), .start = 1200, .end = 9000};
    battle.LendGameValues(&values);
    for (int i = 0; i < 100 && battle.FogOpening(); ++i) battle.UpdateFog(33);
    EXPECT_FALSE(battle.FogOpening());
    // Opened out: the level's own fog is back.
    EXPECT_EQ(band(), kelvor::core::vector2df(1200, 9000));
    ASSERT_TRUE(globals.getParameter(driver.getFogColorParameterId(), 0, colour));
    EXPECT_EQ(colour, kelvor::video::SColor(90, 80, 70, 255));
    battle.LendGameValues(nullptr);
}

namespace {

/// The game state as the cinematic camera asks it: in a battle, so that the camera's end reaches the battle.
class BattleServices : public ArenaWorld {
public:
    explicit BattleServices(Arena& arena) : ArenaWorld(arena.app) { state->setState(GAME_BATTLE); }

private:
    support::LentState state;
};

}  // namespace

TEST(BattleCamera, ACinematicShotOfTheSampleCameraLooksAtItsCombatantAndHandsBackAtItsEnd) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud", "dudod"}), Still({"wolf_a"}));
    scenefile::Scene scene;
    std::string error;
    ASSERT_TRUE(sample::models::build({.kind = "camera", .name = "pc_vuvodud_cam"}, scene, error)) << error;
    arena.data.write(CBattleManager::CameraFile, scenefile::write(scene, &error));
    RunToPlay(arena);
    CBattleManager& battle = arena.Battle();
    BattleServices services(arena);
    ASSERT_TRUE(battle.CinematicCamera()->Animation().m_loaded);

    // A clip that the file lacks changes nothing; a state camera without either name says so.
    battle.PlayCinematicCamera(TEAM_PLAYER, 1, "cam_nothing", true);
    EXPECT_EQ(arena.app.currentCamera, &arena.camera);
    // Nor does a shot of nobody: the third hero of two, or an enemy index past its side.
    battle.PlayCinematicCamera(TEAM_PLAYER, 2, "cam_skill01", true);
    battle.PlayCinematicCamera(TEAM_ENEMY, 1, "cam_skill01", true);
    EXPECT_EQ(arena.app.currentCamera, &arena.camera);
    EXPECT_FALSE(battle.PlayStateCamera(arena.At(1)->GetMeshNode(), "cam_a", "cam_b"));
    EXPECT_EQ(arena.app.currentCamera, &arena.camera);

    const vector3df before = arena.camera.GetPos();
    CCharacterLogic& hero = *arena.At(1);
    battle.PlayCinematicCamera(TEAM_PLAYER, 1, "cam_skill01", true);
    ASSERT_EQ(arena.app.currentCamera, battle.CinematicCamera());
    EXPECT_EQ(battle.OriginalCamera(), &arena.camera);
    EXPECT_TRUE(battle.CinematicCameraFollows(hero.GetMeshNode()));
    EXPECT_FALSE(battle.CinematicCameraFollows(arena.At(0)->GetMeshNode()));
    // A second shot while one plays is ignored.
    battle.PlayCinematicCamera(TEAM_PLAYER, 0, "cam_limitbreak", true);
    EXPECT_EQ(battle.GetCurCinematicCamTarget(), hero.GetMeshNode());

    // Through the shot the camera swings round the combatant, turned with it, 1000 back and 450 up, and looks at the
    // ground 300 before it, where the foes that a summoned creature strikes stand beyond.
    const vector3df ahead = hero.GetMeshNode()->getAbsoluteTransformation().transformPoint({0, -300, 0});
    const vector3df feet = hero.GetMeshNode()->getAbsolutePosition();
    vector3df first;
    for (int frame = 0; frame < 25; ++frame) {
        arena.Frame(33);
        const CCinematicCamera& shot = *battle.CinematicCamera();
        if (frame == 0) first = shot.GetPos();
        const vector3df toAhead = (ahead - shot.GetPos()).normalize();
        // Keys 125 ms apart turn it a little short of the point between them.
        EXPECT_GT(shot.GetFrontVec().dotProduct(toAhead), 0.998f) << "frame " << frame;
        // Far and high enough that a creature half as tall again as a hero, in his place, fits the view.
        const vector3df off = shot.GetPos() - feet;
        EXPECT_GE(std::hypot(off.x, off.y), 1000.0f) << "frame " << frame;
        EXPECT_NEAR(off.z, 450.0f, 10.0f) << "frame " << frame;
    }
    EXPECT_GT(battle.CinematicCamera()->GetPos().getDistanceFrom(first), 300.0f);

    // The clip's end hands the view back to the battle camera where it was.
    for (int frame = 0; frame < 40 && arena.app.currentCamera != &arena.camera; ++frame) arena.Frame(33);
    EXPECT_EQ(arena.app.currentCamera, &arena.camera);
    EXPECT_LT(arena.camera.GetPos().getDistanceFrom(before), 1.0f);
    EXPECT_EQ(battle.GetCurCinematicCamTarget(), nullptr);

    // A state camera plays the second name when the file lacks the first.
    EXPECT_TRUE(battle.PlayStateCamera(hero.GetMeshNode(), "cam_dash", "cam_vuvodud_skill02"));
    EXPECT_EQ(arena.app.currentCamera, battle.CinematicCamera());
    battle.SetToOriginalCamera();
    EXPECT_EQ(arena.app.currentCamera, &arena.camera);
}

namespace {

struct AgeingHud : IBattleHud {
    void AgePopups(uint32_t dt) override { popupAges.push_back(dt); }
    void AgeNumber(int slot, uint32_t dt) override { numberAges.emplace_back(slot, dt); }
    void setSkillNamePopupCutScean(const std::string& name, bool shown) override {
        if (!shown && name.empty()) ++popupsClosed;
    }
    std::vector<uint32_t> popupAges;
    std::vector<std::pair<int, uint32_t>> numberAges;
    int popupsClosed = 0;
};

}  // namespace

TEST(BattleFrame, TheHudsPopupsAndNumbersAgeByTheScaledFrameAndTheSkillNameCloses) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud"}), Still({"wolf_a", "wolf_b"}));
    RunToPlay(arena);
    CBattleManager& battle = arena.Battle();
    AgeingHud hud;
    battle.LendHud(&hud);
    battle.SetTimeScale(0.5f);
    battle.SetSkillPopupTimer(10);
    arena.Frame(40);
    EXPECT_EQ(hud.popupAges, (std::vector<uint32_t>{20}));
    EXPECT_EQ(hud.numberAges, (std::vector<std::pair<int, uint32_t>>{{0, 20}, {1, 20}, {2, 20}}));
    EXPECT_EQ(hud.popupsClosed, 0);
    arena.Frame(40);  // the timer ran out: the next frame closes the popup
    EXPECT_EQ(hud.popupsClosed, 1);
    EXPECT_EQ(battle.SkillPopupTimer(), -1);
    // With the HUD taken down nothing reaches it.
    battle.SetHudActive(false);
    arena.Frame(40);
    EXPECT_EQ(hud.popupAges.size(), 2u);
    battle.LendHud(nullptr);
}

TEST(BattleFrame, ABoundSynergyPartnerStandsOnTheGroundUnderItsPointAndGoesHomeWhenUnbound) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud", "dudod"}), Still({"wolf_a"}));
    RunToPlay(arena);
    CCharacterLogic& partner = *arena.At(1);
    partner.GetMeshNode()->setVisible(false);
    partner.BindSynergyCharacter({40, 300, 250});
    EXPECT_NEAR(partner.GetPos().x, 40, 0.01f);
    EXPECT_NEAR(partner.GetPos().y, 300, 0.01f);
    EXPECT_NEAR(partner.GetPos().z, 0, 0.01f);  // the floor
    EXPECT_TRUE(partner.GetMeshNode()->isVisible());
    EXPECT_TRUE(partner.IsSynergyBound());
    EXPECT_TRUE(arena.Battle().SynergyCutIn());
    partner.UnBindSynergyCharacter();
    EXPECT_FALSE(partner.IsSynergyBound());
    EXPECT_LT(partner.GetPos().getDistanceFrom(partner.StageLocation()), 0.01f);
}

TEST(BattleCamera, TheStartPlacementStandsBehindTheHeroesLooksAtTheStageAndTakesTheAreaUpTo600) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud", "dudod"}), Still({"wolf_a", "wolf_b"}));
    arena.Start();
    CBattleManager& battle = arena.Battle();
    const auto placedWith = [&](float area) {
        battle.SetStageArea(area);
        battle.SetCameraLocation();
        return battle.CameraLocation();
    };
    const vector3df at699 = placedWith(699), at700 = placedWith(700), at5000 = placedWith(5000);
    EXPECT_EQ(at700, at5000);  // from 700 on the point behind the stage stays 600 away
    EXPECT_GT(at699.getDistanceFrom(at700), 0.5f);
    const vector3df at600 = placedWith(600), at500 = placedWith(500);
    // Below 700 the point behind the stage goes back with the area, and the camera about as far (its slant down
    // from the first enemy's head changes a little with it).
    EXPECT_NEAR((at600 - at500).dotProduct(battle.StageDirection()), -100, 15.0f);

    placedWith(1000);
    const vector3df hero = arena.At(0)->GetPos(), enemy = arena.At(2)->GetPos();
    EXPECT_GT(battle.CameraLocation().getDistanceFrom(enemy), hero.getDistanceFrom(enemy));
    EXPECT_EQ(battle.ViewVector(), battle.StagePosition() - battle.CameraLocation());
    EXPECT_LT(battle.CameraTarget().getDistanceFrom(battle.CameraLocation() +
                                                    vector3df(battle.ViewVector()).normalize() * 1000),
              0.01f);
    EXPECT_EQ(battle.BaseCameraLocation(), battle.CameraLocation());
    // The live battle camera takes the placement at once, turning about the stage.
    EXPECT_EQ(arena.camera.GetPos(), battle.CameraLocation());
    EXPECT_EQ(arena.camera.GetDestination(), battle.CameraLocation());
    EXPECT_EQ(arena.camera.GetLookTarget(), battle.CameraTarget());
}

// Heroes and foes of one height stand where a foe a hair shorter would put it: above their heads, looking down on
// the stage, not at the ground with the heroes filling the view.
TEST(BattleCamera, TheStartPlacementWithFoesAsTallAsTheHeroLooksDownOnTheStageAsWithShorterFoes) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud", "dudod"}), Still({"wolf_a", "wolf_b"}));
    arena.Start();
    CBattleManager& battle = arena.Battle();
    battle.SetStageArea(1000);
    battle.SetCameraLocation();
    const CCharacterLogic& hero = *arena.At(0);
    const CCharacterLogic& foe = *arena.At(2);
    ASSERT_EQ(hero.GetHeight(), foe.GetHeight()) << "every combatant of the arena is the one figure";

    // The placement of a shorter foe, worked out by hand: the point 600 behind the stage, the hero's head over it,
    // the line from the foe's head lowered by 350 through it, 1000 out along it and 50 back along its quarter turn
    // (which climbs as the line does), lifted by 100 and lowered by 200.
    const vector3df d = vector3df(battle.StageDirection()).normalize();
    const vector3df p = battle.StagePosition() - d * 600;
    const float q = hero.GetHeight() + p.z;
    const float g = foe.GetPos().z + foe.GetHeight() - (hero.GetPos().z - foe.GetPos().z) - 350;
    const vector3df w = vector3df(p.x - foe.GetPos().x, p.y - foe.GetPos().y, q - g).normalize();
    EXPECT_NEAR(battle.CameraLocation().z, q + (1000 - 50) * w.z + 100 - 200, 0.5f);
    EXPECT_GT(battle.CameraLocation().z, hero.GetPos().z + hero.GetHeight());
}

namespace {

class LevelServices : public ArenaWorld {
public:
    explicit LevelServices(Arena& arena)
        : ArenaWorld(arena.app), m_engine(&arena.device.driver(), &arena.device.sceneManager()) {}

private:
    support::LentEngine m_engine;
};

}  // namespace

TEST(BattleFog, ALevelWithoutFogOfItsOwnIsHiddenBehindTheClosedFogAndShownWhenItOpens) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud"}), Still({"wolf_a"}));
    RunToPlay(arena);
    LevelServices services(arena);
    scenefile::Scene scene;
    scene.geometries = {{.id = "ground",
                         .positions = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}},
                         .groups = {{{0, 1, 2, 0, 2, 3}}}},
                        {.id = "dome",
                         .positions = {{-400, -400, -400}, {400, -400, -400}, {400, 400, 400}, {-400, 400, 400}},
                         .groups = {{{0, 1, 2, 0, 2, 3}}}}};
    scene.nodes = {{.id = "floor", .instances = {scenefile::placeGeometry("ground")}},
                   {.id = "sky", .userProperty = "type=skybox", .instances = {scenefile::placeGeometry("dome")}}};
    std::string error;
    arena.data.write("arena_level.zozi", scenefile::write(scene, &error));
    ASSERT_TRUE(error.empty()) << error;
    CWorldMapManager level;
    level.SetWorldMap("arena_level.zozi", nullptr);
    ASSERT_TRUE(level.LevelRoot());
    ASSERT_TRUE(level.SkyNode());
    CBattleManager& battle = arena.Battle();
    battle.LendLevel(&level);
    battletest::LentValues values;
    values.viewDistance = 50000;
    battle.LendGameValues(&values);

    battle.EnableFog();
    const float scale = (50000.0f - 10000.0f) / level.SkyRadius();
    EXPECT_NEAR(level.SkyNode()->getScale().x, scale, 1e-3f);
    EXPECT_NEAR(level.SkyNode()->getScale().z, scale, 1e-3f);
    for (int i = 0; i < 100 && battle.FogClosing(); ++i) battle.UpdateFog(33);
    EXPECT_FALSE(level.LevelRoot()->isVisible());
    EXPECT_FALSE(level.SkyNode()->isVisible());
    battle.DisableFog();
    EXPECT_TRUE(level.LevelRoot()->isVisible());
    EXPECT_TRUE(level.SkyNode()->isVisible());
    for (int i = 0; i < 100 && battle.FogOpening(); ++i) battle.UpdateFog(33);
    EXPECT_FALSE(battle.FogOpening());
    battle.LendLevel(nullptr);
    battle.LendGameValues(nullptr);
    level.ClearWorld(false);
}

// Whatever a shot asks of the eye, its goal inside a combatant, its way through one, its goal where two stand pressed
// together, the eye of the live camera keeps clear of every combatant as drawn on every frame, and still reaches a goal
// that is clear.
TEST(BattleCamera, TheEyeOfEveryShotKeepsClearOfEveryCombatantAsDrawn) {
    const platform::FrozenClock clock;
    Arena arena(Still({"vuvodud", "dudod", "zirid"}), Still({"wolf_a", "wolf_b"}));
    RunToPlay(arena);
    CBattleManager& battle = arena.Battle();
    const auto boxOf = [&](int slot) { return arena.At(slot)->GetMeshNode()->getTransformedBoundingBox(); };
    ASSERT_GT(boxOf(1).getExtent().getLength(), 10.0f) << "a combatant is drawn with a body";
    const auto middleOf = [&](int slot) { return boxOf(slot).getCenter(); };
    // The rule as a player's eye sees it: 30 units outside the drawn box.
    const auto inside = [&](const vector3df& eye) -> int {
        for (int slot = 0; slot < 5; ++slot) {
            kelvor::core::aabbox3df box = boxOf(slot);
            box.minEdge -= vector3df(30, 30, 30);
            box.maxEdge += vector3df(30, 30, 30);
            if (box.isPointInside(eye)) return slot;
        }
        return -1;
    };
    const vector3df far = battle.CameraLocation();
    // Two heroes pressed together, so that a way out of one ends in the other.
    arena.At(2)->SetPos(arena.At(1)->GetPos() + vector3df(40, 0, 0));
    arena.Frame(33);
    const struct {
        const char* shot;
        vector3df from, to;
    } cases[] = {
        {"a goal in a hero's middle", far, middleOf(1)},
        {"a way through a foe", middleOf(3) + (middleOf(3) - far), far},
        {"a goal between two heroes pressed together", far, (middleOf(1) + middleOf(2)) * 0.5f},
        {"a goal at a foe's feet", far, arena.At(4)->GetPos()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        arena.camera.SetPos(c.from);
        arena.camera.SetDestination(c.to);
        arena.camera.SetTargetPosImmediatly(battle.StagePosition());
        for (int frame = 0; frame < 300; ++frame) {
            arena.Frame(33);
            const int slot = inside(arena.camera.GetPos());
            ASSERT_EQ(slot, -1) << "frame " << frame << ": the eye at " << arena.camera.GetPos().x << ", "
                                << arena.camera.GetPos().y << ", " << arena.camera.GetPos().z << " is in slot " << slot;
        }
        // Not thrown far off: the eye ends by the combatant that it keeps out of.
        EXPECT_LT(arena.camera.GetPos().getDistanceFrom(c.to), 400.0f);
    }
    // A goal well clear of them all, back and up from the opening's, is reached as before.
    const vector3df clear = far + vector3df(far - battle.StagePosition()).normalize() * 500 + vector3df(0, 0, 300);
    arena.camera.SetDestination(clear);
    for (int frame = 0; frame < 400; ++frame) arena.Frame(33);
    EXPECT_LT(arena.camera.GetPos().getDistanceFrom(clear), 1.0f);
}

namespace {

/// Where a box lands through a pinhole, from its eight corners (all in front of the eye), cut by the screen's edges:
/// left, top, right, bottom as shares of the screen, and the share of the screen it covers.
std::array<float, 5> Landed(const Pinhole& pinhole, const kelvor::core::aabbox3df& box) {
    float left = 1, top = 1, right = 0, bottom = 0;
    for (int i = 0; i < 8; ++i) {
        const vector3df corner((i & 1) ? box.maxEdge.x : box.minEdge.x, (i & 2) ? box.maxEdge.y : box.minEdge.y,
                               (i & 4) ? box.maxEdge.z : box.minEdge.z);
        float x = 0, y = 0;
        EXPECT_TRUE(pinhole.Project(corner, x, y)) << "a corner behind the eye";
        left = std::min(left, x / pinhole.width), right = std::max(right, x / pinhole.width);
        top = std::min(top, y / pinhole.height), bottom = std::max(bottom, y / pinhole.height);
    }
    left = std::clamp(left, 0.0f, 1.0f), right = std::clamp(right, 0.0f, 1.0f);
    top = std::clamp(top, 0.0f, 1.0f), bottom = std::clamp(bottom, 0.0f, 1.0f);
    return {left, top, right, bottom, std::max(0.0f, right - left) * std::max(0.0f, bottom - top)};
}

}  // namespace

// A shot's eye laid out from its own combatant alone may stand just beside another figure of the formation (the
// striker's shot stands 500 behind him and 300 to his side, where another hero may stand). From there the figure
// fills the view; the eye steps straight back from what it looks at, and up, until it no longer does. A figure well
// ahead, or wholly beside the view, leaves the shot's eye where it was.
TEST(BattleCamera, AFigureThatFillsTheViewFromAShotsEyeSendsTheEyeBackUntilItNoLongerDoes) {
    // The phone's view: 854 x 480, the scene's field of view.
    const CBattleCamera::Lens lens{0.708889f, 854.0f / 480.0f};
    const vector3df eye(0, 0, 175), look(0, 1000, 90);
    const auto hero = [](float x, float y) {
        return kelvor::core::aabbox3df(vector3df(x - 30, y - 30, 0), vector3df(x + 30, y + 30, 190));
    };
    const Pinhole from{eye, look - eye, lens.fov, 854, 480};
    const struct {
        const char* figure;
        kelvor::core::aabbox3df box;
        bool fills;
    } cases[] = {
        {"a hero 80 from the eye, ahead of it and to its side", hero(-50, 60), true},
        {"a hero just ahead of the eye", hero(0, 100), true},
        {"a hero 800 ahead", hero(60, 800), false},
        {"a hero at the eye's side, wholly beside the view", hero(-400, 200), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        const std::array<float, 5> landed = Landed(from, c.box);
        // The figure's fill, by the pinhole: over a third of the screen, or from its top down past its middle.
        const bool fills = landed[4] > CBattleCamera::FillingShare ||
                           (landed[4] > 0 && landed[1] <= 0 && landed[3] >= CBattleCamera::AcrossShare);
        ASSERT_EQ(fills, c.fills) << "share " << landed[4] << ", from " << landed[1] << " to " << landed[3];
        EXPECT_EQ(CBattleCamera::Fills(c.box, eye, look, lens), c.fills);
        const vector3df clear = CBattleCamera::ClearView({c.box}, 50, lens, eye, look);
        if (!c.fills) {
            EXPECT_EQ(clear, eye) << "the shot keeps its eye";
            continue;
        }
        // Back and up, on the line from what the shot looks at, and from there the figure no longer fills the view.
        EXPECT_GT(clear.z, eye.z);
        EXPECT_LT(clear.y, eye.y);
        EXPECT_NEAR(clear.x, eye.x, 1e-3f);
        const std::array<float, 5> after = Landed(Pinhole{clear, look - clear, lens.fov, 854, 480}, c.box);
        EXPECT_LE(after[4], CBattleCamera::FillingShare);
        EXPECT_FALSE(after[4] > 0 && after[1] <= 0 && after[3] >= CBattleCamera::AcrossShare);
        // Not thrown far: within a few steps of where the figure stops filling the view.
        EXPECT_LT(clear.getDistanceFrom(eye), 600.0f);
    }
}
