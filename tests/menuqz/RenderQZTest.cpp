/*
 * Plays small SWF movies, written in memory, through the menu layer and checks what the player and
 * its scripts do. The fixtures start a layer, give its default context a file opener that looks
 * paths up in the fixture's `files`, then load a movie and update it once. Tests send touches,
 * keys or script calls; the movie's handlers append to _root.log, which the tests read and empty
 * between steps. A menu is unloaded before the layer whose context it plays on is destroyed. The
 * later tests add further layers, contexts and states over the same base.
 */
#include "menuqz/FlashQZ.h"
#include "menuqz/MenuQZ.h"
#include "menuqz/RenderQZ.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/render/filter_engine.h"
#include "qbswf/render/render_handler.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/text/texture_cache.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/player_context.h"
#include "qbswf/timeline/player_settings.h"
#include "qbswf/timeline/root.h"
#include "support/GlDevice.h"
#include "support/SampleEffects.h"
#include "tools/swf/Movie.h"
#include "tools/swf/Shapes.h"
#include "tools/swf/Tags.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using swf::defineSprite;
using swf::Matrix;
using swf::place;

/// A movie that is its own listener, and remembers the commands that it was sent.
struct RecordingMenu final : MenuQZ {
    // Each entry is the command, a space and its arguments: say("hello") in the movie leaves "7
    // hello|2".
    std::vector<std::string> commands;
    // Replaces MenuQZ's own handling, so a command sent by the movie is only recorded here and
    // doesn't go on to a menu state.
    void OnFSCommand(const char* command, const char* arguments) override {
        commands.push_back(std::string(command) + " " + arguments);
    }
};

/// The layer over real movies made here: a button "btn_ok" at (10, 10), 100 by 50 pixels, whose handlers write
/// their names into _root.log, and a plain box elsewhere.
class MenuLayer : public support::FlashFixture {
protected:
    static constexpr int kBox = 1;
    static constexpr int kButton = 2;
    static constexpr int kBackground = 3;
    static constexpr int kAnimatedButton = 4;

    MenuLayer() {
        // Set before anything is loaded, because the file opener below captures nothing and finds
        // the movies through this pointer.
        s_current = this;
        layer = RenderQZ::Initialize(RenderQZ::InitializationParameters{});
        // The movies are the test's own, not files of a data folder.
        layer->GetDefaultContext()->file_opener = [](const char* path) -> std::unique_ptr<qbswf::qb_file> {
            const auto file = s_current->files.find(path);
            if (file == s_current->files.end()) return nullptr;
            return std::make_unique<qbswf::qb_file>(qbswf::qb_file::memory_buffer,
                                                    static_cast<int>(file->second.size()), file->second.data());
        };
        std::string handlers;
        // Each name becomes a script function that logs itself with a comma, such as function
        // onPress() { _root.log += "onPress,"; }. The commas let one string show both which
        // handlers ran and in what order.
        for (const char* name : {"on_focus_in", "on_focus_out", "on_clicked", "onPress", "onRelease",
                                 "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver", "onDragOut"})
            handlers += std::string("function ") + name + "() { _root.log += \"" + name + ",\"; }\n";
        // The tests' coordinates follow from these places: btn_ok covers x 10 to 110 and y 10 to
        // 60, btn_two the same columns from y 200 to 250, btn_anim x 350 to 450 and y 10 to 60,
        // and the background x 300 to 320 and y 200 to 220. The two kinds of button share their
        // handlers; only the animated one has a "clicked" label. Moving a character means checking
        // every touch below.
        files["menu.swf"] = swf::write(swf::Movie{
            .tags = {defineBox(kBox, 100, 50),
                     defineSprite(kButton, {place({.id = kBox}), script(handlers), swf::showFrame()}),
                     defineBox(kBackground, 20, 20),
                     // A button with a "clicked" animation, two frames long, that stops at its end.
                     defineSprite(kAnimatedButton, {place({.id = kBox}), script(handlers + "stop();"), swf::showFrame(),
                                                    swf::frameLabel("clicked"), swf::showFrame(), script("stop();"),
                                                    swf::showFrame()}),
                     place({.depth = 4, .id = kAnimatedButton, .name = "btn_anim", .matrix = Matrix::atPixel(350, 10)}),
                     place({.depth = 1, .id = kBackground, .name = "background", .matrix = Matrix::atPixel(300, 200)}),
                     place({.depth = 2, .id = kButton, .name = "btn_ok", .matrix = Matrix::atPixel(10, 10)}),
                     place({.depth = 3, .id = kButton, .name = "btn_two", .matrix = Matrix::atPixel(10, 200)}),
                     script("_root.log = \"\";\nfunction say(what) { fscommand(\"7\", what + \"|2\"); }\n"
                            "function disable() { btn_ok.enabled = false; }\n"
                            "function makeFields() { createTextField('entry', 10, 0, 0, 50, 20); entry.type = 'input';"
                            " createTextField('btn_entry', 11, 0, 0, 50, 20); createEmptyMovieClip('plain', 12); }\n"
                            "function handlePlain() { plain.onPress = function() {}; }"),
                     swf::showFrame()}});
        // Comes last, since loading asks the opener for "menu.swf" and that entry has to be in
        // `files` by then.
        load();
    }
    // The order matters: the menu lets go of its movie while the context is still there, then the
    // layer ends, then the library. s_current goes last, so the opener can use it until the layer
    // is gone.
    ~MenuLayer() override {
        menu.Unload();
        layer.reset();
        RenderQZ::Finalize();
        s_current = nullptr;
    }

    // Also called by a test to load the movie afresh. It is a void function of its own because the
    // ASSERT macros return from the function they stand in, which a constructor doesn't allow. A
    // failure here ends only load(), not its caller.
    void load() {
        menu.Load("menu.swf", context());
        ASSERT_TRUE(menu.IsLoaded());
        menu.SetViewport(0, 0, 480, 320);
        menu.Update(40, false);
    }
    // The fourth cursor value holds the buttons, 1 for down and 0 for up. The last argument is the
    // controller, the same 0 that the tests pass to GetController.
    void touch(float x, float y, bool down) { menu.UpdateCursor({x, y, 0, down ? 1 : 0}, 0); }
    /// The handlers that ran since the last call.
    std::string takeHandlers() {
        // The text is copied into a string within this statement, before the variable is emptied
        // and while the value returned by get_variable still exists.
        const std::string log = menu.GetRoot()->get_variable("log").c_str();
        menu.GetRoot()->set_variable("log", "");
        return log;
    }

    /// The default context of the fixture's layer, which its menus load on.
    qbswf::player_context* context() const { return layer->GetDefaultContext(); }

    // One pointer is enough as long as one such fixture is alive at a time, which holds when tests
    // run one after another.
    static inline MenuLayer* s_current = nullptr;
    // The leading :: picks the library's layer; without it the name would mean this fixture.
    std::unique_ptr<::MenuLayer> layer;
    RecordingMenu menu;
};

// (50, 30) lies inside btn_ok. A press gives focus first, then the roll-over, then the press
// itself, and the event result stays 1 until the finger lifts. on_clicked follows onRelease within
// the same release.
TEST_F(MenuLayer, TapsGiveFocusRollOverPressThenReleaseAndClicked) {
    touch(50, 30, true);
    EXPECT_EQ(takeHandlers(), "on_focus_in,onRollOver,onPress,");
    EXPECT_EQ(menu.getEventResult(), 1);
    touch(50, 30, false);
    EXPECT_EQ(takeHandlers(), "onRelease,on_clicked,");
    EXPECT_EQ(menu.getEventResult(), 0);
}

TEST_F(MenuLayer, AButtonWithAClickedAnimationIsClickedWhenTheAnimationHasStopped) {
    touch(400, 30, true);
    EXPECT_EQ(takeHandlers(), "on_focus_in,onRollOver,onPress,");
    touch(400, 30, false);
    EXPECT_EQ(takeHandlers(), "onRelease,") << "the animation runs first";
    std::string later;
    // The log is gathered over several updates, so the test doesn't depend on which one ends the
    // animation. Comparing the whole text also shows that on_clicked came exactly once.
    for (int update = 0; update < 5; ++update) {
        menu.Update(40, false);
        later += takeHandlers();
    }
    EXPECT_EQ(later, "on_clicked,");
}

// While the finger is held, sliding away only drags out and the focus stays. The release outside
// is what ends the press and takes the focus, and on_clicked must not show up.
TEST_F(MenuLayer, SlidingOffAButtonReleasesItOutsideAndClearsTheFocus) {
    touch(50, 30, true);
    // Empties the log of the press, so that the next comparison holds only what the slide caused.
    takeHandlers();
    touch(400, 300, true);
    EXPECT_EQ(takeHandlers(), "onDragOut,");
    touch(400, 300, false);
    EXPECT_EQ(takeHandlers(), "onReleaseOutside,on_focus_out,");
    EXPECT_EQ(menu.GetController(0).focus, nullptr);
    EXPECT_EQ(menu.getEventResult(), 0);
}

// (310, 210) is on the background box, not on empty stage: a visible character without handlers
// must not take the press either.
TEST_F(MenuLayer, PressingWhereNoButtonIsTakesNothing) {
    touch(310, 210, true);
    EXPECT_EQ(takeHandlers(), "");
    EXPECT_EQ(menu.getEventResult(), 0);
    EXPECT_EQ(menu.GetController(0).focus, nullptr);
}

TEST_F(MenuLayer, AScreenUnloadedMidPressTakesTheNextPress) {
    touch(50, 30, true);
    // The button goes away between its press and its release. The same touch on the freshly loaded
    // movie must run the full sequence, which a press remembered from the old movie would cut
    // short.
    menu.Unload();
    load();
    // Drops anything logged while loading, so that only the new press counts.
    takeHandlers();
    touch(50, 30, true);
    EXPECT_EQ(takeHandlers(), "on_focus_in,onRollOver,onPress,");
}

// A path that leads nowhere gives null. The callback's answer tells only whether the target was
// found, so a true result is no proof that a function ran; the recorded command is.
TEST_F(MenuLayer, FindsPathsAndCallsFunctionsWhoseCommandsReachTheListener) {
    EXPECT_EQ(menu.Find("_root"), menu.GetFlashRoot());
    EXPECT_NE(menu.Find("btn_ok"), nullptr);
    EXPECT_EQ(menu.Find("nothing.here"), nullptr);

    const qbswf::as_value argument("hello");
    // The argument passes into the script, which appends "|2" and sends it as command 7: "hello"
    // comes back as "7 hello|2".
    EXPECT_TRUE(menu.InvokeASCallback("_root", "say", &argument, 1));
    EXPECT_EQ(menu.commands, std::vector<std::string>{"7 hello|2"});
    EXPECT_TRUE(menu.InvokeASCallback("_root", "noSuchFunction")) << "only the target has to exist";
    EXPECT_FALSE(menu.InvokeASCallback("nothing", "say"));
}

TEST_F(MenuLayer, TellsWhichCharactersTakeTouches) {
    EXPECT_TRUE(RenderQZ::CanHandleMouseEvent(menu.Find("btn_ok")));
    EXPECT_FALSE(RenderQZ::CanHandleMouseEvent(menu.Find("background")));
    EXPECT_FALSE(RenderQZ::CanHandleMouseEvent(nullptr));
    // Turns the button off from inside the movie, through its `enabled` property, rather than
    // through the menu's SetEnabled.
    ASSERT_TRUE(menu.InvokeASCallback("_root", "disable"));
    EXPECT_FALSE(RenderQZ::CanHandleMouseEvent(menu.Find("btn_ok"))) << "a disabled button";

    // Any other character goes by its own mouse-handler flag, which only clips set.
    ASSERT_TRUE(menu.InvokeASCallback("_root", "makeFields"));
    // entry and btn_entry are created alike, except that only entry is made an input field.
    // Neither has handlers, so the "btn" in the name is what makes the second one take touches.
    EXPECT_FALSE(RenderQZ::CanHandleMouseEvent(menu.Find("entry"))) << "an input field without \"btn\"";
    EXPECT_TRUE(RenderQZ::CanHandleMouseEvent(menu.Find("btn_entry")));
    EXPECT_FALSE(RenderQZ::CanHandleMouseEvent(menu.Find("plain")));
    // The clip was refused a moment ago; being given an onPress function, even one that does
    // nothing, is enough to change the answer.
    ASSERT_TRUE(menu.InvokeASCallback("_root", "handlePlain"));
    EXPECT_TRUE(RenderQZ::CanHandleMouseEvent(menu.Find("plain"))) << "a clip with a press handler";
}

TEST_F(MenuLayer, EachContextKeepsGlyphProvidersOfItsOwnThatEndWithIt) {
    RenderQZ::InitializationParameters parameters;
    // With these sizes set, each context gets both glyph caches and their atlases. The fixture's
    // own layer starts with default parameters and has no atlas.
    parameters.glyphCacheWidth = parameters.glyphCacheHeight = 64;
    parameters.bitmapGlyphCacheWidth = parameters.bitmapGlyphCacheHeight = 64;
    // Not const, unlike the second, because the test ends this context by clearing its only
    // pointer.
    qbswf::smart_ptr<qbswf::player_context> first = layer->CreateContext(parameters);
    const qbswf::smart_ptr<qbswf::player_context> second = layer->CreateContext(parameters);
    ASSERT_TRUE(first->freetype && second->freetype && first->bitmap && second->bitmap);
    EXPECT_NE(first->freetype, second->freetype);
    EXPECT_NE(first->bitmap_glyph_texture_cache, second->bitmap_glyph_texture_cache);
    // Weak pointers watch the atlases without keeping them alive; strong ones would make the
    // checks after the context's end fail.
    const qbswf::weak_ptr<qbswf::bitmap_info> firstAtlas = first->glyph_texture_cache->get_bitmap_info();
    const qbswf::weak_ptr<qbswf::bitmap_info> firstBitmapAtlas = first->bitmap_glyph_texture_cache->get_bitmap_info();
    ASSERT_TRUE(firstAtlas && firstBitmapAtlas);
    // The first context's end takes its providers and their atlases with it, and leaves the second one's.
    first = nullptr;
    EXPECT_FALSE(firstAtlas) << "the glyph atlas outlived its context";
    EXPECT_FALSE(firstBitmapAtlas);
    EXPECT_TRUE(second->glyph_texture_cache->get_bitmap_info());
}

TEST_F(MenuLayer, EachMenuRendersItsFilteredCharactersWithItsHostsFilterEngine) {
    // Builds a movie with one blurred box whose name tells the two menus' characters apart.
    const auto filtered = [](const char* name) {
        return swf::write(swf::Movie{.tags = {defineBox(kBox, 30, 30),
                                              place({.id = kBox, .name = name, .filters = {swf::Filter{.blurX = 2}}}),
                                              swf::showFrame()}});
    };
    files["ours.swf"] = filtered("ours");
    files["theirs.swf"] = filtered("theirs");
    qbswf::player_context* ours = context();
    qbswf::player_context other;
    // This context belongs to no layer, so it borrows the opener in order to find the movies in
    // `files`.
    other.file_opener = ours->file_opener;
    qbswf::filter_engine ourEngine(ours->renderer), theirEngine(other.renderer);
    // Each context points to an engine of its own. Both engines are locals of this test and must
    // outlive the menus' use of them.
    ours->filters = &ourEngine;
    other.filters = &theirEngine;
    RecordingMenu mine, theirs;
    mine.Load("ours.swf", ours);
    theirs.Load("theirs.swf", &other);
    ASSERT_TRUE(mine.IsLoaded() && theirs.IsLoaded());
    // Both menus are updated, then both are pre-rendered, and only then are the engines read. If
    // they shared an engine, a name would turn up in the wrong list or be missing from its own.
    mine.Update(40, false);
    theirs.Update(40, false);
    mine.PreRender();
    theirs.PreRender();
    const auto names = [](const qbswf::filter_engine& engine) {
        std::vector<std::string> found;
        for (qbswf::character* c : engine.get_filtered_characters()) found.emplace_back(c->get_name().c_str());
        return found;
    };
    EXPECT_EQ(names(ourEngine), std::vector<std::string>{"ours"});
    EXPECT_EQ(names(theirEngine), std::vector<std::string>{"theirs"}) << "a menu ran another host's engine";
    mine.Unload();
    theirs.Unload();
    // The fixture's context lives on after this test's body, while ourEngine doesn't, so the
    // pointer is cleared here.
    ours->filters = nullptr;
}

TEST_F(MenuLayer, KeepsTheFirstContextOnASecondStart) {
    // A second start gives its owner a layer of its own: the first owner's context stays, with its menu on it.
    qbswf::player_context* first = context();
    // Held in a local, so the second layer ends before the fixture's own layer does.
    const std::unique_ptr<::MenuLayer> second = RenderQZ::Initialize(RenderQZ::InitializationParameters{});
    ASSERT_TRUE(second && second->GetDefaultContext());
    EXPECT_NE(second->GetDefaultContext(), first);
    EXPECT_EQ(context(), first);
    EXPECT_EQ(menu.GetPlayer()->get_context(), first);
    // The first menu still reaches its script after the second start. No arguments are passed, and
    // the call succeeds all the same.
    EXPECT_TRUE(menu.InvokeASCallback("_root", "say", nullptr, 0));
}

TEST_F(MenuLayer, TwoLayersLendTheirMenusEachItsOwnContextAndHandler) {
    support::GlDevice device({480, 320});
    std::string error;
    // The effects are installed before either layer starts, since both are started with this
    // device's driver and get render handlers.
    ASSERT_TRUE(support::installSampleEffects(device.data.path(), "qbswf_effects", &error)) << error;
    RenderQZ::InitializationParameters parameters;
    parameters.videoDriver = &device.driver();
    std::unique_ptr<::MenuLayer> one = RenderQZ::Initialize(parameters);
    const std::unique_ptr<::MenuLayer> two = RenderQZ::Initialize(parameters);
    ASSERT_TRUE(one->GetRenderHandler() && two->GetRenderHandler());
    EXPECT_NE(one->GetRenderHandler(), two->GetRenderHandler());
    EXPECT_NE(one->GetDefaultContext(), two->GetDefaultContext());
    // Both new contexts read from the fixture's `files`, so both menus can load the same painted
    // movie.
    for (::MenuLayer* layer : {one.get(), two.get()}) layer->GetDefaultContext()->file_opener = context()->file_opener;
    // A red square of 100 pixels at the movie's origin.
    constexpr int kSide = 100 * 20;
    // Shapes are measured in twentieths of a pixel: 100 * 20 = 2000 units make a side of 100
    // pixels.
    files["painted.swf"] = swf::write(swf::Movie{
        .tags = {swf::defineShape(kBox, {.bound = {0, kSide, 0, kSide},
                                         .fills = {{.color = {255, 0, 0, 255}}},
                                         .records = swf::polygon({{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}})}),
                 place({.id = kBox, .name = "square"}), swf::showFrame()}});
    RecordingMenu first, second;
    first.Load("painted.swf", one->GetDefaultContext());
    second.Load("painted.swf", two->GetDefaultContext());
    ASSERT_TRUE(first.IsLoaded() && second.IsLoaded());
    EXPECT_EQ(first.GetPlayer()->get_context(), one->GetDefaultContext());
    EXPECT_EQ(second.GetPlayer()->get_context(), two->GetDefaultContext());
    EXPECT_EQ(qbswf::render_handler_of(first.GetPlayer()), one->GetRenderHandler());
    EXPECT_EQ(qbswf::render_handler_of(second.GetPlayer()), two->GetRenderHandler());

    // The first layer's end leaves the second's menu drawing with its own handler.
    first.Unload();
    one.reset();
    second.SetViewport(0, 0, 480, 320);
    second.Update(40, false);
    device.beginFrame();
    second.Render();
    const support::Picture picture = device.endFrame("two_menu_layers");
    // (20, 20) falls inside the 100-pixel square and must be red; (300, 200) falls outside it and
    // must stay black. The pair shows that the square was drawn and that it didn't fill the
    // screen.
    EXPECT_TRUE(picture.at(20, 20).isNear({255, 0, 0})) << picture.at(20, 20);
    EXPECT_TRUE(picture.at(300, 200).isNear({0, 0, 0})) << picture.at(300, 200);
    second.Unload();
}

}  // namespace

namespace {

TEST_F(MenuLayer, ChangesColoursPositionsAndStates) {
    qbswf::character* button = menu.Find("btn_ok");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(RenderQZ::PlayAnim(menu.Find("background"), "show")) << "a shape has no frames";
    // The first colour multiplies and the second adds. 0x80 is about half of 0xFF, so red goes
    // from 200 to 100 and green from 100 to 50, while the 0xFF at the top leaves alpha at 255.
    ASSERT_TRUE(menu.SetColorTransform("btn_ok", 0xFF808080, 0));
    const qbswf::rgba halved = button->get_cxform().transform({200, 100, 50, 255});
    EXPECT_EQ(halved.r, 100);
    EXPECT_EQ(halved.g, 50);
    EXPECT_EQ(halved.a, 255);
    // An alpha that is not a number is accepted and counts as 0, so no such value reaches the
    // colour transform.
    ASSERT_TRUE(menu.SetAlpha("btn_ok", std::nanf("")));
    EXPECT_EQ(RenderQZ::GetAlpha(button), 0);

    ASSERT_TRUE(menu.SetPosition("btn_ok", 30, 40));
    // Positions are given in pixels, but the matrix keeps twentieths: 30 becomes 600 and 40
    // becomes 800.
    EXPECT_FLOAT_EQ(button->get_matrix().m02, 600);
    EXPECT_FLOAT_EQ(button->get_matrix().m12, 800);
    ASSERT_TRUE(menu.SetEnabled("btn_ok", false));
    EXPECT_FALSE(RenderQZ::CanHandleMouseEvent(button));
    EXPECT_FALSE(menu.SetText("btn_ok", "no text field")) << "only text fields take texts";
    EXPECT_FALSE(menu.SetVisible("nothing", false));
}

TEST_F(MenuLayer, FindsCharactersByNameSkippingHiddenOnes) {
    const auto& all = menu.FindCharacters(menu.GetFlashRoot(), "btn", 0);
    // btn_ok, btn_two and btn_anim match. btn_ok comes first, and it has the lowest depth of the
    // three.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], menu.Find("btn_ok"));
    ASSERT_TRUE(menu.SetVisible("btn_ok", false));
    // Hiding btn_ok leaves two of the three.
    EXPECT_EQ(menu.FindCharacters(menu.GetFlashRoot(), "btn", RenderQZ::SkipInvisible).size(), 2u);
    // A null name matches any name, so the flag alone decides. Invisible characters aren't skipped
    // here, which is why the hidden btn_ok still counts among the four.
    EXPECT_EQ(menu.FindCharacters(menu.GetFlashRoot(), nullptr, RenderQZ::SkipUnnamed).size(), 4u)
        << "the background and the buttons; the unnamed boxes inside the buttons are left out";
}

TEST_F(MenuLayer, KeysMoveTheFocusToTheNearestButtonThatWay) {
    menu.SetFocus(menu.Find("btn_ok"), 0);
    // SetFocus runs on_focus_in, which would otherwise stand in front of the handlers checked
    // below.
    takeHandlers();
    menu.UpdateInput(0x01, 0);
    EXPECT_EQ(menu.GetController(0).focus, menu.Find("btn_ok")) << "nothing lies above";
    // 0x01 asked for the way up and 0x02 asks for the way down, where btn_two lies at y 200 below
    // btn_ok at y 10. The log read afterwards covers both keys, so it also shows that the first
    // one ran no handler.
    menu.UpdateInput(0x02, 0);
    EXPECT_EQ(menu.GetController(0).focus, menu.Find("btn_two"));
    EXPECT_EQ(takeHandlers(), "on_focus_out,on_focus_in,");
    ASSERT_TRUE(menu.SetMember("btn_two", "tag", 7));
    // The number is read back as text through the button's path, which shows that it was set on
    // the button itself.
    EXPECT_STREQ(menu.GetRoot()->get_variable("btn_two.tag").c_str(), "7");
}

}  // namespace

namespace {

// Plays a movie on a plain FlashQZ, without the menu's buttons and states, to check the functions
// that the player offers to scripts and the callbacks that it makes into them.
class NativeMovie : public support::FlashFixture {
protected:
    NativeMovie() {
        s_current = this;
        layer = RenderQZ::Initialize(RenderQZ::InitializationParameters{});
        layer->GetDefaultContext()->file_opener = [](const char* path) -> std::unique_ptr<qbswf::qb_file> {
            const auto file = s_current->files.find(path);
            if (file == s_current->files.end()) return nullptr;
            return std::make_unique<qbswf::qb_file>(qbswf::qb_file::memory_buffer,
                                                    static_cast<int>(file->second.size()), file->second.data());
        };
        // probe() calls the functions with ordinary values. hostile() uses 0 / 0, which is not a
        // number, and 1e300, which is beyond any integer. The two onReceive functions log what the
        // player sends to the movie.
        files["native.swf"] = swf::write(swf::Movie{
            .tags = {script("_root.log = \"\";\n"
                            "function probe() { _root.log += playSound(\"x\") + \",\" + getString(3) + \",\" + "
                            "setLanguage(\"a\", \"b\") + \",\" + getCursorState(0).state + \";\"; }\n"
                            "function hostile() { _root.log += getString(0 / 0) + getString(\"x\", -1e300) + \",\" + "
                            "getKeyState(0 / 0, 1e300) + \",\" + getCursorState(1e300).state + \";\"; }\n"
                            "function onReceiveCursorState(c, b) { _root.log += \"cursor\" + c + \":\" + b + \",\"; }\n"
                            "function onReceiveKeyState(c, k, p) { _root.log += \"key\" + k + \":\" + p + \",\"; }\n"),
                     swf::showFrame()}});
        movie.Load("native.swf", layer->GetDefaultContext());
        movie.SetViewport(0, 0, 480, 320);
        movie.Update(40, false);
    }
    // The movie is unloaded before the layer goes, and the opener's pointer is cleared last.
    ~NativeMovie() override {
        movie.Unload();
        layer.reset();
        RenderQZ::Finalize();
        s_current = nullptr;
    }
    std::string takeLog() {
        const std::string log = movie.GetRoot()->get_variable("log").c_str();
        movie.GetRoot()->set_variable("log", "");
        return log;
    }

    static inline NativeMovie* s_current = nullptr;
    std::unique_ptr<::MenuLayer> layer;
    qbswf::FlashQZ movie;
};

TEST_F(NativeMovie, TheHooksAnswerNothingAndTwoLanguagesAreRefused) {
    ASSERT_TRUE(movie.InvokeASCallback("_root", "probe"));
    // In order: playSound answers false, getString(3) an empty text, setLanguage with two names
    // false, and the state of cursor 0 is 0.
    EXPECT_EQ(takeLog(), "false,,false,0;");
}

TEST_F(NativeMovie, NumbersBeyondAnyIndexOrKeyAskForNoneThere) {
    ASSERT_TRUE(movie.InvokeASCallback("_root", "hostile"));
    // Both getString calls add nothing before the first comma, the key state is 0, and the cursor
    // asked for has no state at all, which the script writes as "undefined".
    EXPECT_EQ(takeLog(), ",0,undefined;");
}

TEST_F(NativeMovie, TellsTheMovieOfButtonChangesAndKeys) {
    // Down, moved while down, then up: three updates but only two changes of buttons, hence two
    // entries.
    movie.UpdateCursor({10, 10, 0, 1}, 0);
    movie.UpdateCursor({20, 20, 0, 1}, 0);
    movie.UpdateCursor({20, 20, 0, 0}, 0);
    EXPECT_EQ(takeLog(), "cursor0:1,cursor0:0,") << "a move without a change of buttons says nothing";
    movie.SendKeyState({0, 64, 1});
    EXPECT_EQ(takeLog(), "key64:1,");
}

}  // namespace

namespace {

/// Records what the stack does to it.
struct JournalState final : MenuQZ::State {
    // The journal is kept by reference and shared by the states of a test, so one list shows the
    // order of events across all of them.
    JournalState(std::string name, std::vector<std::string>& journal) : State(std::move(name)), m_journal(journal) {}
    bool OnShown() override {
        m_journal.push_back("shown " + name);
        return true;
    }
    // The flag tells a state that is removed from the stack apart from one that another state
    // covers.
    void OnCovered(bool popping) override { m_journal.push_back(std::string(popping ? "popped " : "covered ") + name); }
    void OnFSCommand(const char* command, const char*) override { m_journal.push_back(name + " took " + command); }

private:
    std::vector<std::string>& m_journal;
};

class MenuStates : public MenuLayer {
protected:
    MenuStates() : first("btn_ok", journal), second("background", journal) {}
    // Declared before the states, which hold references to it: it is made first and destroyed
    // last.
    std::vector<std::string> journal;
    JournalState first;
    JournalState second;
};

// A state is tied to a character by its name, so the plain background serves as well as a button.
// Pushing covers the state below before the new one is shown, and popping shows that state again.
TEST_F(MenuStates, PushesShowsAndPopsStatesOverTheirCharacters) {
    menu.RegisterState(&first);
    menu.RegisterState(&second);
    EXPECT_FALSE(menu.Find("btn_ok")->get_visible()) << "a registered state's character hides";
    // An unknown name gives no answer at all, which is distinct from true or false, and leaves the
    // stack empty.
    EXPECT_EQ(menu.SetMenu("nothing", true), std::nullopt);
    EXPECT_EQ(menu.GetCurrentState(), nullptr);

    EXPECT_EQ(menu.PushMenu("btn_ok"), true);
    EXPECT_EQ(menu.PushMenu("background"), true);
    EXPECT_EQ(menu.GetCurrentState(), &second);
    EXPECT_EQ(menu.GetContext(), menu.Find("background"));
    menu.MenuQZ::OnFSCommand("5", "");  // The recording menu keeps commands for itself.
    menu.PopMenu();
    EXPECT_EQ(menu.GetCurrentState(), &first);
    EXPECT_EQ(first.status, MenuQZ::State::ShownAgain);
    EXPECT_EQ(journal, (std::vector<std::string>{"shown btn_ok", "covered btn_ok", "shown background",
                                                 "background took 5", "popped background", "shown btn_ok"}));
    // The first pop removes the last state, and the second meets an empty stack. The context then
    // falls back to the movie's root.
    menu.PopMenu();
    menu.PopMenu();
    EXPECT_EQ(menu.GetCurrentState(), nullptr) << "popping an empty stack changes nothing";
    EXPECT_EQ(menu.GetContext(), menu.GetFlashRoot());
}

}  // namespace

namespace {

TEST_F(MenuLayer, FiltersAndGlyphsNeedSomethingToWorkOn) {
    EXPECT_FALSE(menu.SetColorFilter("btn_ok", 0, 0xFF00FF00)) << "the button has no filters";
    EXPECT_FALSE(RenderQZ::PreloadGlyphs(context(), "", "Sans", 12, false, false));
    // The text is two characters in three bytes, the second being a two-byte UTF-8 sequence.
    // Without an atlas the call still succeeds, while the empty text above is refused.
    EXPECT_TRUE(RenderQZ::PreloadGlyphs(context(), "a\xC3\xA9", "Sans", 12, false, false))
        << "no glyph atlas: nothing is kept";
}

}  // namespace

namespace {

TEST_F(MenuLayer, TheSearchIndexFindsNamesByTheirPathsInOrder) {
    RenderQZ::SearchIndex& index = menu.GetSearchIndex();
    EXPECT_EQ(index.Find("btn_two"), menu.Find("btn_two"));
    EXPECT_EQ(index.Find("nothing"), nullptr);
    EXPECT_EQ(index.Find(""), nullptr);
    // The index found the button without being filled by hand. Once cleared it finds nothing, so a
    // lookup doesn't fill it again by itself.
    index.Clear();
    EXPECT_EQ(index.Find("btn_two"), nullptr);
}

}  // namespace

namespace {

TEST_F(MenuLayer, ATouchBeforeTheFirstDrawingOfAMovieWithoutAStageIsAtItsOrigin) {
    // Before a screen is first drawn it has no viewport, and a stage of no size then scales every point of the
    // screen to one that is not a number.
    files["flat.swf"] = swf::write(swf::Movie{.tags = {swf::showFrame()}, .width = 0, .height = 0});
    RecordingMenu flat;
    flat.Load("flat.swf", context());
    ASSERT_TRUE(flat.IsLoaded());
    // SetViewport is left out on purpose: the missing viewport is the case under test.
    flat.Update(40, false);
    flat.UpdateCursor({50, 30, 0, 1}, 0);
    // Starting at -1 shows that the zeros were written by the call and weren't there before.
    int x = -1, y = -1, buttons = -1;
    flat.GetRoot()->get_mouse_state(&x, &y, &buttons);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    flat.Unload();
}

TEST_F(MenuLayer, TheLanguageAskedForByWhatIsNoNumberIsTheFirst) {
    // 0 / 0 becomes index 0, 1e300 stops at the largest 32-bit integer, 2147483647, and the
    // ordinary 2 passes unchanged.
    files["language.swf"] = swf::write(
        swf::Movie{.tags = {script("_root.none = NativeGetLangIndex(0 / 0); _root.huge = NativeGetLangIndex(1e300);"
                                   "_root.third = NativeGetLangIndex(2);"),
                            swf::showFrame()}});
    RecordingMenu movie;
    movie.Load("language.swf", context());
    ASSERT_TRUE(movie.IsLoaded());
    movie.Update(40, false);
    EXPECT_EQ(std::string(movie.GetRoot()->get_variable("none").c_str()), "0");
    EXPECT_EQ(std::string(movie.GetRoot()->get_variable("huge").c_str()), "2147483647");
    EXPECT_EQ(std::string(movie.GetRoot()->get_variable("third").c_str()), "2");
    movie.Unload();
}

}  // namespace
