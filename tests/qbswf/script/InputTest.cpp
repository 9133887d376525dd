// Key, Selection and Date.

#include "ScriptFixture.h"
#include "qbswf/base/qb_timer.h"
#include "qbswf/text/edit_text.h"
#include "qbswf/timeline/player.h"

namespace qbswf {
namespace {

using Input = ScriptFixture;

// The steps share one movie and one listener, so each expectation rests on the key events before
// it. The object is added twice but told once: a single press of 65 gives one "down 65".
TEST_F(Input, KeysAreKeptAndToldToListeners) {
    run("l = {onKeyDown: function() { trace('down ' + Key.getCode()); }, onKeyUp: function() { trace('up'); }};"
        "Key.addListener(l); Key.addListener(l);");
    expectValues({{"typeof Key.getAscii()", "undefined"}, {"Key.getCode()", "0"}});
    player->notify_key_object(static_cast<key::code>(65), true);
    EXPECT_EQ(takeOutput(), "down 65");
    expectValues({{"Key.isDown(65)", "true"}, {"Key.isDown('x')", "false"}, {"Key.isDown(-1)", "false"}});
    player->notify_key_object(static_cast<key::code>(65), false);
    EXPECT_EQ(takeOutput(), "up");
    // A release clears isDown but not the last key, which getCode and getAscii still report.
    expectValues({{"Key.getCode() + ' ' + Key.isDown(65) + ' ' + Key.getAscii()", "65 false A"},
                  {"Key.isToggled(20)", "false"}});

    // Key code 222 is taken and 223 is not: it reaches no listener, and the press of 222 after it
    // is the one that getCode reports.
    player->notify_key_object(static_cast<key::code>(223), true);
    EXPECT_EQ(takeOutput(), "");
    player->notify_key_object(static_cast<key::code>(222), true);
    takeOutput();
    expectValues({{"Key.getCode() + ' ' + Key.isDown(222)", "222 true"}});

    // One removal is enough for an object that was added twice.
    run("Key.removeListener(l);");
    player->notify_key_object(static_cast<key::code>(222), false);
    EXPECT_EQ(takeOutput(), "");
    expectScripts({{"n = []; for (k in Key) n.push(k); trace(n.length + ' ' + Key.PGDN + ' ' + Key.PGUP);", "18 33 34"},
                   {"o = {f: Key.isDown}; trace(o.f(65));", "undefined"}});
    expectErrors({{"Key.isDown();", "key_is_down needs one argument (the key code)\n"},
                  {"Key.addListener();", "key_add_listener needs one argument (the listener object)\n"},
                  {"Key.addListener(3);", "key_add_listener passed a NULL object; ignored\n"},
                  {"Key.removeListener();", "key_remove_listener needs one argument (the listener object)\n"}});
}

// The handler runs inside setFocus, so "focused" is traced before the call returns true. An
// unknown name, or no argument, gives false.
TEST_F(Input, SelectionHandsATextFieldTheFocus) {
    run("createTextField('t', 1, 0, 0, 100, 20); t.type = 'input'; t.onSetFocus = function() { trace('focused'); };");
    expectScripts({{"trace(Selection.setFocus('nowhere'));", "false"},
                   {"trace(Selection.setFocus('t'));", "focused true"},
                   {"trace(Selection.setFocus());", "false"}});
}

TEST_F(Input, DatesReadTheCalendarPastTheYear2038) {
    // Noon in the middle of a month, so that every time zone sees the same year and month.
    const std::pair<std::int64_t, const char*> moments[] = {{2'223'374'400, "2040 5"}, {4'296'888'000, "2106 2"}};
    // The first moment lies past the 2,147,483,647 seconds of a signed 32-bit count, the second
    // past the 4,294,967,295 of an unsigned one. Months count from 0, so 5 is June and 2 is March.
    for (const auto& [seconds, expected] : moments) {
        platform::Clock::freeze(std::chrono::seconds(seconds));
        EXPECT_EQ(run("d = new Date(); trace(d.getFullYear() + ' ' + d.getMonth());"), expected);
        EXPECT_EQ(run("trace(d.getTime() / 1000);"), std::to_string(seconds));
    }
}

TEST_F(Input, DatesHoldTheMomentTheyWereMade) {
    // Dates hold whole seconds, so the clock read before and after the script bounds the moment
    // that either may hold.
    const std::uint64_t before = qb_timer::get_systime();
    run("d = new Date(); e = new Date();");
    const std::uint64_t after = qb_timer::get_systime();
    expectValues({{"d.getMilliseconds()", "0"},
                  {"d.getTime() % 1000", "0"},
                  {"d.getYear() == d.getFullYear() - 1900", "true"},
                  {"d.getMonth() >= 0 && d.getMonth() < 12 && d.getDate() >= 1 && d.getDay() < 7", "true"},
                  {"typeof d.getHours() + typeof d.getMinutes() + typeof d.getSeconds()", "numbernumbernumber"}});
    const std::string seconds = run("trace(Math.floor(d.getTime() / 1000));");
    EXPECT_GE(std::stoull(seconds), before);
    EXPECT_LE(std::stoull(seconds), after);
    // The two dates must be equal only if the second did not turn while the script ran.
    if (before == after) {
        EXPECT_EQ(run("trace(d.getTime() == e.getTime());"), "true");
    }
    // The extra arguments are logged and the object is still made, with a time no earlier than
    // d's. Called on a plain object, getTime gives undefined.
    expectErrors({{"f = new Date(2012, 1);", "Additional parameters are not supported yet\n"}});
    expectValues({{"f.getTime() >= d.getTime()", "true"}, {"typeof {f: d.getTime}.f()", "undefined"}});
}

}  // namespace
}  // namespace qbswf
