/*
 * Checks the root as the host meets it: time, screen mapping, rendering, calls in and out of
 * scripts, frame listeners, and the buttons that turn mouse and key input into actions. Most tests
 * load a movie written in memory, drive the root directly, and read back the commands its scripts
 * sent. Several re-enter or release the player from inside such a command, where the code up the
 * stack is still running. The Button fixture feeds mouse states in by hand and reports both the
 * commands and what is then drawn.
 */
#include "qbswf/script/call_method.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/support/RecordingRenderer.h"
#include "qbswf/timeline/button_character_instance.h"
#include "tools/swf/Shapes.h"

#include <gmock/gmock.h>

namespace qbswf {
namespace {

using namespace swf;
using testing::ElementsAre;

using Root = support::FlashFixture;

TEST_F(Root, RunsAtMostOneFrameACallUnlessItCatchesUp) {
    // At 32 frames a second, 1/64 second is half a frame, and both are exact in binary, so no
    // rounding blurs the counts.
    const Movie movie = {.tags = Tags(200, showFrame()), .frameRate = 32};
    load(movie);
    std::vector<int> frames;
    for (const float seconds : {1 / 64.0f, 1 / 64.0f, 1 / 64.0f, 1 / 64.0f, 1.0f}) {
        root->advance(seconds);
        frames.push_back(root->get_current_frame());
    }
    // Frames count from 0. The first call has 1 second in hand plus half a frame: one frame runs,
    // the other whole ones are dropped, and the half is kept, so the second call already completes
    // a frame. A whole second in the last call still moves one frame.
    EXPECT_THAT(frames, ElementsAre(0, 1, 1, 2, 3));

    load(movie);
    // Catching up plays the second in hand and the one passed in, 2 * 32 = 64 frames, which ends
    // on index 63.
    root->advance(1, true);  // A fresh root starts with a second in hand.
    EXPECT_EQ(root->get_current_frame(), 63);
    // The rates 121 and 0.5 are refused, so 8 stays in force and the next second adds 8 frames: 63
    // + 8 = 71.
    root->set_frame_rate(121);
    root->set_frame_rate(8);
    root->set_frame_rate(0.5f);
    root->advance(1, true);
    EXPECT_EQ(root->get_current_frame(), 71);
}

TEST_F(Root, DrawingRunsTheFirstFrameUnlessTheMovieIsHidden) {
    // An entry is split at its first equals sign, so b is x=y. After c, which has no equals sign,
    // d is not set and reads as undefined.
    player->set_flash_vars("a=1,b=x=y,c,d=4");
    load({script("fscommand(a + b + d);"), showFrame()});
    // Nothing may run while the movie is hidden, so the first display leaves no command and the
    // second runs the first frame.
    root->set_visible(false);
    root->display();
    EXPECT_THAT(takeCommands(), ElementsAre());
    root->set_visible(true);
    root->display();
    EXPECT_THAT(takeCommands(), ElementsAre("1x=yundefined"));
}

TEST_F(Root, KeepsTheHostsOpacityUnderTheMoviesBackground) {
    load({showFrame(), backgroundColor({9, 8, 7}), showFrame()});
    // The movie's tag supplies the colour alone. The alpha remains the host's, 0.5 * 255 rounded
    // to 128, although the tag arrives after it was set.
    root->set_background_alpha(0.5f);
    runFrames(2);
    EXPECT_EQ(root->get_background_color(), (rgba{9, 8, 7, 128}));
}

TEST_F(Root, MapsTheMovieOntoTheScreen) {
    support::RecordingRenderer renderer{&context};
    load({showFrame()});
    root->set_display_viewport(0, 0, 800, 480);
    root->display();
    EXPECT_EQ(renderer.projection, (rect{0, 9600, 0, 6400}));

    // The movie is 480 by 320 pixels. Filling takes the larger scale, 800 / 480, which makes the
    // height 533 and centres it at -26; fitting takes the smaller, 480 / 320 = 1.5, which makes
    // the width 720 and leaves 40 at each side.
    root->set_display_bounds(0, 0, 800, 480, root::SCALE_FILL);
    EXPECT_EQ(root->get_display_bounds(), (root::screen_rect{0, -26, 800, 533}));
    root->set_display_bounds(0, 0, 800, 480, root::SCALE_FIT);
    EXPECT_EQ(root->get_display_bounds(), (root::screen_rect{40, 0, 720, 480}));
    EXPECT_EQ(root->get_pixel_scale(), 1.5f);
    // The left bar comes off before scaling: (400 - 40) / 1.5 = 240 and 120 / 1.5 = 80.
    point touch = {400, 120};
    root->screen_to_logical(touch);
    EXPECT_EQ(touch, (point{240, 80}));
    // Viewport is what the screen shows in movie pixels, bars included: 40 / 1.5 is about 26.7, so
    // it runs from -26.7 to 506.7.
    EXPECT_EQ(evaluate("Math.round(Viewport.xMin) + ' ' + Math.round(Viewport.xMax) + ' ' + Viewport.yMax"),
              "-27 507 320");
    root->display();  // The bars at the sides are 40 screen pixels, or 533 twips, wide.
    EXPECT_NEAR(renderer.projection.x_min, -533.33, 0.01);
    EXPECT_NEAR(renderer.projection.x_max, 9600 + 533.33, 0.01);

    // Turned by 90 degrees, the movie's 480 pixels run along the screen's 960, a scale of 2. The
    // touch is given in the turned frame, which is why its x may exceed the viewport's width of
    // 640.
    renderer.orientation = render_handler::ORIENTATION_90;
    root->set_display_viewport(0, 0, 640, 960);
    touch = {960, 640};
    root->screen_to_logical(touch);
    EXPECT_EQ(touch, (point{480, 320}));
    EXPECT_EQ(root->get_pixel_scale(), 2);
}

TEST_F(Root, PlayersOfTwoHostsDrawAndMakeTheirBitmapsEachThroughItsHostsHandler) {
    struct Counting : support::RecordingRenderer {
        using RecordingRenderer::RecordingRenderer;
        // Counts the textures this handler is asked for, then lets the base class make them.
        bitmap_info* create_bitmap_info_rgba(const image_rgba* image) override {
            ++gradients;
            return RecordingRenderer::create_bitmap_info_rgba(image);
        }
        int gradients = 0;
    };
    player_context other;
    other.file_opener = context.file_opener;
    Counting ours{&context}, theirs{&other};
    // A placed box, and a shape with a gradient whose texture is made as the movie loads.
    const swf::Shape gradient = {
        .bound = {0, 100, 0, 100},
        .fills = {{.type = FillStyle::Linear, .stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}}}},
        .records = polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}})};
    const Bytes movie = write({.tags = {defineBox(1), defineShape(2, gradient), place({.id = 1}), showFrame()}});
    files["ours.swf"] = movie;
    files["theirs.swf"] = movie;
    root = player->load_file("ours.swf");
    // The fixture's members player and root hide the classes of the same names, so the types need
    // their namespace.
    const smart_ptr<qbswf::player> second = new qbswf::player(&other);
    const smart_ptr<qbswf::root> theirRoot = second->load_file("theirs.swf");
    ASSERT_TRUE(root && theirRoot);
    // The gradient shape is never placed, so these counts can come from loading alone, one texture
    // to each host's handler.
    EXPECT_EQ(ours.gradients, 1);
    EXPECT_EQ(theirs.gradients, 1);

    root->display();
    EXPECT_THAT(ours.calls, ElementsAre("begin", "box 1", "end"));
    EXPECT_THAT(theirs.calls, ElementsAre()) << "one host's movie drew through another host's handler";
    ours.calls.clear();
    theirRoot->display();
    EXPECT_THAT(theirs.calls, ElementsAre("begin", "box 1", "end"));
    EXPECT_THAT(ours.calls, ElementsAre());
}

TEST_F(Root, TakesCallsAndAdvancesFromInsideAnFSCommand) {
    // The commands bracket a use of local.value, so the second shows that the interrupted script
    // still has its variables after the host has re-entered the player.
    load({script("function add(a, b) { return '' + (a + b); } var local = {value: 3};"
                 "fscommand('ask'); fscommand('after', local.value);"),
          showFrame()});
    std::string sum;
    onCommand = [&](const std::string& command) {
        if (command != "ask") return;
        // The arguments arrive as numbers: added they give 1.5, whereas joined as text they would
        // give 10.5.
        sum = root->call_method("add", "%d, %f", 1, 0.5).c_str();
        // An advance from inside a running frame must not run anything again; the expected list
        // has no repeated command.
        root->advance(5);
    };
    runFrames();
    EXPECT_EQ(sum, "1.5");
    EXPECT_THAT(takeCommands(), ElementsAre("ask", "after 3"));
}

TEST_F(Root, MayBeUnloadedFromInsideAnFSCommand) {
    // Drops the fixture's hold on the movie while its script is on the stack. The script must
    // still run to its end, so the second command arrives, and the player must be gone afterwards.
    onCommand = [&](const std::string&) { root = nullptr, player = nullptr; };
    const Tag quit = script("function quit() { fscommand('quit'); fscommand('still', _name + 'here'); }");
    // First the release happens inside a clip's frame script, during an advance; further down it
    // happens inside a function the host called. The player has to survive until the outermost
    // call returns in both cases.
    load({defineSprite(1, {quit, script("quit();"), showFrame()}), place({.id = 1}), showFrame()});
    runFrames();
    EXPECT_EQ(context.players.size(), 0);

    player = new qbswf::player(&context);
    load({quit, showFrame()});
    runFrames();
    root->call_method("quit", "");
    EXPECT_THAT(takeCommands(), ElementsAre("quit", "still here", "quit", "still here"));
    EXPECT_EQ(context.players.size(), 0);
}

TEST_F(Root, ListenersAreWeakListedOnceAndMayLeaveWhileNotified) {
    struct Counter : as_object {
        Counter() : as_object(nullptr) {}
        void advance(float) override {
            ++ticks;
            if (leaves) leaves->remove(this);
        }
        int ticks = 0;
        listener* leaves = nullptr;
    };
    load({showFrame()});
    listener& list = root->get_frame_listeners();
    smart_ptr<Counter> first = new Counter, second = new Counter, third = new Counter;
    // Adding first a second time changes nothing: it ticks once per advance, twice in all.
    for (const auto& counter : {first, second, first, third}) list.add(counter.get_ptr());
    // Leaves the list in the middle of a notification. Third, which comes after it, must not be
    // skipped in that round.
    second->leaves = &list;
    root->advance(0);
    root->advance(0);
    EXPECT_THAT((std::vector{first->ticks, second->ticks, third->ticks}), ElementsAre(2, 1, 2));

    // The list does not keep its listeners alive, so dropping the last pointer shrinks it to third
    // alone.
    first = nullptr;
    EXPECT_EQ(list.size(), 1);
    // Second takes a place freed ahead of third and so comes first, though it was added later. A
    // string index is read as a number, and an index past the two listeners gives null.
    list.add(second.get_ptr());
    EXPECT_EQ(list[0], second.get_ptr());
    EXPECT_EQ(list[qb_string("1")], third.get_ptr());
    EXPECT_EQ(list[2], nullptr);
}

TEST_F(Root, AListenerTakesTheLastFreeSlot) {
    load({showFrame()});
    listener& list = root->get_frame_listeners();
    std::vector<smart_ptr<as_object>> objects;
    for (int i = 0; i < 5; ++i) objects.push_back(new as_object(nullptr));
    for (const auto& object : objects) list.add(object.get_ptr());
    // Slots 1 and 3 become free. The next newcomer gets the last of them, 3, and the one after it
    // gets slot 1.
    list.remove(objects[1].get_ptr());
    objects[3] = nullptr;  // found gone by the count below
    EXPECT_EQ(list.size(), 3);
    const smart_ptr<as_object> late = new as_object(nullptr);
    list.add(late.get_ptr());
    list.add(objects[1].get_ptr());
    // The slots now read 0, 1 (again), 2, late, 4.
    const as_object* expected[] = {objects[0].get_ptr(), objects[1].get_ptr(), objects[2].get_ptr(), late.get_ptr(),
                                   objects[4].get_ptr()};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i], expected[i]) << i;
}

class Button : public support::FlashFixture {
protected:
    /// Boxes 1, 2 and 3 for up, over and down; it is hit between x = 100 and x = 120.
    Button() {
        // Pairs a condition with code that reports a word. Key actions pass condition 0 and a key;
        // the mouse actions leave the key at 0.
        const auto says = [](int condition, const std::string& word, int key = 0) {
            return ButtonAction{condition, compile("fscommand('" + word + "');"), key};
        };
        // The hit area is placed at 50 within a button that is itself at 50, so it lies apart from
        // the artwork, which starts at x = 50. The record for character 99 names nothing that is
        // defined and has to be passed over.
        load({defineBox(1), defineBox(2, 12), defineBox(3), defineBox(4, 20),
              defineButton(
                  5,
                  {{ButtonRecord::Up, 1},
                   {ButtonRecord::Over, 2},
                   {ButtonRecord::Down, 3},
                   {ButtonRecord::Up, 99},
                   {ButtonRecord::HitTest, 4, 1, Matrix::atPixel(50, 0)}},
                  {says(ButtonAction::RollOver, "over"), says(ButtonAction::RollOut, "out"),
                   says(ButtonAction::Press | ButtonAction::Release, "click"), says(ButtonAction::DragOut, "drag out"),
                   says(ButtonAction::DragOver, "drag over"), says(ButtonAction::ReleaseOutside, "outside"),
                   says(0, "up key", 14), says(0, "a key", 'A')}),
              place({.id = 5, .name = "button", .matrix = Matrix::atPixel(50, 0)}), showFrame()});
        runFrames();
    }

    /// The commands that follow, and what is drawn afterwards.
    Lines mouse(float x, bool down) {
        // Works out the topmost entity itself, as no mouse position is reported to the root, and
        // looks 100 twips, or 5 pixels, down.
        mouse_button_state& state = root->get_mouse_button_state();
        state.topmost_entity = clip()->get_topmost_mouse_entity(x * 20, 100);
        state.button_down = down;
        root->generate_mouse_button_events(&state);
        root->display();
        Lines seen = takeCommands();
        // The first and last recorded calls are begin and end, which are left out.
        seen.insert(seen.end(), renderer.calls.begin() + 1, renderer.calls.end() - 1);
        return seen;
    }

    // Constructed before the constructor's body runs, so it is in place when the movie loads.
    support::RecordingRenderer renderer{&context};
};

TEST_F(Button, FollowsTheMouseThroughItsStates) {
    // The artwork is under the mouse here but the hit area is not, so the button stays up.
    EXPECT_THAT(mouse(55, false), ElementsAre("box 1"));
    EXPECT_THAT(mouse(110, false), ElementsAre("over", "box 2"));
    EXPECT_EQ(evaluate("button._width"), "12");
    EXPECT_THAT(mouse(110, true), ElementsAre("click", "box 3"));
    // Dragged off while held, the button shows its over state, and it goes down again when the
    // mouse returns.
    EXPECT_THAT(mouse(0, true), ElementsAre("drag out", "box 2"));
    EXPECT_THAT(mouse(110, true), ElementsAre("drag over", "box 3"));
    EXPECT_THAT(mouse(110, false), ElementsAre("click", "box 2"));
    mouse(110, true);
    // The mouse leaves and lets go in a single report, which must still yield the three events in
    // this order.
    EXPECT_THAT(mouse(0, false), ElementsAre("drag out", "outside", "out", "box 1"));
}

TEST_F(Button, RunsKeyActionsByItsOwnKeyNumbers) {
    // Button actions use the file format's own key numbers, where 14 is the up arrow; the player
    // reports that key as 38. A reported 14 therefore runs nothing, and 0 must not set off the
    // mouse actions, whose key is 0.
    for (const int code : {38, 14, int{'A'}, 0}) player->notify_key_event(static_cast<key::code>(code), true);
    EXPECT_THAT(takeCommands(), ElementsAre("up key", "a key"));
}

TEST_F(Button, OfTheFirstFormActsOnReleaseInTheClipAroundIt) {
    // The fields are the button's id, one record (up state, character 1, depth 1, matrix), the 0
    // that ends the records, and the actions, which have no condition in this form.
    const Bytes body =
        BitWriter().u16(2).u8(1).u16(1).u16(1).matrix({}).u8(0).append(compile("fscommand(_name);")).bytes();
    load({defineBox(1),
          {7, body},
          defineSprite(3, {place({.id = 2, .name = "b"}), showFrame()}),
          place({.id = 3, .name = "menu"}),
          showFrame()});
    EXPECT_FALSE(find("menu.b")->on_event(event_id::PRESS));
    EXPECT_TRUE(find("menu.b")->on_event(event_id::RELEASE));
    EXPECT_THAT(takeCommands(), ElementsAre("menu"));
}

TEST_F(Button, CarriesItsPartsAlongAndKeepsThemThroughCollections) {
    load({defineSprite(1, {script("state = {n: 1}; _root.part = this;"), showFrame()}),
          defineButton(2, {{.id = 1}}, {}), place({.id = 2, .name = "b"}), showFrame()});
    runFrames();
    character* part = find("part");
    EXPECT_EQ(part->get_world_matrix().m02, 0);
    // With the variable deleted, the button alone keeps the part alive. The raw pointer stays
    // valid through the collections only because the button holds on to it.
    execute("b._x = 4; delete _root.part;");
    runFrames(70);
    EXPECT_EQ(part->get_world_matrix().m02, 80);
    EXPECT_FALSE(part->needs_marking());
}

TEST_F(Button, SoundsGoToButtonsOnly) {
    const auto sounds = [](int id) {
        // Holds four sound slots, of which the third, for the press, is filled: sound 9 with the
        // flag that says a loop count follows, here 3.
        return Tag{17, BitWriter().u16(id).u16(0).u16(0).u16(9).u8(0x04).u16(3).u16(0).bytes()};
    };
    // Sounds are aimed at a shape, a sprite, the button and an id that is not defined; loading has
    // to get past the ones that are no button.
    load({defineBox(1), defineSprite(2, {}), defineButton(3, {}, {}), sounds(1), sounds(2), sounds(3), sounds(4),
          place({.id = 3, .name = "b"}), showFrame()});
    auto* button = button_character_definition::cast(find("b")->get_character_def());
    EXPECT_EQ(button->get_sound(button_character_definition::PRESS_SOUND).style.loop_count, 3);
}

}  // namespace
}  // namespace qbswf
