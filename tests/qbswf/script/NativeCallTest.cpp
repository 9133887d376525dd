/*
 * Drives the script player from C++ and checks what passes between the two: call arguments and
 * returned texts, variable paths, property numbers and URL helpers. Most tests first run a script
 * that defines functions or objects on the root clip, and then reach them through that clip's
 * environment, so the order of steps within a test matters. Errors that a test provokes have to be
 * taken with takeErrors before it ends, because the fixture's destructor expects none to be left.
 */
#include "ScriptFixture.h"
#include "qbswf/script/call_method.h"
#include "qbswf/script/load_file.h"
#include "qbswf/script/standard_members.h"

namespace qbswf {
namespace {

using NativeCalls = ScriptFixture;

TEST_F(NativeCalls, PassArgumentsAndReturnOnlyStrings) {
    run("function join(a, b, c, d) { return a + '|' + b + '|' + c + '|' + d; } function number() { return 1; }");
    // These fill a and b of join; c and d get no argument and print as undefined.
    const as_value arguments[] = {"x", 2};
    EXPECT_STREQ(call_method(&env(), clip(), "join", arguments, 2).c_str(), "x|2|undefined|undefined");
    // The function returns the number 1, yet the text is empty, because only a string result comes
    // through. A missing function gives the same empty text, so a caller can't tell the two apart.
    EXPECT_STREQ(call_method(&env(), clip(), "number", nullptr, 0).c_str(), "");
    EXPECT_STREQ(call_method(&env(), clip(), "missing", arguments, 2).c_str(), "");
    // The comma, the space and the tab only part the arguments, and the wide string arrives as
    // UTF-8.
    EXPECT_STREQ(clip()->call_method("join", "%d, %f %s\t%ls", 3, 0.5, "s", L"\u00e9").c_str(), "3|0.5|s|é");
    EXPECT_EQ(env().stack.size(), 0);

    // The refused parts make no argument and use none up: 7 is still there for the %d at the end,
    // and becomes a.
    EXPECT_STREQ(clip()->call_method("join", "%x?%lq%d", 7).c_str(), "7|undefined|undefined|undefined");
    EXPECT_EQ(takeErrors(),
              "call_method_parsed('join','%x?%lq%d') -- invalid fmt '%x'\n"
              "call_method_parsed('join','%x?%lq%d') -- invalid char '?'\n"
              "call_method_parsed('join','%x?%lq%d') -- invalid fmt '%lq'\n");
}

/// What a call gives stays the caller's while the next call runs: each function keeps its own text, and a value's text
/// is its own copy.
TEST_F(NativeCalls, GiveTextsThatTheNextCallLeavesAsTheyWere) {
    run("function f() {} function g() {} var o = {};");
    as_object* first = env().get_variable("f").to_object();
    as_object* second = env().get_variable("g").to_object();
    ASSERT_TRUE(first && second);
    const char* firstText = first->to_string();
    const std::string firstCopy = firstText;
    const char* secondText = second->to_string();
    // The pointer is read again after the second call; a buffer shared by both functions would now
    // hold the second one's text.
    EXPECT_EQ(firstText, firstCopy);
    EXPECT_NE(std::string(firstText), std::string(secondText));
    EXPECT_TRUE(std::string_view(secondText).starts_with("<function 0x"));

    const qb_string object = env().get_variable("o").to_xstring();
    const qb_string function = env().get_variable("f").to_xstring();
    EXPECT_NE(object, function);
    EXPECT_TRUE(object.view().starts_with("0x"));
    EXPECT_EQ(as_value("plain").to_xstring(), "plain");
}

TEST_F(NativeCalls, MayReenterThePlayerFromACommand) {
    // Runs while f is still active: the native call recurses 200 deep, then a collection starts.
    // The object is held only by f's local `held`, and 'a' is waiting for its sum, so "ab" appears
    // only if both outlast this.
    onCommand = [this](const std::string&) {
        const as_value argument = 200;
        clip()->call_method("deep", &argument, 1);
        collect();
    };
    EXPECT_EQ(run("function deep(n) { return n == 0 ? 0 : n + deep(n - 1); }"
                  "function f(o) { var held = [o]; fscommand('reenter'); return held[0].v; }"
                  "trace('a' + f({v: 'b'}));"),
              "ab");
}

using Variables = ScriptFixture;

TEST_F(Variables, FollowPathsToClipsAndGlobals) {
    run("createEmptyMovieClip('a', 1).createEmptyMovieClip('b', 1); createEmptyMovieClip('x', 2).y = 'beside';"
        "plain = {}; _global.pack = {v: 'global'};");
    // Written with slashes and a colon, read back below with dots: both forms name the same
    // variable of clip b.
    env().set_variable("/a/b/:c", "slashes");
    env().set_variable("a.d", "dots");
    // `plain` is an object and not a clip, so a path through it stores nothing, and logs nothing
    // either.
    env().set_variable("plain.e", "dropped");
    expectValues({{"a.b.c", "slashes"}, {"a.d", "dots"}, {"plain.e", "undefined"}, {"_level0 == this", "true"}});
    EXPECT_STREQ(variable("pack:v").to_string(), "global");
    // The path starts at clip a, goes up to the root clip and down to its other child x.
    EXPECT_STREQ(variable("a").to_object()->get_environment()->get_variable("../x:y").to_string(), "beside");
}

TEST_F(Variables, BelongToTheirCallButAreSeenFromAbove) {
    as_environment scope(nullptr);
    scope.set_variable("n", 1);
    {
        const as_environment::call_frame call(scope, 0);
        // No local n exists yet, so this writes through to the outer n, which is still 2 after the
        // call. Declaring n then hides the outer one behind an undefined local, and the 3 goes
        // away with the frame.
        scope.set_variable("n", 2);
        scope.declare_local("n");
        EXPECT_TRUE(scope.get_variable("n").is_undefined());
        scope.set_local("n", 3);
    }
    EXPECT_EQ(scope.get_variable("n").to_number(), 2);
    EXPECT_TRUE(scope.get_variable("_global").is_null());
}

TEST_F(Variables, StandardMembersAndNumberedPropertiesDifferFromTheMouseOn) {
    // The look-ups below must work although the map has just been cleared.
    clear_standard_property_map();
    EXPECT_EQ(get_standard_member("_XMOUSE"), 19);
    EXPECT_EQ(get_standard_member("concatenatedColorTransform"), 45);
    EXPECT_EQ(get_standard_member("x"), -1);

    // The two numberings must not be mixed: 19 is the member number of _xmouse, but property 19 is
    // undefined, while property 21 gives the mouse's y, 34.
    root->notify_mouse_state(12, 34, 0);
    EXPECT_TRUE(get_property(clip(), 19).is_undefined());
    EXPECT_EQ(get_property(clip(), 21).to_number(), 34);
    get_property(clip(), 22);
    set_property(clip(), -1, 0);
    EXPECT_EQ(takeErrors(),
              "error: invalid property query, property number 22\nerror: invalid set_property, property number -1\n");
}

// A name is joined to the directory unless it begins with a slash or holds a colon. An extension
// counts in either case, but needs a name before it. The two dots in "a..b.c" are passed over
// together, so the first separator found is the one before c.
TEST(Urls, AreCompletedAndClassified) {
    EXPECT_STREQ(get_full_url("menus/", "a.swf").c_str(), "menus/a.swf");
    EXPECT_STREQ(get_full_url("menus/", "/a.swf").c_str(), "/a.swf");
    EXPECT_STREQ(get_full_url("menus/", "c:a.swf").c_str(), "c:a.swf");
    EXPECT_EQ(get_file_type("x.SWF"), file_type::swf);
    EXPECT_EQ(get_file_type(".swf"), file_type::other);
    EXPECT_STREQ(next_slash_or_dot("a..b.c"), ".c");
}

}  // namespace
}  // namespace qbswf
