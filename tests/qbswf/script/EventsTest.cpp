// Broadcasters and interval timers: who hears what, and when.

#include "ScriptFixture.h"
#include "qbswf/timeline/root.h"

namespace qbswf {
namespace {

using Events = ScriptFixture;

TEST_F(Events, BroadcastsSentDuringADeliveryWaitForItsEnd) {
    run("src = {}; AsBroadcaster.initialize(src);"
        "first = {onPing: function(n) { trace('first ping ' + n); if (n == '1') { src.broadcastMessage('onPing', '2');"
        " src.broadcastMessage('onPong', 'a', 'b'); } }, onPong: function(a, b) { trace('first pong ' + a + b); }};"
        "second = {onPing: function(n) { trace('second ping ' + n); }};"
        "src.addListener(first); src.addListener(second); src.addListener(first);");
    const int depth = env().stack.size();
    EXPECT_EQ(run("src.broadcastMessage('onPing', '1');"),
              "first ping 1 second ping 1 first ping 2 second ping 2 first pong ab");
    EXPECT_EQ(env().stack.size(), depth);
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
    for (int i = 0; i < 6; ++i) {
        root->advance(1.0f / 30);
        fired += takeOutput().empty() ? '.' : '!';
    }
    EXPECT_EQ(fired, "..!..!");
    root->advance(0.25f);
    EXPECT_EQ(takeOutput(), "tick xy");
    root->advance(0.25f);
    EXPECT_EQ(takeOutput(), "tick xy");

    run("clearInterval(timer); clearInterval(5); clearInterval({});");
    root->advance(1);
    EXPECT_EQ(takeOutput(), "");

    run("timer = null; o = {name: 'o', beat: function() { trace('beat of ' + this.name); }};"
        "setInterval(o, 'beat', 10);");
    collect();  // nothing but the root's listeners holds the timer now
    takeOutput();
    root->advance(0.02f);
    EXPECT_EQ(takeOutput(), "beat of o");
    expectValues({{"setInterval(o, 'none', 10)", "null"},
                  {"setInterval(o, 'name', 10)", "null"},
                  {"setInterval(tick)", "null"}});
}

}  // namespace
}  // namespace qbswf
