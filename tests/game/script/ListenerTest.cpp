/*
 * Checks how events given to the listener wake parked scripts. A script parks itself through a
 * wait row, which enters it in the listener; an event is then raised from C++, and two frames are
 * stepped. The first frame matches the event and makes the script runnable, the second resumes it,
 * so a trace read after only one frame would still be empty.
 */
#include "ScriptFixture.h"

#include <gmock/gmock.h>

namespace scripttest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Listener : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        createHost({LuaGlue::WaitRows()});
    }
};

TEST_F(Listener, EachMenuEventWakesOnlyTheScriptThatWaitsForIt) {
    start("VQ.WaitUIEvent(1) VQ.Trace('one')");
    start("VQ.WaitUIEvent(2) VQ.Trace('two')");
    listener().OnUIEvent(1);
    frame();
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("one"));
    EXPECT_TRUE(listener().IsWatched(SE_UI_EVENT, 0));  // the other still waits on the kind
    listener().OnUIEvent(2);
    frame();
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("two"));
    EXPECT_FALSE(listener().IsWatched(SE_UI_EVENT, 0));
}

TEST_F(Listener, OneAnimationEventWakesEveryoneWaitingAndASecondCopyNobody) {
    const ScriptHandle first = start("VQ.WaitTalkEnd() VQ.Trace('first') VQ.WaitTalkEnd() VQ.Trace('first again')");
    const ScriptHandle second = start("VQ.WaitTalkEnd() VQ.Trace('second')");
    for (ScriptHandle handle : {first, second}) {
        // Each script parked itself on a talk's end; that entry is swapped for one on the
        // animation event, so nothing else can wake it here.
        listener().RemoveListener(host().find(handle));
        listener().AddListener_OnAniCallback(host().find(handle), 42, "hit");
    }
    listener().OnEvent({SE_ANI_EVENT, 42, "hit", 0});
    // The copy arrives before any step, yet finds no one left to wake: otherwise "first again"
    // would appear in the trace.
    listener().OnEvent({SE_ANI_EVENT, 42, "hit", 0});
    listener().OnEvent({SE_ANI_EVENT, 42, "miss", 0});
    ::testing::internal::CaptureStdout();
    frame();
    EXPECT_THAT(::testing::internal::GetCapturedStdout(),
                ::testing::HasSubstr("CObjectEventListener:: Remove script object from Listener's array"));
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("first", "second"));
    EXPECT_THAT(listener().listeners().size(), 1u);  // the first waits for a talk again
}

TEST_F(Listener, EventsThatNobodyAwaitsAreLostAndDroppingNothingSaysNothing) {
    listener().OnUIEvent(3);  // before anyone waits
    // The script waits before the next frame, so an event still queued would wake it. The empty
    // trace shows that event 3 was dropped on arrival.
    start("VQ.WaitUIEvent(3) VQ.Trace('three')");
    frame();
    frame();
    EXPECT_THAT(takeTrace(), IsEmpty());
    // A timed wait makes no entry in the listener, so removing this script prints nothing and the
    // one entry left is that of the script waiting for event 3.
    const ScriptHandle idle = start("VQ.WaitTime(100000)");
    ::testing::internal::CaptureStdout();
    listener().RemoveListener(host().find(idle));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(listener().listeners().size(), 1u);
    listener().OnUIEvent(3);
    frame();
    frame();
    EXPECT_THAT(takeTrace(), ElementsAre("three"));
}

}  // namespace
}  // namespace scripttest
