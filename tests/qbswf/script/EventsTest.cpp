// Broadcasters and interval timers: who hears what, and when.

#include "ScriptFixture.h"
#include "qbswf/timeline/root.h"

namespace qbswf {
namespace {

using Events = ScriptFixture;

TEST_F(Events, BroadcastsSentDuringADeliveryWaitForItsEnd) {
    // The handler of first sends two more messages while the message with '1' is still going
    // round, and first is added a second time at the end.
    run("src = {}; AsBroadcaster.initialize(src);"
        "first = {onPing: function(n) { trace('first ping ' + n); if (n == '1') { src.broadcastMessage('onPing', '2');"
        " src.broadcastMessage('onPong', 'a', 'b'); } }, onPong: function(a, b) { trace('first pong ' + a + b); }};"
        "second = {onPing: function(n) { trace('second ping ' + n); }};"
        "src.addListener(first); src.addListener(second); src.addListener(first);");
    // Deliveries run script functions on this stack, so one left unbalanced would show as a
    // changed size.
    const int depth = env().stack.size();
    // second hears '1' before anyone hears '2', because the nested sends queue up in the order
    // they were made. second has no onPong, so the last message passes it silently.
    EXPECT_EQ(run("src.broadcastMessage('onPing', '1');"),
              "first ping 1 second ping 1 first ping 2 second ping 2 first pong ab");
    EXPECT_EQ(env().stack.size(), depth);
    // The rows share their state and run in order: the repeated add left two listeners with first
    // still in front, and once first is removed only second hears '3'.
    expectScripts({
        {"trace(src._listeners.length + ' ' + (src._listeners[0] == first) + ' ' + src._listeners[9]);", "2 true null"},
        {"src.removeListener(first); src.broadcastMessage('onPing', '3');", "second ping 3"},
        {"second[''] = function() { trace('nameless'); }; src.broadcastMessage(5);", "nameless"},
        {"n = []; for (k in src) n.push(k); n.sort(); trace(n);",
         "_listeners,addListener,broadcastMessage,removeListener"},
        {"o = {addListener: src.addListener}; o.addListener(first); AsBroadcaster.initialize(); trace(o._listeners);",
         "undefined"},
    });
}

TEST_F(Events, TimersFireOnTheRootsTimeWithTheirArguments) {
    run("calls = 0; function tick(a, b) { calls++; trace('tick ' + a + b); }"
        "timer = setInterval(tick, 100, 'x', 'y');");
    std::string fired;
    // Each step is a thirtieth of a second, about 33 ms, so the 100 ms interval is reached on the
    // third and sixth steps.
    for (int i = 0; i < 6; ++i) {
        root->advance(1.0f / 30);
        fired += takeOutput().empty() ? '.' : '!';
    }
    EXPECT_EQ(fired, "..!..!");
    // 250 ms covers two whole intervals, yet the timer calls tick once per advance and does not
    // make up the missed call.
    root->advance(0.25f);
    EXPECT_EQ(takeOutput(), "tick xy");
    root->advance(0.25f);
    EXPECT_EQ(takeOutput(), "tick xy");

    // Clearing something that is no timer must do no harm. The full second that follows would be
    // long enough for a surviving timer to fire.
    run("clearInterval(timer); clearInterval(5); clearInterval({});");
    root->advance(1);
    EXPECT_EQ(takeOutput(), "");

    run("timer = null; o = {name: 'o', beat: function() { trace('beat of ' + this.name); }};"
        "setInterval(o, 'beat', 10);");
    collect();  // nothing but the root's listeners holds the timer now
    takeOutput();
    root->advance(0.02f);
    EXPECT_EQ(takeOutput(), "beat of o");
    // No timer is made, and null comes back, when the named member is missing, when it is not a
    // function, or when no interval is given.
    expectValues({{"setInterval(o, 'none', 10)", "null"},
                  {"setInterval(o, 'name', 10)", "null"},
                  {"setInterval(tick)", "null"}});
}

TEST_F(Events, LoadersReportEachLoadInItsOrder) {
    play({swf::defineSprite(1, {swf::showFrame()}), swf::place({.id = 1, .name = "c"}), swf::showFrame()});
    files["menus/other.swf"] = swf::write({.tags = {script("trace('loaded as ' + _name);"), swf::showFrame()}});
    // Relative names resolve against this directory, so 'other.swf' finds the entry stored as
    // menus/other.swf.
    player->set_workdir("menus/");
    run("loader = new MovieClipLoader(); heard = {};"
        "heard.onLoadStart = function(a) { trace('start ' + a); };"
        "heard.onLoadError = function(a, why) { trace('error ' + a + ' ' + why); };"
        "heard.onLoadInit = function(clip) { trace('init ' + clip); };"
        "heard.onLoadProgress = function(clip, done, all) { trace('progress ' + clip + ' ' + (done == all)); };"
        "heard.onLoadComplete = function(clip, done, all) { trace('complete ' + clip + ' ' + (done > 0)); };");
    // Without a target the load is refused. With one, onLoadStart runs inside loadClip, so its
    // trace precedes the returned true.
    expectScripts({
        {"trace(loader.loadClip('other.swf'));", "false"},
        {"trace(loader.addListener(heard) + ' ' + loader.addListener());", "true false"},
        {"trace(loader.loadClip('other.swf', c));", "start undefined true"},
    });
    runFrames();
    // The remaining events wait for the frames to run. Init comes ahead of progress and complete,
    // and the loaded movie's own script runs after them all.
    EXPECT_EQ(takeOutput(), "init null progress null true complete null true loaded as c");
    player->get_root()->advance(0.1f);  // the loader, having no loads left, leaves the root's listeners
    takeOutput();
    // A target name that matches no clip is still accepted and reported as started, but no later
    // event follows.
    EXPECT_EQ(run("trace(loader.loadClip('other.swf', 'nowhere'));"), "start undefined true");
    runFrames();
    EXPECT_EQ(takeOutput(), "");

    // A missing file fails within the call, with an error and no start. Although heard is added
    // again, it hears the error once.
    expectScripts({
        {"loader.addListener(heard); trace(loader.loadClip('missing.swf', c));", "error undefined URLNotFound false"},
        {"trace(loader.getProgress(c).bytesTotal > 0);", "true"},
        {"createTextField('t', 5, 0, 0, 1, 1); trace(loader.getProgress(t) + ' ' + loader.getProgress(3));",
         "null null"},
        {"trace(loader.removeListener(heard) + ' ' + loader.unloadClip() + ' ' + loader.unloadClip(c));",
         "true false true"},
    });
    EXPECT_EQ(takeErrors(), "failed to open 'menus/missing.swf'; can't create movie.\n");
}

}  // namespace
}  // namespace qbswf
