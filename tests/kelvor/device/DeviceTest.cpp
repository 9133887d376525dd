/*
 * Runs whole devices on the null driver and checks how they are put together, pass on events, keep
 * time and come apart. An event goes to the receiver first and then, if not consumed, to one scene
 * manager; it travels at once or, when posted with true as the second argument, waits for run. A
 * factory takes over when it is constructed and gives way when it is destroyed, so it has to exist
 * before the device is made. Logs, receivers, factories and frozen clocks are declared ahead of
 * the devices that use them and so outlive them.
 */
#include "kelvor/collada/animation/CAnimationStreamingManager.h"
#include "kelvor/core/ICursorControl.h"
#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/core/InitSteps.h"
#include "kelvor/device/VAriDoveded.h"
#include "kelvor/device/createDevice.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/os/Printer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "platform/Clock.h"
#include "support/NullDevice.h"

#include <gmock/gmock.h>
#include <atomic>
#include <functional>
#include <numeric>
#include <thread>

namespace kelvor {
namespace {

using testing::ElementsAre;
using video::E_DRIVER_TYPE;

SEvent touch(std::int32_t x, std::int32_t y = 0) {
    // The 4 and the 0.5f are fixed so that a test can check that they arrive unchanged.
    return SEvent(SEvent::SMouseInput{4, x, y, 0.5f, EMEK_MOVED});
}

struct Receiver final : IEventReceiver {
    bool onEvent(const SEvent& event) override {
        // Recorded before the answer is worked out, so events that are turned down count too, and
        // an event posted by the answer comes after the one that caused it.
        events.push_back(event);
        return answer(event);
    }

    std::vector<std::int32_t> xs() const {
        std::vector<std::int32_t> result;
        for (const SEvent& event : events) result.push_back(event.mouse.x);
        return result;
    }

    std::vector<SEvent> events;
    std::function<bool(const SEvent&)> answer = [](const SEvent&) { return false; };
};

/// Consumes the events with an odd x.
struct ListeningScene final : scene::CSceneManager {
    using CSceneManager::CSceneManager;
    bool postEventFromUser(const SEvent& event) override {
        xs.push_back(event.mouse.x);
        return event.mouse.x % 2 != 0;
    }

    std::vector<std::int32_t> xs;
};

struct ListeningSceneFactory final : VAriDoveded {
    boost::intrusive_ptr<scene::CSceneManager> createSceneManager(video::IVideoDriver* driver, io::IFileSystem* files,
                                                                  gui::ICursorControl*,
                                                                  gui::IGUIEnvironment*) override {
        // The cursor control and the GUI environment are not handed on; the scene gets the driver
        // and the file system.
        return makeRef<ListeningScene>(driver, files);
    }
};

TEST(Device, StartsOnTheNullDriverAndLeavesNothingBehind) {
    // Stands outside the block so that it also hears what the device logs while it is destroyed.
    support::RecordedLog log;
    {
        const auto device = createDevice(E_DRIVER_TYPE::Null, {320, 200});
        ASSERT_TRUE(device);
        EXPECT_EQ(device->getVideoDriver()->getDriverType(), E_DRIVER_TYPE::Null);
        EXPECT_EQ(device->getVideoDriver()->getViewport(), core::recti(0, 0, 320, 200));
        EXPECT_TRUE(device->get2DDriver() && device->getSceneManager() && device->getFileSystem());
        EXPECT_EQ(log.lines().front(), "Kelvor Engine version 0.1.0.2");
    }
    // The device is gone by now, and the init made for it must have been matched by an exit.
    EXPECT_EQ(InitializationCount, 0);
    EXPECT_THAT(log.warnings(), ElementsAre());
    EXPECT_THAT(log.errors(), ElementsAre());
}

TEST(Device, IsNotMadeWithoutADriver) {
    const char* desktop = "This driver is not available in OSX. Try OpenGL or Software renderer.";
    const std::pair<std::uint32_t, const char*> cases[] = {
        {7, "Unable to create video driver of unknown type."}, {128, desktop}, {256, desktop}};
    for (const auto& [type, message] : cases) {
        support::RecordedLog log;
        EXPECT_FALSE(createDevice(static_cast<E_DRIVER_TYPE>(type), {320, 200}));
        EXPECT_THAT(log.errors(), ElementsAre(message));
        // A creation that fails halfway has to take back its own init, or the count would stay
        // above 0.
        EXPECT_EQ(InitializationCount, 0);
    }
}

TEST(Device, OnlyWarnsOfAnotherVersion) {
    support::RecordedLog log;
    SCreationParameters parameters;
    parameters.windowSize = {320, 200};
    // The %s has to appear in the warning as it stands, which shows that the version is printed as
    // text and not used as a format.
    parameters.versionString = "9%s";
    EXPECT_TRUE(createDeviceEx(parameters));
    EXPECT_THAT(
        log.warnings(),
        ElementsAre("Warning: The library version of the Kelvor Engine (0.1.0.2) does not match the version the "
                    "application was compiled with (9%s). This may cause problems."));
}

TEST(Device, SendsLogLinesToItsReceiverAndUninstallsTheLoggerThatDiesWithIt) {
    Receiver receiver;
    receiver.answer = [](const SEvent&) { return true; };
    auto logger = makeRef<CLogger>();
    os::Printer::Logger = logger.get();

    auto device = createDevice(E_DRIVER_TYPE::Null, {320, 200}, 16, false, false, false, &receiver);
    // From here on the test owns no part of the logger, and it lives until the device goes. The
    // global must then be null and not point to a dead object.
    logger.reset();
    ASSERT_FALSE(receiver.events.empty());
    // The receiver was passed in at creation, so the lines logged during startup reach it.
    EXPECT_EQ(receiver.events.front().kind, EEK_LOG_TEXT);
    device.reset();
    EXPECT_EQ(os::Printer::Logger, nullptr);
}

TEST(Device, OffersEventsToTheReceiverAndThenToOneScene) {
    const ListeningSceneFactory factory;
    Receiver receiver;
    receiver.answer = [](const SEvent& event) { return event.mouse.x == 0; };
    const support::NullDevice device;
    device->setEventReceiver(&receiver);
    // The cast to a reference throws if the device was made with some other scene manager, that
    // is, if the factory was not asked.
    const auto& mainScene = dynamic_cast<const ListeningScene&>(device.sceneManager());
    const auto otherScene = makeRef<ListeningScene>(&device.driver(), &device.fileSystem());

    // The receiver consumes 0, so no scene sees it. The scene consumes 1 because it is odd, and 2
    // is turned down by both.
    EXPECT_TRUE(device->postEventFromUser(touch(0)));
    EXPECT_TRUE(device->postEventFromUser(touch(1)));
    EXPECT_FALSE(device->postEventFromUser(touch(2)));
    // The chosen scene takes the place of the main one, which does not see the 4.
    device->setInputReceivingSceneManager(otherScene.get());
    EXPECT_FALSE(device->postEventFromUser(touch(4)));

    EXPECT_THAT(receiver.xs(), ElementsAre(0, 1, 2, 4));
    EXPECT_THAT(mainScene.xs, ElementsAre(1, 2));
    EXPECT_THAT(otherScene->xs, ElementsAre(4));
}

TEST(Device, ADestroyedFactoryGivesWayToTheDefault) {
    VAriDoveded* original = &VAriDoveded::getInstance();
    {
        ListeningSceneFactory factory;
        // Construction alone installs the factory; no further call is needed.
        EXPECT_EQ(&VAriDoveded::getInstance(), &factory);
    }
    EXPECT_EQ(&VAriDoveded::getInstance(), original);
}

/// Records, as each manager goes, which of the device's services are still there.
struct ManagerFactory final : VAriDoveded {
    // Shared part of both fake managers. Its destructor asks the device, which is being taken
    // apart at that moment, what it still has, and that answer tells the order of destruction.
    struct Manager {
        Manager(std::vector<std::string>& out, const char* what, const IDevice& of)
            : journal(out), name(what), device(of) {}
        ~Manager() {
            journal.push_back(name + (device.getSceneManager() ? " with scene" : "") +
                              (device.getVideoDriver() ? " with driver" : ""));
        }
        // Refers to the journal of the factory, which therefore has to outlive the device and its
        // managers.
        std::vector<std::string>& journal;
        std::string name;
        const IDevice& device;
    };
    struct AssetFileManager final : IReferenceCounted, Manager {
        using Manager::Manager;
    };

    boost::intrusive_ptr<IReferenceCounted> createAssetFileManager(IDevice& device) override {
        // Kept because createAnimationStreamingManager gets no device. It dereferences this
        // pointer, so the asset manager has to be made first.
        made = &device;
        // A device that already has its timer leaves a different entry, so the test notices if the
        // timer is made too early.
        journal.push_back(device.getTimer() ? "assets after timer" : "assets");
        return makeRef<AssetFileManager>(journal, "assets", device);
    }
    struct AnimationStreamingManager final : collada::CAnimationStreamingManager, Manager {
        using Manager::Manager;
    };

    std::unique_ptr<collada::CAnimationStreamingManager> createAnimationStreamingManager() override {
        journal.push_back("animations");
        return std::make_unique<AnimationStreamingManager>(journal, "animations", *made);
    }

    std::vector<std::string> journal;
    const IDevice* made = nullptr;
};

TEST(Device, MakesItsFileManagersFirstAndLetsThemGoAfterTheScene) {
    ManagerFactory factory;
    {
        const support::NullDevice device;
        EXPECT_EQ(factory.made, device.get());
        EXPECT_THAT(factory.journal, ElementsAre("assets", "animations"));
    }
    // Neither entry says "with scene" and both say "with driver": the scene goes before the
    // managers and the driver after them, and the assets go before the animations.
    EXPECT_THAT(factory.journal, ElementsAre("assets", "animations", "assets with driver", "animations with driver"));
}

TEST(Device, RunDeliversTheQueueAndTicksEvenWhenClosed) {
    // Time moves only through Clock::step, so the times can be compared exactly.
    const platform::FrozenClock clock;
    Receiver receiver;
    const support::NullDevice device;
    // While 1 is being delivered, this puts 3 into the queue that run is working through.
    receiver.answer = [&](const SEvent& event) {
        return event.mouse.x == 1 && device->postEventFromUser(touch(3), true);
    };
    device->setEventReceiver(&receiver);
    const std::uint32_t start = device->getTimer()->getTime();
    EXPECT_TRUE(device->run());

    device->postEventFromUser(touch(1), true);
    device->postEventFromUser(touch(2), true);
    // Queued events are held back until the next run.
    EXPECT_THAT(receiver.xs(), ElementsAre());
    // From now on run returns false, but it must still deliver what is queued and tick the timer.
    device->closeDevice();
    platform::Clock::step(std::chrono::milliseconds(33));
    EXPECT_FALSE(device->run());
    // The 3 was added during delivery. It comes after the 2 that was already waiting, yet still in
    // the same run.
    EXPECT_THAT(receiver.xs(), ElementsAre(1, 2, 3));
    EXPECT_EQ(device->getTimer()->getTime(), start + 33);
}

TEST(Device, EachKeepsAClockOfItsOwnThatItsDriverGuiAndSceneRead) {
    const platform::FrozenClock clock;
    const support::NullDevice first;
    const support::NullDevice second;
    ITimer* mine = first->getTimer();
    ITimer* theirs = second->getTimer();
    ASSERT_NE(mine, theirs);
    for (const support::NullDevice* device : {&first, &second}) {
        EXPECT_EQ((*device)->getVideoDriver()->getTimer(), (*device)->getTimer());
        EXPECT_EQ((*device)->getGUIEnvironment()->getTimer(), (*device)->getTimer());
        EXPECT_EQ((*device)->getSceneManager()->getTimer(), (*device)->getTimer());
    }

    mine->setTime(5000);
    theirs->setTime(100);
    mine->stop();
    platform::Clock::step(std::chrono::milliseconds(40));
    // Read before the two frames that follow, hence the 2 added in the check at the end.
    const std::uint32_t ticks = theirs->getTickCount();
    EXPECT_TRUE(first->run());
    EXPECT_TRUE(second->run());
    // One device's pause, time and pace leave the other's alone; each frame ticks the clock of its device.
    EXPECT_EQ(mine->getTime(), 5000u);
    // 100 plus the step of 40, while the stopped clock stays at 5000.
    EXPECT_EQ(theirs->getTime(), 140u);
    theirs->setSpeed(2);
    platform::Clock::step(std::chrono::milliseconds(10));
    EXPECT_TRUE(first->run());
    EXPECT_TRUE(second->run());
    EXPECT_EQ(mine->getTime(), 5000u);
    EXPECT_FALSE(theirs->isStopped());
    // At double speed the step of 10 counts as 20, from 140 to 160.
    EXPECT_EQ(theirs->getTime(), 160u);
    EXPECT_EQ(mine->getSpeed(), 1.0f);
    EXPECT_EQ(theirs->getTickCount(), ticks + 2);
    mine->start();
}

TEST(Device, MakesTouchesRelativeToTheScreenArea) {
    Receiver receiver;
    const support::NullDevice device;
    device->setEventReceiver(&receiver);
    // The left and top edges are taken off each touch: 100 - 20 = 80 and 50 - 10 = 40.
    device.driver().setFramebufferScreen({20, 10, 620, 470});

    device->postMouseEventFromUser(touch(100, 50));
    // The same touch by way of the queue. The offset must be taken off once here as well; twice
    // would give 60 and 30.
    device->postMouseEventFromUser(touch(100, 50), true);
    device->run();
    ASSERT_EQ(receiver.events.size(), 2u);
    for (const SEvent& event : receiver.events)
        EXPECT_THAT(event.mouse, testing::FieldsAre(4, 80, 40, 0.5f, EMEK_MOVED));
}

TEST(Device, LosesNoTouchPostedFromAnotherThread) {
    // The numbers 0 to 19999 in order, so a touch that is lost, doubled or out of place shows in
    // the comparison.
    std::vector<std::int32_t> sent(20000);
    std::iota(sent.begin(), sent.end(), 0);
    Receiver receiver;
    const support::NullDevice device;
    // Set before the thread starts, so the receiver does not change while touches arrive.
    device->setEventReceiver(&receiver);

    std::atomic<bool> done = false;
    std::thread uiThread([&] {
        // Queued, so this thread only fills the queue. The receiver is called from run on the main
        // thread, and its vector needs no lock.
        for (const std::int32_t x : sent) device->postMouseEventFromUser(touch(x), true);
        done = true;
    });
    while (!done) device->run();
    // Touches can arrive after the last run of the loop has emptied the queue. Once the thread has
    // ended no more can follow, and one further run fetches the rest.
    uiThread.join();
    device->run();
    EXPECT_EQ(receiver.xs(), sent);
}

TEST(Device, CursorIsRelativeToTheWindowOrToAnEvenReferenceRect) {
    const support::NullDevice device({200, 100});
    gui::ICursorControl& cursor = *device->getCursorControl();
    // The position is kept in whole pixels: 0.259 * 100 is cut to 25, so 0.25 and not 0.259 is
    // read back.
    cursor.setPosition(0.5f, 0.259f);
    EXPECT_EQ(cursor.getPosition(), core::position2di(100, 25));
    EXPECT_EQ(cursor.getRelativePosition(), core::position2df(0.5f, 0.25f));

    // The area is 5 wide and 4 high. The odd width counts as 6, so x = 3 reads as 3 / 6 = 0.5, and
    // y = 1 as 1 / 4 = 0.25.
    const core::recti area(10, 10, 15, 14);
    cursor.setReferenceRect(&area);
    cursor.setPosition(3, 1);
    EXPECT_EQ(cursor.getRelativePosition(), core::position2df(0.5f, 0.25f));
    cursor.setReferenceRect(nullptr);
    // Without the area, the same position (3, 1) is measured against the window: 3 / 200 and 1 /
    // 100.
    EXPECT_EQ(cursor.getRelativePosition(), core::position2df(0.015f, 0.01f));
}

}  // namespace
}  // namespace kelvor
