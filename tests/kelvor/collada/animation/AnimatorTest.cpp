/*
 * Plays keyframe animations from small scene files that the tests write themselves, and compares
 * positions, rotations, morph weights, fired events and streaming state with values worked out
 * from the keys. A test describes its tracks, writes them into the temporary data folder, loads
 * the file into a root node and takes the animator from that root. The animator has to be bound to
 * the root before animateNode can move anything. Streamed key data is held in blocks counted by
 * the device's streaming manager, so the streaming tests let go of their animators and then look
 * at block counts and segment states.
 */
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/CResFile.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/CAnimationSet.h"
#include "kelvor/collada/animation/CAnimationStreamingManager.h"
#include "kelvor/collada/animation/CSceneNodeAnimator.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorSet.h"
#include "kelvor/collada/mesh/CMorphingMesh.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/res/HandleTable.h"
#include "support/NullDevice.h"
#include "support/TempFolder.h"
#include "tools/scenefile/Animations.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>

namespace {

using namespace kelvor;
using namespace kelvor::collada;
using core::vector3df;
using scenefile::Animation;
using scenefile::Animations;

// GoogleTest builds a new fixture for each test, so files, log lines and streamed blocks don't
// carry over. The handle count is read through a static call, which is why it is compared with a
// starting value and not with zero.
class Animators : public testing::Test {
protected:
    // Declared before the device, so it is destroyed after it: the folder is still there while the
    // device goes down.
    support::TempDataFolder data;
    support::NullDevice device;

    // Initialised after the device, as members are built in order, so handles taken while the
    // device was set up belong to the baseline. Moving it above the device would change what the
    // destructor compares.
    const std::size_t handlesBefore = res::HandleTable::getLiveCount();

    ~Animators() override {
        // The destructor body runs before the members are destroyed, so the device still works
        // here. The scenes are locals of the test bodies and have already gone, which leaves the
        // files as the last holders to drop before the count is compared.
        device.resFiles().unloadAll();
        EXPECT_EQ(res::HandleTable::getLiveCount(), handlesBefore) << "what the keys' fix-up took is given back";
    }

    /// A file with nodes "a" and "b" and the given animations.
    void writeScene(const char* name, Animations animations) {
        scenefile::Scene scene;
        // Node b starts at 7, 7, 7 so that a coordinate filled in from a track's default can be
        // told from one that was left alone.
        scene.nodes = {{.id = "a"}, {.id = "b", .position = {7, 7, 7}}};
        scene.extensions.push_back(scenefile::writeAnimations(std::move(animations)));
        std::string error;
        const std::vector<std::byte> file = scenefile::write(scene, &error);
        // A failed assertion returns from this helper only; the calling test goes on and fails
        // again at its load.
        ASSERT_TRUE(error.empty()) << error;
        data.write(name, file);
    }
    boost::intrusive_ptr<CRootSceneNode> load(const char* name) {
        // Gives null when the file is refused, which the tests of damaged files rely on. The null
        // last argument means that no factory of the caller's is used.
        return CColladaDatabase::constructScene(&device.driver(), name, nullptr);
    }
    // Looks at the first animator only, and gives null when there is none or it is of another
    // type. The pointer is borrowed: the root owns the animator, so a caller that outlives
    // removeAnimators must hold its own reference.
    static CSceneNodeAnimator* animatorOf(CRootSceneNode& root) {
        return root.getAnimators().empty() ? nullptr
                                           : dynamic_cast<CSceneNodeAnimator*>(root.getAnimators().front().get());
    }
};

/// Keys every 100 ms over a second; a goes along x, b along y.
Animations twoNodes(bool streamed) {
    // The two inner starts cut the second into three segments: 0 to 300, 300 to 700 and 700 to
    // 1000. The keys are the same whether streamed or not, so both forms can be compared pose by
    // pose.
    Animations animations{.start = 0, .end = 1000, .segmentStarts = {300, 700}, .streamed = streamed};
    Animation a{.target = "a", .components = 3};
    // Only y is keyed; x and z come from the default value. Node b therefore ends up at x 1 and z
    // 3 and not at the 7s it was written with.
    Animation b{.target = "b", .type = SChannel::Type::PositionY, .components = 1, .defaultValue = {1, 0, 3}};
    for (int k = 0; k <= 10; ++k) {
        a.times.push_back(k * 100);
        // The squares make the slope differ between any two neighbouring keys, so a search that
        // picks the wrong pair gives a wrong x. At 400 ms x is 16, at 500 ms it is 25.
        a.values.insert(a.values.end(), {static_cast<float>(k * k), 0, 0});
        b.times.push_back(k * 100);
        b.values.push_back(static_cast<float>(10 - k));
    }
    animations.animations = {a, b};
    return animations;
}

TEST_F(Animators, PlayTheWholeLibraryInALoopWithoutClips) {
    writeScene("moves.zozi", twoNodes(false));
    const auto root = load("moves.zozi");
    ASSERT_TRUE(root);
    CSceneNodeAnimator* animator = animatorOf(*root);
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->getTargetCount(), 2);
    EXPECT_EQ(animator->getLength(), 1000);
    scene::ISceneNode* a = root->getSceneNodeFromUID("a");
    scene::ISceneNode* b = root->getSceneNodeFromUID("b");
    ASSERT_TRUE(a && b);
    animator->onBind(root.get());
    animator->setTimelineCtrl(nullptr);
    // Without a clock the time is taken modulo the length.
    animator->animateNode(root.get(), 2450);
    // 2450 modulo 1000 is 450, halfway between the keys at 400 and 500: (16 + 25) / 2 = 20.5. For
    // b the same keys hold 6 and 5, which gives the 5.5 below.
    EXPECT_NEAR(a->getPosition().x, 0.5f * 16 + 0.5f * 25, 1e-4);
    EXPECT_EQ(b->getPosition(), vector3df(1, 5.5f, 3));
    animator->setInterpolationMode(ISceneNodeAnimator::E_INTERPOLATION_MODE::Step);
    animator->animateNode(root.get(), 450);
    // Step mode holds the earlier key, so 450 gives the value of 400 with no share of the 25 that
    // follows.
    EXPECT_EQ(a->getPosition().x, 16);
}

TEST_F(Animators, StreamedAndInImageClipsPoseAlikeAcrossLoopsAndLetGoOfTheirData) {
    writeScene("image.zozi", twoNodes(false));
    writeScene("tail.zozi", twoNodes(true));
    {
        const auto inImage = load("image.zozi");
        const auto streamed = load("tail.zozi");
        ASSERT_TRUE(inImage && streamed);
        CSceneNodeAnimator* first = animatorOf(*inImage);
        CSceneNodeAnimator* second = animatorOf(*streamed);
        first->onBind(inImage.get());
        second->onBind(streamed.get());
        // Three and a half loops. 37 shares no factor with 1000, so the samples drift against the
        // keys and the segment borders and don't hit the same phases in each loop. Both animators
        // get the same times, so the comparison doesn't depend on where their clocks start.
        for (std::uint32_t time = 5000; time < 5000 + 3500; time += 37) {
            first->animateNode(inImage.get(), time);
            second->animateNode(streamed.get(), time);
            for (const char* uid : {"a", "b"}) {
                ASSERT_EQ(inImage->getSceneNodeFromUID(uid)->getPosition(),
                          streamed->getSceneNodeFromUID(uid)->getPosition())
                    << uid << " at " << time;
            }
        }
        // A reference into the loaded file, usable after the animators are removed because the
        // root is still held in this scope.
        const SCollada& tail = streamed->getDatabase().getRoot();
        int loaded = 0;
        for (const SAnimationSegment& segment : *tail.segments) loaded += segment.state > 0 ? 1 : 0;
        EXPECT_GE(loaded, 1);
        EXPECT_LE(loaded, 2) << "the block in use and the one after it";
        // The bound nodes hold the animators too.
        first->onUnbindAll();
        second->onUnbindAll();
        inImage->removeAnimators();
        streamed->removeAnimators();
        // Letting go of the animators must take every streamed segment back to state 0. Segments
        // stored in the image have nothing to release and stay at 1, as the next loop checks.
        for (const SAnimationSegment& segment : *tail.segments) EXPECT_EQ(segment.state, 0);
        for (const SAnimationSegment& segment : *inImage->getDatabase().getRoot().segments) {
            EXPECT_EQ(segment.state, 1);
        }
    }
    EXPECT_EQ(device.resFiles().getAnimationStreamingManager()->getBlockCount(), 0u);
}

TEST_F(Animators, EachDeviceStreamsFromItsOwnBlocks) {
    writeScene("tail.zozi", twoNodes(true));
    support::NullDevice other;
    CAnimationStreamingManager* mine = device.resFiles().getAnimationStreamingManager();
    CAnimationStreamingManager* theirs = other.resFiles().getAnimationStreamingManager();
    ASSERT_TRUE(mine && theirs);
    ASSERT_NE(mine, theirs);
    {
        const auto here = load("tail.zozi");
        // The same file name, but loaded through the other device's driver. The driver decides
        // which streaming manager the database reports, and thus where its blocks are counted.
        const auto there = CColladaDatabase::constructScene(&other.driver(), "tail.zozi", nullptr);
        ASSERT_TRUE(here && there);
        EXPECT_EQ(here->getDatabase().getAnimationStreamingManager(), mine);
        EXPECT_EQ(there->getDatabase().getAnimationStreamingManager(), theirs);
        CSceneNodeAnimator* first = animatorOf(*here);
        first->onBind(here.get());
        first->animateNode(here.get(), 450);
        EXPECT_EQ(theirs->getBlockCount(), 0u) << "the other device's files are not played";
        const std::size_t blocksHere = mine->getBlockCount();
        EXPECT_GE(blocksHere, 1u);

        CSceneNodeAnimator* second = animatorOf(*there);
        second->onBind(there.get());
        second->animateNode(there.get(), 450);
        // Both animators were sent to the same time in the same file, so the two managers hold
        // equally many blocks, and playing the second one leaves the first manager's count as it
        // was.
        EXPECT_EQ(theirs->getBlockCount(), blocksHere);
        EXPECT_EQ(mine->getBlockCount(), blocksHere);
        EXPECT_EQ(here->getSceneNodeFromUID("a")->getPosition(), there->getSceneNodeFromUID("a")->getPosition());

        first->onUnbindAll();
        here->removeAnimators();
        EXPECT_EQ(mine->getBlockCount(), 0u);
        EXPECT_EQ(theirs->getBlockCount(), blocksHere) << "letting go here keeps the other device's blocks";
        second->onUnbindAll();
        there->removeAnimators();
    }
    EXPECT_EQ(theirs->getBlockCount(), 0u);
    // The fixture's destructor unloads its own device's files only, so those of the second device
    // are unloaded here.
    other.resFiles().unloadAll();
}

TEST_F(Animators, ABlockOutlivesItsManagerAndGoesWithItsLastUser) {
    writeScene("tail.zozi", twoNodes(true));
    const auto root = load("tail.zozi");
    ASSERT_TRUE(root);
    const CColladaDatabase& database = root->getDatabase();
    // A manager of the test's own, so that it can be destroyed while the file and the device's
    // manager live on.
    auto manager = std::make_unique<CAnimationStreamingManager>();
    boost::intrusive_ptr<CAnimationBlock> held = manager->getAnimationBlock({database, nullptr, 0});
    ASSERT_TRUE(held);
    ASSERT_TRUE(held->getNext()) << "the block after it is read ahead";
    EXPECT_EQ(manager->getBlockCount(), 2u);

    manager.reset();
    // The held block survives on its own reference, but must no longer point at the destroyed
    // manager. Of the two loaded segments one stays loaded, and it returns to state 0 once the
    // last reference is reset.
    EXPECT_EQ(held->getManager(), nullptr);
    EXPECT_EQ(held->getNext(), nullptr) << "the block read ahead, which only the manager held, is gone";
    int loaded = 0;
    for (const SAnimationSegment& segment : *database.getRoot().segments) loaded += segment.state > 0 ? 1 : 0;
    EXPECT_EQ(loaded, 1);
    held.reset();
    for (const SAnimationSegment& segment : *database.getRoot().segments) EXPECT_EQ(segment.state, 0);
}

TEST_F(Animators, RefuseDataThatDoesNotFitAndStandStill) {
    Animations animations = twoNodes(true);
    writeScene("bad.zozi", animations);
    // Cut the tail short: the last segment's data no longer fits in the file.
    std::string bytes = data.read("bad.zozi");
    bytes.resize(bytes.size() - 8);
    data.write("bad.zozi", bytes);
    const auto root = load("bad.zozi");
    if (!root) return;  // refused whole at load: sound too
    CSceneNodeAnimator* animator = animatorOf(*root);
    ASSERT_NE(animator, nullptr);
    animator->onBind(root.get());
    animator->setTimelineCtrl(nullptr);
    // A position that a's keys never produce, as their x is a square and their y and z are 0. If
    // it is still there after an update, nothing was written.
    root->getSceneNodeFromUID("a")->setPosition({-1, -1, -1});
    // 900 lies in the last segment, 700 to 1000, whose data was cut, so the node keeps its place.
    // 100 lies in the intact first segment and hits the key with x 1: one bad segment doesn't stop
    // the others.
    animator->animateNode(root.get(), 900);
    EXPECT_EQ(root->getSceneNodeFromUID("a")->getPosition(), vector3df(-1, -1, -1));
    animator->animateNode(root.get(), 100);
    EXPECT_EQ(root->getSceneNodeFromUID("a")->getPosition(), vector3df(1, 0, 0));
}

TEST_F(Animators, RefuseAtLoadASegmentWhoseDataLiesOutsideTheTail) {
    writeScene("tail.zozi", twoNodes(true));
    const std::string sound = data.read("tail.zozi");
    // The second segment: start 300, end 700, state 0; its tail offset and size follow.
    const std::uint32_t words[] = {300, 700, 0};
    // The length is passed explicitly because the words contain zero bytes, at which a plain C
    // string would end. The three words take 12 bytes, so the tail offset sits at +12 and the size
    // at +16 from the match.
    const std::size_t segment = sound.find(std::string_view(reinterpret_cast<const char*>(words), sizeof words));
    ASSERT_NE(segment, std::string::npos);
    // One word is overwritten per round. The values close to the 32-bit limit matter because a
    // 32-bit sum of offset and size would wrap: 0xFFFFFFF0 + 32 gives 16, which looks like a
    // small, valid end.
    const struct {
        std::size_t at;
        std::uint32_t value;
    } changes[] = {
        {segment + 12, 8}, {segment + 16, 0x7FFFFFF0}, {segment + 16, 0xFFFFFFFF}, {segment + 12, 0xFFFFFFF0}};
    for (const auto& [at, value] : changes) {
        // Starts from the intact bytes again, so damage from one round doesn't add to the next.
        std::string bytes = sound;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        data.write("tail.zozi", bytes);
        device.log.clear();
        EXPECT_FALSE(load("tail.zozi")) << at << " " << value;
        EXPECT_TRUE(device.log.contains("outside the streamed tail")) << at << " " << value;
        device.resFiles().unloadAll();
    }
}

TEST_F(Animators, BindOnlyTheRotationsThatNameAnAxis) {
    Animations animations{.start = 0, .end = 100};
    const std::vector<float> axis = {0, 0, 1, 0};
    // Both tracks have the same single key and the same axis and differ in channel type alone, so
    // the type decides which node turns.
    animations.animations = {
        {.target = "a", .type = SChannel::Type(7), .components = 1, .times = {0}, .values = {1}, .defaultValue = axis},
        {.target = "b",
         .type = SChannel::Type::RotationLast,
         .components = 1,
         .times = {0},
         .values = {1},
         .defaultValue = axis},
    };
    writeScene("turns.zozi", animations);
    const auto root = load("turns.zozi");
    CSceneNodeAnimator* animator = animatorOf(*root);
    animator->onBind(root.get());
    animator->animateNode(root.get(), 0);
    animator->animateNode(root.get(), 50);
    EXPECT_EQ(root->getSceneNodeFromUID("a")->getRotation(), core::quaternion());
    // A turn by angle 1 about z is a quaternion with z = sin(1 / 2), about 0.479. With a single
    // key the value is the same at both times played.
    EXPECT_NEAR(root->getSceneNodeFromUID("b")->getRotation().z, std::sin(0.5f), 1e-6);
    animator->onUnbindAll();
}

TEST_F(Animators, AClipOfNoLengthPlaysItsStart) {
    Animations animations{.start = 0, .end = 0};
    animations.animations = {{.target = "a", .components = 3, .times = {0}, .values = {4, 5, 6}}};
    writeScene("still.zozi", animations);
    const auto root = load("still.zozi");
    CSceneNodeAnimator* animator = animatorOf(*root);
    animator->onBind(root.get());
    animator->setTimelineCtrl(nullptr);
    // The length is 0, so the time can't be reduced modulo the length; whatever time is passed,
    // the key at the start is played.
    animator->animateNode(root.get(), 1234);
    EXPECT_EQ(root->getSceneNodeFromUID("a")->getPosition(), vector3df(4, 5, 6));
    animator->onUnbindAll();
}

TEST_F(Animators, FireEachEventOnceAcrossLoops) {
    Animations animations = twoNodes(false);
    animations.events = {{100, {"step"}}, {600, {"step", "clap"}}};
    writeScene("events.zozi", animations);
    const auto root = load("events.zozi");
    CSceneNodeAnimator* animator = animatorOf(*root);
    ASSERT_NE(animator->getEventsManager(), nullptr);
    std::vector<std::string> fired;
    // The lambda captures nothing and gets the list through userData, so the list must live as
    // long as the animator is played.
    animator->getEventsManager()->callback = [](const STriggeredEvent& event, void* out) {
        static_cast<std::vector<std::string>*>(out)->push_back(event.name);
    };
    animator->getEventsManager()->userData = &fired;
    animator->onBind(root.get());
    // Three loops in frames of 16 and 250 ms.
    std::uint32_t time = 0;
    while (time < 3000) {
        animator->animateNode(root.get(), time);
        // Short frames in the first half of a loop, long ones in the second: 496, 512, 762, 1012.
        // The event at 600 falls inside the jump from 512 to 762, and the loop's end inside the
        // next one, so events must be found by the interval passed and not by an exact time.
        time += time % 1000 < 500 ? 16 : 250;
    }
    // "step" is fired at 100 and at 600, twice in each of three loops; "clap" at 600 only, once in
    // each.
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "step"), 6);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), "clap"), 3);
}

TEST_F(Animators, AGamesOwnAnimatorGetsTheFilesTracksAndEvents) {
    // A game's factory makes its own animator, as the default one does, and leaves the binding to the construction.
    struct OwnAnimator : CSceneNodeAnimator {
        using CSceneNodeAnimator::CSceneNodeAnimator;
    };
    struct GameFactory : CColladaFactory {
        Ref<scene::ISceneNodeAnimator> createAnimator(Database database, SLibraryAnimationClips* clips) override {
            ++made;
            return makeRef<OwnAnimator>(database, clips);
        }
        int made = 0;
    } factory;
    Animations animations = twoNodes(false);
    animations.events = {{100, {"step"}}};
    writeScene("own.zozi", animations);
    const auto root = CColladaDatabase::constructScene(&device.driver(), "own.zozi", &factory);
    ASSERT_TRUE(root);
    EXPECT_EQ(factory.made, 1);
    // The cast succeeds only if the root holds the very type that the factory made, not the
    // default animator.
    auto* animator = dynamic_cast<OwnAnimator*>(animatorOf(*root));
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->getTargetCount(), 2);
    ASSERT_NE(animator->getEventsManager(), nullptr);
    animator->onBind(root.get());
    animator->setTimelineCtrl(nullptr);
    animator->animateNode(root.get(), 500);
    EXPECT_EQ(root->getSceneNodeFromUID("a")->getPosition().x, 25);
}

TEST_F(Animators, DriveTheWeightsOfAMorphByItsTargetIndex) {
    const auto triangle = [](const char* id, float z) {
        return scenefile::Geometry{.id = id, .positions = {{0, 0, z}, {1, 0, z}, {0, 1, z}}, .groups = {{{0, 1, 2}}}};
    };
    scenefile::Scene scene;
    scene.geometries = {triangle("face", 0), triangle("smile", 2), triangle("frown", -4)};
    scene.morphs = {{.id = "mood", .source = "face", .targets = {{"smile", 0}, {"frown", 0}}}};
    scene.nodes = {{.id = "head", .instances = {scenefile::placeController("mood")}}};
    // The second target's weight rises over a second; the first is left alone.
    Animations animations{.start = 0, .end = 1000};
    // Index 1 is "frown", the second entry in the morph's target list. The weight goes from 0 to 1
    // over 1000 ms, so 250 gives 0.25 and 750 gives 0.75, while "smile" must stay at 0.
    animations.animations = {{.target = "mood",
                              .type = SChannel::Type::MorphWeight,
                              .morphTarget = 1,
                              .components = 1,
                              .times = {0, 1000},
                              .values = {0, 1}}};
    scene.extensions.push_back(scenefile::writeAnimations(std::move(animations)));
    data.write("mood.zozi", scenefile::write(scene));

    const auto root = load("mood.zozi");
    ASSERT_TRUE(root);
    CMorphingMesh* morph = root->getMorphingMesh("mood");
    CSceneNodeAnimator* animator = animatorOf(*root);
    ASSERT_TRUE(morph && animator);
    animator->onBind(root.get());
    animator->setTimelineCtrl(nullptr);
    animator->animateNode(root.get(), 250);
    EXPECT_EQ(morph->getWeight(0), 0.0f);
    EXPECT_NEAR(morph->getWeight(1), 0.25f, 1e-6);
    animator->animateNode(root.get(), 750);
    EXPECT_NEAR(morph->getWeight(1), 0.75f, 1e-6);
    animator->onUnbindAll();
    animator->animateNode(root.get(), 250);
    EXPECT_NEAR(morph->getWeight(1), 0.75f, 1e-6) << "an unbound animation writes nothing";
}

// A file may say that its animations share their key times, so that one search serves every track. One whose tracks
// do not (a track of 2 keys beside one of 5, in either order) is named once, and each track then searches its own
// keys: a moves along x from 0 to 10 over two keys, b along y from 0 to 4 over five; a file whose tracks do share
// says nothing.
TEST_F(Animators, TracksThatDoNotShareTheirKeyTimesSearchTheirOwnWhateverTheFileSays) {
    Animation a{.target = "a", .components = 3, .times = {0, 1000}, .values = {0, 0, 0, 10, 0, 0}};
    Animation b{.target = "b", .type = SChannel::Type::PositionY, .components = 1, .defaultValue = {1, 0, 3}};
    for (int k = 0; k <= 4; ++k) {
        b.times.push_back(k * 250);
        b.values.push_back(static_cast<float>(k));
    }
    // A copy of b's track, so the key times are equal by construction, turned to drive a along x.
    Animation shared = b;
    shared.target = "a";
    shared.type = SChannel::Type::PositionX;
    shared.defaultValue = {0, 0, 0};
    const struct {
        const char* name;
        std::vector<Animation> animations;
        bool warned;
    } files[] = {
        {"two keys first", {a, b}, true},
        {"five keys first", {b, a}, true},
        {"keys that are shared", {shared, b}, false},
    };
    for (const auto& [name, animations, warned] : files) {
        for (const bool streamed : {false, true}) {
            for (const bool set : {false, true}) {
                SCOPED_TRACE(std::string(name) + (streamed ? ", streamed" : ", in the image") +
                             (set ? ", by a set animator" : ", by the file's animator"));
                Animations keys{.start = 0, .end = 1000, .sharesKeyCache = true, .streamed = streamed};
                keys.animations = animations;
                writeScene("keys.zozi", keys);
                device.log.clear();
                {
                    const auto root = load("keys.zozi");
                    ASSERT_TRUE(root);
                    boost::intrusive_ptr<ISceneNodeAnimator> animator = animatorOf(*root);
                    if (set) {
                        const auto animations = makeRef<CAnimationSet>();
                        animations->addAnimationLibrary(CColladaDatabase(&device.resFiles(), "keys.zozi"));
                        animations->compile();
                        // Replaces the file's own animator with one that plays the same file
                        // through a set. The file is then read by both, yet must be named in the
                        // log no more than once.
                        animator = makeRef<CSceneNodeAnimatorSet>(animations);
                    }
                    ASSERT_TRUE(animator);
                    animator->onBind(root.get());
                    animator->setTimelineCtrl(nullptr);
                    scene::ISceneNode* nodeA = root->getSceneNodeFromUID("a");
                    scene::ISceneNode* nodeB = root->getSceneNodeFromUID("b");
                    // All times are below 1000, which would wrap round to 0. At 375, between b's
                    // keys at 250 and 500, the two-key track gives x 3.75 and the five-key one
                    // 1.5; a search with the other track's keys would miss one of them.
                    for (const std::uint32_t time : {0u, 100u, 375u, 500u, 620u, 999u}) {
                        animator->animateNode(root.get(), time);
                        const float t = static_cast<float>(time);
                        EXPECT_NEAR(nodeA->getPosition().x, warned ? t / 100 : t / 250, 1e-3) << time;
                        EXPECT_NEAR(nodeB->getPosition().y, t / 250, 1e-3) << time;
                    }
                    animator->onUnbindAll();
                    root->removeAnimators();
                }
                device.resFiles().unloadAll();
                const std::vector<std::string> warnings = device.log.warnings();
                const auto named = std::count_if(warnings.begin(), warnings.end(), [](const std::string& line) {
                    return line.find("key times of their own") != std::string::npos &&
                           line.find("keys.zozi") != std::string::npos;
                });
                EXPECT_EQ(named, warned ? 1 : 0);
            }
        }
    }
}

}  // namespace
