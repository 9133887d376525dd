/*
 * Checks the script objects: properties and watches, prototypes and constructors, target paths,
 * event handlers, native functions, and how the collector treats cycles, long chains and objects
 * that a running call holds. The tests build their objects in script and then take pointers to
 * them in C++. A weak_ptr tells whether an object is gone, while a smart_ptr keeps one alive so
 * that its links can be looked at after a collection.
 */
#include "ScriptFixture.h"
#include "qbswf/script/as_function.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/script/event_id.h"

#include <pthread.h>

#include <functional>

namespace qbswf {
namespace {

using Objects = ScriptFixture;

/// Runs `work` on a thread with a phone's small stack, where a walk that recurses once per object ends the process.
void onSmallStack(const std::function<void()>& work) {
    // 1 << 20 is 1,048,576 bytes, one mebibyte.
    constexpr std::size_t STACK_BYTES = 1 << 20;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, STACK_BYTES);
    pthread_t thread;
    // A thread's start routine is a plain function pointer, so this lambda can capture nothing and
    // gets `work` through the data pointer.
    const auto start = [](void* data) -> void* {
        (*static_cast<const std::function<void()>*>(data))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, start, const_cast<std::function<void()>*>(&work)), 0);
    // `work` and the locals that it captures by reference belong to the callers, so this must not
    // return before the thread has ended.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST_F(Objects, HavePropertiesWatchesAndFlags) {
    // In the first case, o.p = 4 stores v = 4 and reads as 8; 1 + 8 = 9 is stored next and reads
    // as 18, and the loop lists v but not p. A watch is called with the name, the old value, the
    // new value and its extra argument; the 9 that it returns is not used. The next watch removes
    // itself and adds 40 members during the assignment, and the 2 must still reach x.
    expectScripts({
        {"o = {}; o.addProperty('p', function() { return this.v * 2; }, function(x) { this.v = x; });"
         "o.p = 4; o.p = 1 + o.p; trace(o.p); for (k in o) trace(k);",
         "18 v"},
        {"o = {}; o.addProperty('p', null, null); o.p = 1; trace(o.p); trace(o.addProperty('q', null));",
         "undefined false"},
        {"o = {x: 1}; o.watch('x', function(n, a, b, u) { trace(n + a + b + u); return 9; }, '!');"
         "o.x = 2; trace(o.x); trace(o.unwatch('x')); o.x = 3; trace(o.unwatch('x'));",
         "x12! 2 true false"},
        {"o = {x: 1}; o.watch('x', function() { this.unwatch('x'); for (i = 0; i < 40; i++) this['m' + i] = i; });"
         "o.x = 2; trace(o.x);",
         "2"},
        {"o = {watch: 1, x: 2}; trace(typeof o.watch); trace(o.hasOwnProperty('X')); trace(o.hasOwnProperty('y'));",
         "function true false"},
        {"o = {a: 1, b: 2}; ASSetPropFlags(o, {n: 'a'}, 4); o.a = 5; o.b = 6; trace(o.a + ',' + o.b);", "1,6"},
        {"o = {a: 1}; ASSetPropFlags(o, null, 0); for (k in o) trace('hidden');"
         "ASSetPropFlags(o, null, 0, 1); for (k in o) trace(k);",
         "a"},
        {"o = {__resolve: function(name) { return name + '?'; }, a: 1}; trace(o.a); trace(o.b);", "1 b?"},
    });
}

TEST_F(Objects, AreBuiltByConstructorsAndKnowTheirClasses) {
    // The prototype carries n = 0 from new Base(0). Only if super(7) sets n on the new object
    // itself does who() give "base7" and not "base0".
    run("function Base(n) { this.n = n; } Base.prototype.who = function() { return 'base' + this.n; };"
        "function Derived() { super(7); this.d = 1; } Derived.prototype = new Base(0);"
        "d = new Derived(); pack = {Base: Base};");
    // Plain values count as instances too: 1 is an Object but not a Boolean. A right side that is
    // no class gives false, and who called without an object gives undefined, not "baseundefined".
    expectValues({{"d.who()", "base7"},
                  {"d instanceof Derived", "true"},
                  {"d instanceof Base", "true"},
                  {"new Base(1) instanceof Derived", "false"},
                  {"new pack.Base(3).who()", "base3"},
                  {"{} instanceof Object", "true"},
                  {"[] instanceof Array", "true"},
                  {"'a' instanceof String", "true"},
                  {"1 instanceof Object", "true"},
                  {"1 instanceof Boolean", "false"},
                  {"d instanceof 3", "false"},
                  {"d.who.call({n: 2})", "base2"},
                  {"d.who.call()", "undefined"}});
    // A prototype set to a number reads back as null, and a new object then inherits nothing.
    EXPECT_EQ(run("Base.prototype = 5; trace(Base.prototype); trace(new Base(1).who);"), "null undefined");
}

TEST_F(Objects, KeepTheirOwnValuesWhenTheyBecomeInstances) {
    run("function C() {} C.prototype.a = 1; C.prototype.b = 2;"
        "C.prototype.addProperty('p', function() { return this.stored; }, function(v) { this.stored = v + '!'; });"
        "o = {a: 10, p: 'old'};");
    // The object has members before it gets its prototype. Its own a hides the inherited one,
    // while its p meets an inherited property: 'old' goes through the setter, which stores "old!",
    // and the getter returns that.
    variable("o").to_object()->create_proto(variable("C"));
    expectValues({{"o.a", "10"}, {"o.b", "2"}, {"o.p", "old!"}});
}

TEST_F(Objects, EndALookupAlongAPrototypeCycle) {
    run("a = {}; b = {x: 1};");
    as_object* a = variable("a").to_object();
    as_object* b = variable("b").to_object();
    // a and b are now each other's prototype. A look-up that finds nothing has to notice that it
    // has come round, or it would never end; the instanceof walk has the same need.
    a->set_proto(b);
    b->set_proto(a);
    expectValues({{"a.x", "1"}, {"a.missing", "undefined"}, {"a instanceof Array", "false"}});
}

TEST_F(Objects, ResolveTargetPaths) {
    run("a = {b: {c: {}}, n: 1}; this['x..y'] = a;");
    as_object* a = variable("a").to_object();
    as_object* c = variable("a.b.c").to_object();
    ASSERT_TRUE(c);
    EXPECT_EQ(a->find_target(""), a);
    EXPECT_EQ(a->find_target("b.c"), c);
    // A leading slash starts at the root clip whatever object is asked, and slashes and dots may
    // be mixed in one path.
    EXPECT_EQ(c->find_target("/a/b.c"), c);
    // The member's name itself holds two dots, which must not be taken for separators.
    EXPECT_EQ(clip()->find_target("x..y"), a);
    // n holds a number, which has no members to step into. A target given as a number is no path
    // either.
    EXPECT_EQ(a->find_target("n.c"), nullptr);
    EXPECT_EQ(a->find_target(as_value(1)), nullptr);
}

TEST_F(Objects, PassAnEventsArgumentsToItsHandler) {
    run("o = {onRoll_Over: function(a, b) { trace(a + b + this.n); }, n: '!'};");
    array<as_value> arguments;
    arguments.push_back("first");
    arguments.push_back("second");
    // The handler must be found even after this call.
    clear_standard_fnames();
    EXPECT_TRUE(variable("o").to_object()->on_event({event_id::ROLL_OVER, &arguments}));
    // The object has no member for this event, and the false result tells the caller that nothing
    // ran.
    EXPECT_FALSE(variable("o").to_object()->on_event(event_id::PRESS));
    EXPECT_EQ(takeOutput(), "firstsecond!");
}

TEST_F(Objects, DumpTheirMembersAndPrototype) {
    run("o = {s: 'text'}; p = {f: function() {}};");
    variable("o").to_object()->set_proto(variable("p").to_object());
    // The dump is written to standard output and not to the log, so takeOutput would not see it.
    // The prototype follows two spaces further in, and the addresses differ from run to run, hence
    // the pattern.
    testing::internal::CaptureStdout();
    variable("o").to_object()->dump();
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                testing::MatchesRegex("  \\*\\*\\* object 0x.*\n  s: text\n    \\*\\*\\* object 0x.*\n"
                                      "    f: <as_s_function 0x.*>\n"));
}

TEST_F(Objects, SeeTheGamesNativesButCannotLeaveMembersInThem) {
    register_as_native_function("twice",
                                [](const fn_call& call) { call.result->set_double(2 * call.arg(0).to_number()); });
    // With the map set up after the registration, the native is found both as a global function
    // and as a method of a plain object.
    standard_method_map_init();
    // The assignment to twice.x is dropped without an error, so the read after it gives undefined.
    EXPECT_EQ(run("trace(twice(4)); trace({}.twice(1)); twice.x = {}; trace(twice.x);"), "8 2 undefined");
    // Like every function, a shared native has a prototype object; that takes no members either.
    EXPECT_EQ(run("p = [].push.prototype; trace(typeof p); p.x = {}; trace(p.x); twice.prototype.y = 1;"
                  "trace(twice.prototype.y);"),
              "object undefined undefined");
}

// The look-up of built-in methods passes over names by their hashes, which a native registered later must join.
TEST_F(Objects, FindANativeRegisteredAfterItsNameWasLookedUp) {
    // This look-up misses thrice and finds addProperty, so the look-up is already in use when
    // thrice is registered. Unlike the test above, nothing sets the map up again afterwards.
    EXPECT_EQ(run("trace(typeof {}.thrice + ' ' + typeof {}.addProperty);"), "undefined function");
    register_as_native_function("thrice",
                                [](const fn_call& call) { call.result->set_double(3 * call.arg(0).to_number()); });
    EXPECT_EQ(run("trace({}.thrice(2) + ' ' + thrice(3));"), "6 9");
}

TEST_F(Objects, SurviveCollectionsWhereverTheyAreHeld) {
    // Each number stands for one way to be held: a variable, a member, an array element, a global,
    // a prototype, a property's getter and a watch's extra argument. After the deletes, the getter
    // and `user` are reachable only through o's property and watch. Both also lie on cycles of
    // their own, so a collector that misses these two places would take them for garbage.
    run("var variable = {v: 1}; member = {v: 2}; list = [{v: 3}]; _global.shared = {v: 4};"
        "function C() {} C.prototype.inherited = {v: 5};"
        "o = {}; getter = function() { return 6; }; getter.own = {self: getter}; o.addProperty('p', getter, null);"
        "delete getter; o.watch('w', function(n, a, b, user) { trace(user.self.v); }, user = {v: 7});"
        "user.self = user; delete user;");
    collect();
    // The second collection works on whatever the first one left, so that a link or mark spoilt by
    // the first has a chance to show.
    collect();
    EXPECT_EQ(run("trace(variable.v); trace(member.v); trace(list[0].v); trace(shared.v);"
                  "trace(new C().inherited.v); trace(o.p); o.w = 0;"),
              "1 2 3 4 5 6 7");
}

TEST_F(Objects, AreCollectedDespiteCycles) {
    // The cycles run through a member, an array element, both together, a watch's extra argument
    // and a function's prototype.
    const char* const cycles[] = {"o = {}; o.self = o;", "o = []; o[0] = o;", "o = {}; o.next = {next: [o]};",
                                  "o = {}; o.watch('x', trace, o);", "o = function() {}; o.prototype.type = o;"};
    for (const char* source : cycles) {
        run(source);
        const weak_ptr<as_object> object = variable("o").to_object();
        run("o = null;");
        // The cycle alone keeps the object now. This shows that the collection below frees it, and
        // not the assignment above.
        ASSERT_TRUE(object) << source;
        collect();
        EXPECT_FALSE(object) << source;
    }
}

// A pair of scripts for one large graph: the tests run `build`, and one of them later `drop`.
struct Graph {
    const char* build;  ///< Leaves the graph's first object in `first`.
    // Clears each variable that `build` left pointing into the graph; one left over, such as
    // `head`, would keep the whole chain alive.
    const char* drop;
};

// 100,000 objects: a walk that nests a call or a destructor for each of them needs far more than the stack has.
const Graph LARGE_GRAPHS[] = {
    {"first = {}; head = first; for (i = 0; i < 100000; i++) head = {next: head};", "head = null; first = null;"},
    {"first = {}; tail = first; for (i = 0; i < 100000; i++) { tail.next = {}; tail = tail.next; }",
     "tail = null; first = null;"},
    {"first = {}; last = first; for (i = 0; i < 100000; i++) last = {next: last}; first.next = last;",
     "last = null; first = null;"},
    {"first = []; for (i = 0; i < 100000; i++) first.push({back: first});", "first = null;"},
};

TEST_F(Objects, LongChainsRingsAndBackLinksAreKeptAndFreedOnASmallStack) {
    // The shapes are a chain that ends at `first`, one that begins there, a ring through it, and
    // an array whose 100,000 elements point back to it.
    for (const auto& [build, drop] : LARGE_GRAPHS) {
        // `first` is only one object of the graph. Comparing the heap's size with this value shows
        // that the others are gone too.
        const int heapBefore = player->get_heap_size();
        run(build);
        const weak_ptr<as_object> first = variable("first").to_object();
        // The variables still hold the graph, so this collection has to walk all of it and keep
        // it.
        onSmallStack([&] { collect(); });
        ASSERT_TRUE(first) << build;
        run(drop);
        onSmallStack([&] { collect(); });
        EXPECT_FALSE(first) << build;
        EXPECT_LE(player->get_heap_size(), heapBefore) << build;
    }
}

TEST_F(Objects, APlayerHoldingLongChainsAndRingsIsDestroyedOnASmallStack) {
    for (const auto& [build, drop] : LARGE_GRAPHS) {
        // Each graph gets a player of its own, since the end of the loop's body destroys it.
        player = new qbswf::player(&context);
        play({swf::showFrame()});
        run(build);
        const weak_ptr<as_object> first = variable("first").to_object();
        onSmallStack([&] {
            // Nothing has dropped the graph, so it must be freed along with the player. Both
            // pointers are let go on the small thread so that the destructors run there.
            root = nullptr;
            player = nullptr;
        });
        EXPECT_FALSE(first) << build;
    }
}

TEST_F(Objects, ACycleIsCutOnlyWhereItRuns) {
    // Each object that a cycle passes through loses its link into the cycle; what leads out of it is kept.
    run("kept = {v: 1}; o = {}; o.a = {back: o, out: kept}; o.b = [o, kept];");
    // These two pointers keep the objects alive after the collection, so that the links left in
    // them can be read.
    const smart_ptr<as_object> inner = variable("o.a").to_object();
    const smart_ptr<as_object> list = variable("o.b").to_object();
    // From here on, only the two cycles hold the object that was in o.
    run("o = null;");
    collect();
    as_value out, back, first, second;
    inner->get_member("out", &out);
    inner->get_member("back", &back);
    list->get_member(0, &first);
    list->get_member(1, &second);
    // `kept` is still a variable of the clip and no part of a cycle, so both links to it stay,
    // while `back` and the list's first element are cut.
    EXPECT_EQ(out.to_object(), variable("kept").to_object());
    EXPECT_TRUE(back.is_undefined());
    EXPECT_TRUE(first.is_undefined());
    EXPECT_EQ(second.to_object(), variable("kept").to_object());
}

TEST_F(Objects, WhatACallHoldsSurvivesACollectionInsideIt) {
    onCommand = [&](const std::string& command) {
        if (command != "collect") return;
        // Marks and clears at once, in the middle of the calling script, without advancing the
        // movie as the fixture's collect() does.
        player->set_as_garbage();
        player->clear_garbage();
    };
    // Each object points to itself through `me`, so it is open to being cut as a cycle, and a lost
    // link shows in the text. What holds it during the collection is, in turn, the sort, the new
    // object's method call, an argument, and the `this` of a call. The comparison returns 1 for x
    // < y, which sorts downwards: "cba".
    expectScripts({
        {"function mk(name) { var o = {name: name}; o.me = o; return o; }"
         "r = [mk('a'), mk('b'), mk('c')].sort(function(x, y) { fscommand('collect'); return x.name < y.name ? 1 : -1; "
         "});"
         "trace(r[0].me.name + r[1].me.name + r[2].me.name);",
         "cba"},
        {"function C() { this.me = this; } C.prototype.f = function() { fscommand('collect'); return this.me === this; "
         "};"
         "trace(new C().f());",
         "true"},
        {"function g(o) { fscommand('collect'); return o.me.v; } trace(g((function() { var o = {v: 5}; o.me = o; "
         "return o; })()));",
         "5"},
        {"function h() { fscommand('collect'); return this.me.v; } trace((function() { var o = {v: 7, h: h}; o.me = o; "
         "return o; })().h());",
         "7"},
    });

    // An object that only a `with` block holds.
    run("function mk() { var o = {v: 6}; o.me = o; return o; }");
    // Compiled on its own, because the `with` record must state the block's length before the
    // block itself.
    const swf::Bytes block = compile("fscommand('collect'); trace(me.v);");
    actionscript::Assembler code;
    // Calls mk with 0 arguments. Its result stays on the stack for `with` to take, so no variable
    // ever holds the object.
    code.pushNumber(0).pushString("mk").action(action_code::call_function);
    // The length goes out low byte first: 300 bytes would be 0x2C, 0x01.
    const std::uint8_t size[] = {static_cast<std::uint8_t>(block.size()), static_cast<std::uint8_t>(block.size() >> 8)};
    code.record(action_code::with, size).append(block);
    executeCode(code.finish().value());
    // `me` is looked up in the `with` object, and gives 6 only if its link to itself outlived the
    // collection.
    EXPECT_EQ(takeOutput(), "6");
}

}  // namespace
}  // namespace qbswf
