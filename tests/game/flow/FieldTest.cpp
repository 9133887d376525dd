/*
 * Tests the field scene's rules on a bare level: what the leader touches and focuses, what starts
 * a battle or leaves the level, and how keys, fingers and camera act. A test places objects around
 * the leader and into its overlap list by hand, runs one update and reads the result from
 * GameFlow's parts. A change of state is read as pending, since an update here asks for it without
 * carrying it out. The quests, the object index and the state time live in singletons, so the
 * fixture clears them after each test.
 */
#include "game/app/Application.h"
#include "game/camera/CBoundCamera.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/FieldCamera.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameSetUp.h"
#include "game/flow/Walking.h"
#include "game/menus/GameOption.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/world/CAnimationHelper.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CPotal.h"
#include "game/world/CSavePoint.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CTrigger.h"
#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/SEvent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kelvor::core::vector3df;

constexpr std::uint32_t kTouchQuest = 7001;
// The flag word npc() gives a person, and the one entry to the field must leave on the leader.
constexpr std::uint32_t kEnabled = 29;

/// A level with no geometry and no screens: a leader facing +y, and whatever a test puts in its way.
class Field : public ::testing::Test {
protected:
    Field() {
        game.mutablePhysics() = std::make_unique<CPhysicalWorld>();
        leader = addMember("vuvodud");
        game.party()->SetLeader("vuvodud", false);
        leader->CMovement::m_position = {0, 0, 0};
        leader->CMovement::m_facing = {0, 1, 0};
        // The horizontal radius of 50 sets the reach in these tests: with an object's default 40,
        // contact ends at a distance of 90.
        leader->m_radii = {50, 50, 90};
        game.setUp().currentState(GAME_FIELD_SCENE);
        game.setUp().levelReady();
        CQuestProc::GetInstance()->ClearAll();
    }
    // The members are destroyed after this body, so the objects in owned are still alive while the
    // GameState, whose leader lists them as overlaps, is freed.
    ~Field() override {
        GameState::FreeInstance();
        CQuestProc::GetInstance()->ClearAll();
        CQuestDictoinary::GetInstance()->Clear();
        CBaseObjectIndex::GetInstance()->ClearAll();
        Application::running()->setStateTime(0);
    }

    // The local reference ends with this method, so the pointer returned is borrowed and holds
    // only while the party keeps the member.
    CPlayer* addMember(const char* name) {
        auto member = kelvor::makeRef<CPlayer>();
        member->SetCharacterName(name);
        game.party()->AddPartyMembers(name, member);
        return member.get();
    }

    // Puts an object straight into the leader's overlap list whatever its distance, so a test
    // decides what the physics would have reported. The fixture takes ownership; the returned
    // pointer keeps its own type so that a test can set that type's fields.
    template <class Object>
    Object* put(Object* object, const char* name, vector3df at, float radius = 40) {
        object->SetRegistBaseName(name);
        object->CPhysicsObject::m_position = at;
        object->m_radii = {radius, radius, radius};
        object->PlaceBox(at);
        owned.emplace_back(object);
        leader->m_overlaps.push_back(object);
        return object;
    }

    CCharNPC* npc(const char* name, vector3df at, bool monster = false) {
        auto* person = new CCharNPC();
        person->SetRegistBaseName(name);
        // The movement and the physics base each hold a position of their own, and the two must
        // agree.
        person->CMovement::m_position = person->CPhysicsObject::m_position = at;
        person->m_radii = {40, 40, 90};
        person->m_flags = kEnabled;
        person->PlaceBox(at);
        // Having battle info is what makes a person a monster here.
        if (monster) person->m_battleInfo = std::make_unique<GameCommon::CNPCBattleInfo::SBattleInfo>();
        // The false adopts the reference the object was created with. Adding another would leave
        // the count one too high, and the person would never be freed.
        game.mutableCharacters().push_back(boost::intrusive_ptr<CCharacter>(person, false));
        leader->m_overlaps.push_back(person);
        return person;
    }

    void pass() { game.UpdateObject(16); }

    GameFlow& game = GameFlow::instance();
    CPlayer* leader = nullptr;
    std::vector<std::unique_ptr<CAxisCollideObject>> owned;
};

TEST_F(Field, ATriggerInTheListIsTouchedAtAnyDistanceOnceUntilItIsLeft) {
    CQuest quest;
    quest.id = kTouchQuest;
    quest.targets.push_back({QT_OBJECT_NEAR, 0, "gate", 3});
    CQuestDictoinary::GetInstance()->AddQuest(quest);
    CQuestProc::GetInstance()->AddQuest(kTouchQuest);
    // Both at() calls throw if the quest or its first count is missing, so a lost quest fails the
    // test rather than reading as 0.
    const auto count = [] { return CQuestProc::GetInstance()->currentQuests.at(kTouchQuest).counts.at(0); };

    // A distance of 5000 is far beyond the reach of 90, so being in the list is what makes a
    // trigger touched.
    auto* gate = put(new CTrigger(), "gate", {5000, 0, 0});
    put(new CTreasureBox(), "under", {0, 0, 0});  // right at the leader: distance 0 is no touch
    pass();
    pass();
    EXPECT_EQ(count(), 1u) << "touched once while it stays in contact";
    EXPECT_EQ(game.focus().touchedNow, std::set<std::uint32_t>{gate->GetObjectID()});

    // A pass with an empty list forgets the gate; without it the contact would count as the same
    // touch and the count would stay at 1.
    leader->m_overlaps.clear();
    pass();
    leader->m_overlaps.push_back(gate);
    pass();
    EXPECT_EQ(count(), 2u) << "touched again after a frame apart";
}

// The radii add up to 50 + 40 = 90: the point at 80 is touched, the one at 91 is not.
TEST_F(Field, AnotherObjectIsTouchedOnlyWithinTheSumOfTheRadii) {
    auto* near = put(new CSavePoint(), "near", {0, 80, 0});
    auto* far = put(new CSavePoint(), "far", {0, 91, 0});
    pass();
    EXPECT_TRUE(game.focus().touchedNow.count(near->GetObjectID()));
    EXPECT_FALSE(game.focus().touchedNow.count(far->GetObjectID()));
}

TEST_F(Field, ARoamingMonsterAnywhereInTheListStartsABattleUnlessNpcsDisregardTheLeader) {
    leader->m_disregarded = true;
    // The monster stands behind the leader and thousands of units away, so neither facing nor
    // distance can be what starts the battle.
    CCharNPC* monster = npc("slime", {3000, -3000, 0}, true);
    pass();
    EXPECT_FALSE(game.isStateChangePending());
    EXPECT_TRUE(game.focus().touchedNow.empty()) << "a disregarded leader does not even touch it";

    leader->m_disregarded = false;
    pass();
    EXPECT_EQ(game.machine().pending, GAME_BATTLE_LOADING);
    EXPECT_EQ(game.encounter().npc, monster);
    EXPECT_EQ(game.encounter().npcPosition, (vector3df{3000, -3000, 0}));
}

// All four boxes are within the reach of 90, so facing decides. Against the facing +y the cosine
// is -1 for "behind", 5 / 60.2 = 0.08 for "aside" and 60 / 67.1 = 0.89 for both "left" and
// "right". The tie goes to "left", which was put in the list first.
TEST_F(Field, TheObjectFacedBestTakesTheFocusAndTheFirstOfEqualScoresKeepsIt) {
    put(new CTreasureBox(), "behind", {0, -60, 0});
    put(new CTreasureBox(), "aside", {60, 5, 0});  // facing score below 0.1
    auto* left = put(new CTreasureBox(), "left", {-30, 60, 0});
    put(new CTreasureBox(), "right", {30, 60, 0});
    pass();
    EXPECT_EQ(game.focus().object, left);

    // A person ahead is a talk target; a box already opened is focused but offers nothing.
    leader->m_overlaps.clear();
    CCharNPC* baker = npc("baker", {0, 70, 0});
    pass();
    EXPECT_EQ(game.focus().object, baker);
    EXPECT_EQ(game.focus().talkTarget, baker);
    leader->m_overlaps.clear();
    auto* opened = put(new CTreasureBox(), "opened", {0, 60, 0});
    opened->m_finished = true;
    pass();
    EXPECT_EQ(game.focus().object, opened);
    EXPECT_EQ(game.focus().talkTarget, nullptr);
}

TEST_F(Field, APortalToAnotherLevelLeavesAndOneOfASingleCharacterStaysInTheLevel) {
    auto* inner = put(new CPotal(), "inner", {0, 60, 0});
    // A target name of one character marks a portal within the level, so the exit is looked for
    // here and no level change is asked for.
    inner->m_targetName = "x";
    inner->m_exitName = "nowhere";
    pass();
    EXPECT_FALSE(game.isStateChangePending()) << "an in-level portal whose exit is unknown does nothing";

    auto* door = put(new CPotal(), "door", {0, 60, 0});
    door->m_targetName = "plain";
    door->m_exitName = "from_town";
    // A slot is set beforehand so that the last check proves that leaving through a portal clears
    // it; otherwise the arrival could load a saved game.
    game.setUp().slotToLoad(2);
    pass();
    EXPECT_EQ(game.machine().pending, GAME_LEVEL_LEAVING);
    EXPECT_EQ(game.level().name, "plain");
    EXPECT_EQ(game.level().portalExitName, "from_town");
    EXPECT_EQ(game.loading().slotToLoad, flow::kNoSlot);
}

TEST_F(Field, APortalOfAnUnfinishedQuestIsShutWhileQuestsAreOpen) {
    // One open quest, 7001, is enough to shut a door that belongs to quest 9999. With the list
    // empty the same door lets the leader through.
    CQuestProc::GetInstance()->currentQuests[kTouchQuest] = CQuest{};
    auto* door = put(new CPotal(), "door", {0, 60, 0});
    door->m_targetName = "cave";
    door->m_quest = 9999;
    pass();
    EXPECT_FALSE(game.isStateChangePending());
    CQuestProc::GetInstance()->currentQuests.clear();
    pass();
    EXPECT_EQ(game.machine().pending, GAME_LEVEL_LEAVING);
}

TEST_F(Field, EntryHidesThePartyButItsLeaderAndLeavesTheLevelsPeopleAsTheyWere) {
    CPlayer* follower = addMember("zirid");
    follower->m_flags = kEnabled;
    CCharNPC* baker = npc("baker", {500, 500, 0});
    leader->m_resting = true;
    // A drag by finger 3 is under way, so the checks below show that entry ends it.
    game.setUp().drag({3, true, 4, 5});
    // A state time of 0 marks the first frame of the state, in which Update_Field does its entry
    // work.
    Application::running()->setStateTime(0);
    game.Update_Field();
    EXPECT_EQ(follower->m_flags, 0u);
    EXPECT_EQ(leader->m_flags, kEnabled);
    EXPECT_EQ(baker->m_flags, kEnabled) << "an NPC keeps its collision, so it can still talk and fight";
    EXPECT_FALSE(leader->m_resting);
    EXPECT_EQ(game.input().drag.touchId, flow::CameraDrag::kNoTouch);
    EXPECT_FALSE(game.input().drag.dragging);
}

TEST_F(Field, LeavingALevelTakesLongerThanASecond) {
    game.setUp().currentState(GAME_LEVEL_LEAVING);
    // The limit is strict: at exactly 1000 nothing happens yet, at 1001 the loading is asked for.
    Application::running()->setStateTime(1000);
    game.Update_Level_Leaving();
    EXPECT_FALSE(game.isStateChangePending());
    Application::running()->setStateTime(1001);
    game.Update_Level_Leaving();
    EXPECT_EQ(game.machine().pending, GAME_LEVEL_LOADING);
}

TEST_F(Field, OutsideTheFieldThePhysicsStepStopsTheLeader) {
    leader->CPhysicsObject::m_velocity = {1, 2, 3};
    leader->m_impulse = {4, 5, 6};
    game.UpdatePhysics(16);
    EXPECT_EQ(leader->CPhysicsObject::m_velocity, (vector3df{1, 2, 3})) << "the field keeps it";
    // The same step in a battle clears both the velocity and the impulse, so a leader who was
    // running does not slide on.
    game.setUp().currentState(GAME_BATTLE);
    game.UpdatePhysics(16);
    EXPECT_EQ(leader->CPhysicsObject::m_velocity, vector3df{});
    EXPECT_EQ(leader->m_impulse, vector3df{});
}

TEST_F(Field, TheDirectionKeysPushTheLeaderAlongTheCameraHarderOnFlatGround) {
    game.setUp().currentCamera(game.mutableCameraSet().plain.get());
    // The downward part is dropped and the rest brought back to length 1, giving (0, 1, 0).
    // Keeping the slope would shorten the push or drive it into the ground.
    game.cameras().current->SetDir({0, 1, -1});  // looking down: the push stays level
    game.cameras().current->SetRight({1, 0, 0});
    struct Case {
        flow::DirectionKeys keys;
        float groundZ;
        vector3df push;
    };
    // A diagonal push has the same length as a straight one: 2 is split over two axes as 2 / 1.414
    // = 1.414 each, so two keys are no faster than one.
    const float d = 2 / std::sqrt(2.0f);
    const Case cases[] = {
        {{.forward = true}, 1, {0, 2, 0}},
        {{.forward = true, .back = true}, 1, {0, 2, 0}},  // forward wins
        {{.back = true, .right = true}, 1, {d, -d, 0}},
        {{.left = true, .right = true}, 0.5f, {-1.5f, 0, 0}},  // left wins; steep ground pushes less
    };
    for (const Case& c : cases) {
        game.setUp().keys(c.keys);
        leader->m_contactNormal = {0, 0, c.groundZ};
        // Cleared before each case, so that one push is measured and nothing is left over from the
        // case before.
        leader->m_push = {};
        flow::moveLeaderByKeys();
        EXPECT_NEAR(leader->m_push.x, c.push.x, 1e-4f);
        EXPECT_NEAR(leader->m_push.y, c.push.y, 1e-4f);
        EXPECT_NEAR(leader->m_push.z, c.push.z, 1e-4f);
    }
    game.setUp().keys({});
    leader->m_push = {};
    flow::moveLeaderByKeys();
    EXPECT_EQ(leader->m_push, vector3df{}) << "no key, no push";
}

TEST_F(Field, AFrameLetsGoOfCombinationAnimationsThatHaveEnded) {
    CAnimationHelper running;
    CAnimationHelper ended;
    ended.m_finished = true;
    // The list holds bare pointers, here to locals. Letting go means taking the entry out, not
    // deleting the helper.
    game.setUp().combinationAnimations({&running, &ended});
    game.Update();
    EXPECT_EQ(game.level().combinationAnimations, std::vector<CAnimationHelper*>{&running});
}

// The controls and the camera.

kelvor::SEvent touch(int id, int x, int y, kelvor::E_MOUSE_EVENT_KIND kind) {
    return kelvor::SEvent(kelvor::SEvent::SMouseInput{id, x, y, 0, kind});
}

// On a screen of 800 by 480, say, the stick's area lies between x 0 and 200 and y 240 and 480,
// edges excluded: (100, 360) is inside, (200, 360) and (100, 240) are not.
TEST_F(Field, ControlAreasAreOpenQuartersOfTheLowerHalfAndTheHandButtonNeedsAFocus) {
    const int width = Application::running()->getWidth();
    const int height = Application::running()->getHeight();
    ASSERT_GT(width, height);
    GameOption::GetInstance()->setCustomizeJoystic(0);
    EXPECT_TRUE(game.fieldControls().IsInJoystickArea(width / 8, height * 3 / 4));
    EXPECT_FALSE(game.fieldControls().IsInJoystickArea(width / 4, height * 3 / 4)) << "a boundary is outside";
    EXPECT_FALSE(game.fieldControls().IsInJoystickArea(width / 8, height / 2));
    EXPECT_FALSE(game.IsInHandButtonArea(width * 7 / 8, height * 3 / 4)) << "no focus, no button";
    CTreasureBox box;
    game.setUp().focusObject(&box);
    EXPECT_TRUE(game.IsInHandButtonArea(width * 7 / 8, height * 3 / 4));
    // The option mirrors the controls: the stick moves to the right quarter and the hand button to
    // the left.
    GameOption::GetInstance()->setCustomizeJoystic(1);
    EXPECT_TRUE(game.fieldControls().IsInJoystickArea(width * 7 / 8, height * 3 / 4));
    EXPECT_TRUE(game.IsInHandButtonArea(width / 8, height * 3 / 4));
    // The box is a local, so the focus must not outlive it. The option belongs to a singleton the
    // fixture does not reset, so it is put back by hand for later tests.
    game.setUp().focusObject(nullptr);
    GameOption::GetInstance()->setCustomizeJoystic(0);
}

TEST_F(Field, ASecondFingerTakesTheDragOverWithoutAJumpAndEitherLiftEndsIt) {
    const int height = Application::running()->getHeight();
    const int top = height / 4;  // the upper half holds no control
    game.onEvent(touch(1, 300, top, kelvor::EMEK_LEFT_PRESSED));
    game.onEvent(touch(1, 320, top + 10, kelvor::EMEK_MOVED));
    EXPECT_EQ(game.input().drag.deltaX, 20);
    EXPECT_EQ(game.input().drag.deltaY, 10);

    // The new finger brings its own starting point: 605 - 600 = 5. Measured from the first
    // finger's last place at 320 the camera would jump by 285.
    game.onEvent(touch(2, 600, top, kelvor::EMEK_LEFT_PRESSED));
    EXPECT_EQ(game.input().drag.touchId, 2);
    game.onEvent(touch(2, 605, top, kelvor::EMEK_MOVED));
    EXPECT_EQ(game.input().drag.deltaX, 5) << "measured from where the new finger came down";

    // Finger 1 no longer leads the drag, yet lifting it ends the drag of finger 2 as well.
    game.onEvent(touch(1, 320, top, kelvor::EMEK_LEFT_RELEASED));
    EXPECT_EQ(game.input().drag.touchId, flow::CameraDrag::kNoTouch);
    EXPECT_FALSE(game.input().drag.dragging);
}

TEST_F(Field, TheClearestViewIsSoughtOverTheWholeRangeAndLooksAlongTheWishWithoutWalls) {
    CBoundCamera camera;
    camera.SetViewDistance_Immediate(1000);
    camera.SetTargetPos_Immediate({0, 0, 0});
    // An output the search must leave alone when no wall is in the way; the odd start value would
    // show a write, even one of zeros.
    vector3df unused{7, 7, 7};
    const vector3df wish = vector3df(1, 1, 0).normalize();
    const vector3df chosen = GetOptimalVectorFromOrigin(camera, wish, 120, 5, unused);
    // The result is not normalized first, so a product near 1 shows both the right direction and a
    // length near 1.
    EXPECT_NEAR(chosen.dotProduct(wish), 1, 1e-4);
    EXPECT_EQ(unused, (vector3df{7, 7, 7}));
    // normalize() changes the vector it is called on, so it works on a copy of the camera's goal
    // direction.
    EXPECT_NEAR(vector3df(camera.GetGoalDirection()).normalize().dotProduct(wish), 1, 1e-4);
}

}  // namespace
