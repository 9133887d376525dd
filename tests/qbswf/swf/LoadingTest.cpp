/*
 * Tests how the player turns the bytes of a movie file into a definition and an instance, and what
 * it logs when those bytes are damaged, cut short or absent. Most tests describe a movie with the
 * project's writer, put it in the fixture's files and load it, either with read() for the
 * definition alone or with load() for a running root. They then compare the FSCommands, the log
 * and the library with what is expected. Later tests replace host hooks, the context or the sound
 * handler to see which calls the loader makes.
 */
#include "qbswf/base/host_hooks.h"
#include "qbswf/render/render.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/support/RecordingRenderer.h"
#include "qbswf/swf/bitmap_character_def.h"
#include "qbswf/swf/sprite_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/tag_loaders.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <random>

namespace qbswf {
namespace {

using namespace swf;
using testing::ElementsAre;
using testing::HasSubstr;

class Loading : public support::FlashFixture {
protected:
    // Returns the definition and leaves `root` alone. Each call takes a new name, file1 first, so
    // the player cannot answer from its library, and log lines begin with that name.
    smart_ptr<movie_def_impl> read(const Bytes& bytes) {
        const std::string name = "file" + std::to_string(++m_reads);
        files[name] = bytes;
        return player->create_movie(name.c_str());
    }
    smart_ptr<movie_def_impl> read(const Movie& movie) { return read(write(movie)); }

    /// Uses most kinds of tag.
    Movie variedMovie() {
        // One script serves the button, the init action and the clip's load event. It reports the
        // _name of the clip it runs on, which is empty for the root.
        const Bytes report = compile("fscommand('event', _name);");
        return {.tags = {backgroundColor({1, 2, 3}), defineBox(1), defineSprite(2, {place({.id = 1}), showFrame()}),
                         defineButton(3, {{.id = 1}}, {{ButtonAction::Press, report}}), exportAsset(2, "Clip"),
                         doInitAction(2, report),
                         place({.id = 2,
                                .name = "a",
                                .matrix = Matrix::atPixel(3, 4),
                                .blendMode = 3,
                                .filters = {{}},
                                .clipActions = {{ClipAction::Load, report}}}),
                         place({.depth = 2, .id = 3}), showFrame(), frameLabel("later"),
                         modify({.matrix = Matrix::atPixel(30, 4)}), removeAt(2), script("fscommand('at', a._x);"),
                         showFrame()}};
    }

private:
    int m_reads = 0;
};

TEST_F(Loading, AgreesWithAMovieAssembledByHand) {
    // clang-format off
    const Bytes byHand = {
        'F', 'W', 'S', 8, 56, 0, 0, 0,
        0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00,  // 15-bit fields: 0, 11000, 0, 8000
        0x00, 0x18, 0x01, 0x00,                                // 24 frames a second; one frame
        0x43, 0x02, 0x11, 0x22, 0x33,                          // SetBackgroundColor
        0xC8, 0x09, 7, 0, 1, 0, 0x40, 0x00, 0x00, 0x00,        // DefineSprite 7: one frame, ShowFrame, End
        0x8E, 0x06, 0x26, 3, 0, 7, 0,                          // PlaceObject2: name, matrix and id; depth 3
        0x0E, 0xA3, 0x60, 'l', 'o', 'g', 'o', '1', 0,          // 7-bit translation: 40, -20
        0x40, 0x00, 0x00, 0x00};                               // ShowFrame, End
    // clang-format on
    const Movie described = {
        .tags = {backgroundColor({0x11, 0x22, 0x33}), defineSprite(7, {showFrame()}),
                 place({.depth = 3, .id = 7, .name = "logo1", .matrix = Matrix::atPixel(2, -1)}), showFrame()},
        .width = 550,
        .height = 400,
        .frameRate = 24};
    // First the writer is held to the bytes, then the reader below is given the same bytes. The
    // length field of 56 is the sum of the rows: 8 + 9 + 4 + 5 + 10 + 7 + 9 + 4.
    EXPECT_EQ(write(described), byHand);

    root = read(byHand)->create_instance();
    // The size arrives in twips: 11000 / 20 = 550 and 8000 / 20 = 400.
    EXPECT_THAT((std::vector{root->get_movie_width(), root->get_movie_height(), root->get_movie_version()}),
                ElementsAre(550, 400, 8));
    EXPECT_EQ(root->get_frame_rate(), 24);
    EXPECT_EQ(root->get_background_color(), (rgba{0x11, 0x22, 0x33, 255}));
    // The translation of 40 and -20 twips reads back as 2 and -1 pixels.
    EXPECT_EQ(evaluate("logo1._x + ' ' + logo1._y + ' ' + logo1._target + ' ' + $version"), "2 -1 /logo1 LINUX");
    EXPECT_EQ(takeLog(), "");
}

TEST_F(Loading, GivesTheSameMovieCompressedOrNot) {
    for (const bool compressed : {false, true}) {
        Movie movie = variedMovie();
        movie.compressed = compressed;
        load(movie);
        runFrames(2);
        // The init action reports from the unnamed root, then clip "a" from its load event. "at
        // 30" comes from the second frame, after the modify tag has moved the clip from 3 to 30.
        // The button is not pressed and so stays silent.
        EXPECT_THAT(takeCommands(), ElementsAre("event", "event a", "at 30"));
        // Labels are found whatever their case, and frames count from 0.
        EXPECT_EQ(clip()->get_frameid_from_label("LATER"), 1);
        EXPECT_EQ(find("a")->get_effect().blend, blend_mode::MULTIPLY);
        EXPECT_EQ(find("a")->get_effect().filters.size(), 1);
        // Both counts must agree for the compressed file too.
        EXPECT_EQ(clip()->get_loaded_bytes(), clip()->get_file_bytes());
        EXPECT_EQ(takeLog(), "");
    }
}

TEST_F(Loading, EndsAndSaysSoForEveryTruncation) {
    constexpr size_t kZlibTrailer = 6;  // The checksum and the end of the last block hold none of the movie.
    for (const bool compressed : {false, true}) {
        Movie movie = variedMovie();
        movie.compressed = compressed;
        const Bytes whole = write(movie);
        // Tries each length from an empty file up to one byte short of the whole.
        for (size_t size = 0; size < whole.size(); ++size) {
            // A cut inside the header may give no movie at all; a cut further on gives one that
            // must still play to its end.
            if (const auto cut = read(Bytes(whole.begin(), whole.begin() + static_cast<long>(size)))) {
                root = cut->create_instance();
                runFrames(3);
            }
            // Taken before the skip below, so that one length's messages do not run into the next
            // one's.
            const std::string log = takeLog();
            // With 6 trailing bytes, a file of 200 would be exempt from length 194 on: the movie's
            // data may be complete there, so no message is required.
            if (compressed && size + kZlibTrailer >= whole.size()) continue;
            EXPECT_THAT(log, testing::AnyOf(HasSubstr("SWF header"), HasSubstr("cut short"))) << size;
        }
    }
}

// A damaged movie is told of once, in a line that begins with its file, also when a later frame of it runs.
TEST_F(Loading, NamesTheFileInTheOneLineAboutADamagedMovie) {
    const Bytes whole = write(variedMovie());
    // Half of the file keeps a valid header, so this movie can load and run, while the picture has
    // the wrong first bytes.
    files["menus/cut.swf"] = Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
    files["menus/picture.swf"] = {'P', 'N', 'G', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const char* name : {"menus/cut.swf", "menus/picture.swf"}) {
        SCOPED_TRACE(name);
        if (const auto movie = player->create_movie(name)) {
            root = movie->create_instance();
            runFrames(3);
        }
        const std::string log = takeLog();
        // Counting line ends catches a second message from any stage, loading or playing.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_THAT(log, testing::StartsWith(std::string(name) + ": ")) << log;
    }
}

TEST_F(Loading, SurvivesDamagedMovies) {
    // Gives display() a renderer to draw to. It is a local, so it leaves the context before the
    // fixture takes the player down.
    const support::RecordingRenderer renderer{&context};
    const Bytes whole = write(variedMovie());
    // The fixed seed makes the same 400 damaged files on each run, so a failure can be repeated.
    std::mt19937 random(9);
    int played = 0;
    for (int trial = 0; trial < 400; ++trial) {
        Bytes damaged = whole;
        for (int hit = 0; hit < 3; ++hit) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
        // The old root goes before the player it belongs to. A new player for each trial starts
        // with an empty library.
        root = nullptr;
        player = new qbswf::player(&context);
        const auto movie = read(damaged);
        if (!movie) continue;
        root = movie->create_instance();
        // Steps of a whole second, far longer than a frame.
        for (int frame = 0; frame < 3; ++frame) root->advance(1);
        // Going back to the first frame after playing makes the timeline restore an earlier state
        // from damaged tags.
        root->goto_frame(0);
        root->display();
        ++played;
    }
    // Guards the test itself: if most files were refused at the header, surviving them would prove
    // little.
    EXPECT_GT(played, 300);
}

TEST_F(Loading, RefusesAndForgetsWhatIsNoMovie) {
    files["a.swf"] = {'P', 'N', 'G', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(player->create_movie("a.swf"));
    EXPECT_THAT(takeLog(), HasSubstr("file does not start with a SWF header!"));
    // A refused file leaves no entry, so the last load_file("a.swf") below has to ask for the file
    // again and meets the absent opener.
    EXPECT_EQ(player->get_chardef_library().size(), 0);

    EXPECT_FALSE(player->create_movie("b.swf"));
    EXPECT_EQ(takeLog(), "failed to open 'b.swf'; can't create movie.\n");
    // The fixture's opener answers null for an unknown path; this one returns a file object whose
    // opening has failed. The two cases have different messages.
    context.file_opener = [](const char* path) { return std::make_unique<qb_file>(path, "rb"); };
    EXPECT_FALSE(player->create_movie("/nowhere/b.swf"));
    EXPECT_EQ(takeLog(), "error: file opener can't open '/nowhere/b.swf'\n");
    context.file_opener = nullptr;
    EXPECT_FALSE(player->load_file("a.swf"));
    EXPECT_THAT(takeLog(), HasSubstr("no file opener function"));
}

TEST_F(Loading, ReadsAPathOnceWhateverItsCase) {
    // Static because the hook captures nothing. The fixture's destructor resets the hooks.
    static std::string printed;
    s_host_hooks.print = [](const char* line) { printed = line; };
    files["Menu.swf"] = write({});
    root = player->load_file("Menu.swf");
    EXPECT_EQ(printed, "Loading SWF ******************* Menu.swf");
    // `files` has no entry spelled this way, so the definition can only come from the library, as
    // the count of one opened file confirms.
    EXPECT_EQ(player->create_movie("MENU.SWF").get_ptr(), root->get_movie_definition());
    EXPECT_EQ(filesOpened, 1);
    // A movie written without tags still has one frame.
    EXPECT_EQ(clip()->get_frame_count(), 1);
}

TEST_F(Loading, ClearingTheLibraryLeavesAPlayingMovieAlone) {
    load(variedMovie());
    // The report about definitions still in use goes to standard output, not to the log callback.
    testing::internal::CaptureStdout();
    player->clear_library();
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("memory leaks is found out"));
    runFrames(2);
    // The root holds its own definition, so the second frame's script still runs after the library
    // is emptied.
    EXPECT_EQ(takeCommands().back(), "at 30");
}

TEST_F(Loading, APlayerLetGoReportsOnlyTheDefinitionsThatSomethingElseStillHolds) {
    load(variedMovie());
    runFrames(2);
    // The root, its clips and the definition go with the player: what it let go of waits for its deletion while its
    // destructor runs, and is no leak.
    root = nullptr;
    testing::internal::CaptureStdout();
    player = nullptr;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A definition that the test keeps outlives the player, and is reported.
    player = new qbswf::player(&context);
    load(variedMovie());
    // The second load() has named its file movie1.swf, and the library answers with the definition
    // that is already playing. The assertion below makes sure of that, as the counts that follow
    // would otherwise concern another object.
    const qbswf::smart_ptr<qbswf::movie_def_impl> held = player->create_movie("movie1.swf");
    ASSERT_EQ(held.get_ptr(), root->get_movie_definition());
    root = nullptr;
    testing::internal::CaptureStdout();
    player = nullptr;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_THAT(printed, HasSubstr("memory leaks is found out: on exit movie_definition_sub ref_count > 1\n"));
    // While the player reports, `held` is one of the two references; the other is gone once the
    // player is.
    EXPECT_THAT(printed, HasSubstr(", ref_count = 2\n"));
    EXPECT_EQ(held->get_ref_count(), 1) << "the definition lives on, held by the test alone";
}

TEST_F(Loading, SkipsUnknownTagsAndStopsAtAnEarlyEnd) {
    // Tag 123 is skipped and box 1 after it still loads. The end tag between the boxes stops the
    // reading before box 2.
    const auto movie = read(Movie{.tags = {{123, {1, 2}}, defineBox(1), {0}, defineBox(2)}});
    EXPECT_EQ(takeLog(),
              "file1: *** no tag loader for type 123\n"
              "file1: warning: hit stream-end tag, but not at the end of the file yet; stopping for safety\n");
    EXPECT_TRUE(movie->get_character_def(1));
    EXPECT_FALSE(movie->get_character_def(2));
}

// The late script stands after the last frame of the sprite and after the single declared frame of
// the movie, there also as an init action and behind a further ShowFrame. None of them may run.
TEST_F(Loading, DropsTagsAfterTheLastDeclaredFrame) {
    const Tag late = script("fscommand('late');");
    load({.tags = {defineSprite(1, {showFrame(), late}), place({.id = 1}), showFrame(), late,
                   doInitAction(1, late.body), showFrame(), late},
          .frameCount = 1});
    runFrames(3);
    EXPECT_THAT(takeCommands(), ElementsAre());
}

TEST_F(Loading, KeepsTheLaterOfTwoEntries) {
    const Tags labelledTwice = {frameLabel("a"), showFrame(), frameLabel("a"), showFrame()};
    Movie movie = {.tags = {defineBox(1, 5), defineBox(1, 7), defineSprite(2, labelledTwice)}};
    // Brings the movie to 52 characters, so the repeated id 1 is looked up among many others.
    for (int id = 10; id < 60; ++id) movie.tags.push_back(defineBox(id));
    movie.tags.insert(movie.tags.end(), labelledTwice.begin(), labelledTwice.end());
    const auto loaded = read(movie);

    rect bound;
    loaded->get_character_def(1)->get_bound(&bound);
    // The second box 1 is 7 pixels wide, 7 * 20 = 140 twips; the first would give 100.
    EXPECT_EQ(bound.x_max, 140);
    int inMovie = 0, inSprite = 0;
    loaded->get_labeled_frame("A", &inMovie);
    cast_to<sprite_definition>(loaded->get_character_def(2))->get_labeled_frame("A", &inSprite);
    EXPECT_EQ(std::pair(inMovie, inSprite), std::pair(1, 1));
    // One line is logged, although the sprite and the movie both repeat a label and box 1 is
    // defined twice.
    EXPECT_EQ(takeLog(), "file1: add_frame_name(1, 'a') -- frame name already assigned to frame 0; overriding\n");
}

TEST_F(Loading, DropsDefinitionsInsideSpritesHoweverDeepTheyNest) {
    constexpr int kLevels = 50'000, kLevelSize = 10;
    BitWriter nested;
    // A level is 10 bytes: a sprite's id and frame count, then the long header of the next sprite,
    // whose length covers the levels still to come. The outermost header announces 499,990 bytes
    // and the innermost 0. A loader that recursed into them would go 50,000 calls deep.
    for (int level = kLevels; level > 0; --level) nested.u16(1).u16(1).u16(39 << 6 | 63).u32((level - 1) * kLevelSize);
    const auto movie =
        read(Movie{.tags = {{39, nested.bytes()}, defineSprite(2, {defineBox(3), exportAsset(1, "x")})}});
    EXPECT_FALSE(movie->get_character_def(3));
    // The nested sprite and box 3 account for one line each, so the levels further down are not
    // reported, which shows that they are not entered.
    EXPECT_EQ(takeLog(),
              "file1: add_character tag appears in sprite tags!\nfile1: add_character tag appears in sprite tags!\n"
              "file1: can't export from sprite\n");
}

TEST_F(Loading, KeepsScenesClassesFlagsAndTheDebugId) {
    // Numbers here hold 7 bits to a byte, lowest first, with the top bit set when more follow.
    // 0xFF 0x7F claims 16383 labels where one is given, and 0x80 0x01 puts that label at frame
    // 128.
    const Bytes scenes = BitWriter().u8(1).u8(0).string("Intro").u8(0xFF).u8(0x7F).u8(0x80).u8(1).string("far").bytes();
    const auto movie = read(Movie{.tags = {{86, scenes},
                                           {76, BitWriter().u16(1).u16(4).string("Main").bytes()},
                                           {69, {0x08, 0, 0, 0}},
                                           {63, Bytes(16, 9)},
                                           {77, {'x', 0}},
                                           {24}}});
    EXPECT_EQ(*movie->get_scenes().lookup(0), "Intro");
    EXPECT_EQ(movie->get_frame_labels().size(), 1);  // Far fewer than the tag claims.
    EXPECT_EQ(*movie->get_frame_labels().lookup(128), "far");
    EXPECT_EQ(*movie->get_symbol_classes().lookup(4), "Main");
    EXPECT_TRUE(movie->get_file_flags().action_script_3);
    EXPECT_FALSE(movie->get_file_flags().has_metadata);
    EXPECT_EQ(movie->get_debug_id()[15], 9);
    // An unknown tag would be logged, so an empty log also shows that tags 77 and 24 have loaders.
    EXPECT_EQ(takeLog(), "");
}

/// Two hosts at once, each with its own context: a player opens its files and sends its commands through its own.
TEST_F(Loading, EachPlayerReadsAndReportsThroughTheHooksOfItsOwnContext) {
    static Bytes s_otherMovie;
    static std::vector<std::string> s_otherCommands;
    // Both movies play under the path "a.swf" and differ in the width of the box, 40 here and 25
    // in the fixture's, so a mixed-up hook shows in the number reported.
    s_otherMovie = write({.tags = {defineBox(1, 40), place({.id = 1, .name = "box"}),
                                   script("fscommand('other', box._width);"), showFrame()}});
    // Statics outlive the test body, so a repeated run must begin with an empty list.
    s_otherCommands.clear();
    files["a.swf"] = write({.tags = {defineBox(1, 25), place({.id = 1, .name = "box"}),
                                     script("fscommand('own', box._width);"), showFrame()}});

    player_context other;
    other.file_opener = [](const char*) {
        return std::make_unique<qb_file>(qb_file::memory_buffer, static_cast<int>(s_otherMovie.size()),
                                         s_otherMovie.data());
    };
    other.fscommand_handler = [](character*, const char* command, const char* arguments) {
        s_otherCommands.push_back(std::string(command) + " " + arguments);
    };
    // With this off the second player's library stays empty, while the fixture's player keeps one
    // entry.
    other.use_cached_movie_definitions = false;
    {
        // The block ends the second player before its context, and the list of players can then be
        // checked to be empty.
        const smart_ptr<qbswf::player> second = new qbswf::player(&other);
        const smart_ptr<qbswf::root> theirs = second->load_file("a.swf");
        root = player->load_file("a.swf");
        ASSERT_TRUE(theirs && root);
        theirs->advance(1);
        root->advance(1);
        EXPECT_EQ(second->get_chardef_library().size(), 0);
        EXPECT_EQ(player->get_chardef_library().size(), 1);
    }
    EXPECT_THAT(takeCommands(), ElementsAre("own 25"));
    EXPECT_THAT(s_otherCommands, ElementsAre("other 40"));
    EXPECT_EQ(other.players.size(), 0);
}

TEST_F(Loading, ImportsFromTheWorkFolderAndKeepsTheSourceAlive) {
    // Id 9 is exported without being defined, which must cost a log line and not the whole import.
    files["menus/shared.swf"] = write({.tags = {defineBox(1, 25), defineSprite(2, {place({.id = 1}), showFrame()}),
                                                exportAsset(2, "Panel"), exportAsset(9, "Nothing")}});
    player->set_workdir("menus/");
    // Without the library, the importing movie itself has to keep the source's definition alive
    // for the panel to be drawn.
    context.use_cached_movie_definitions = false;
    // Names match whatever their case, and the importer's id 5 stands for the source's id 2.
    load({importAsset("shared.swf", 5, "PANEL"), importAsset("shared.swf", 6, "Nothing"),
          place({.id = 5, .name = "panel"}), showFrame()});
    context.use_cached_movie_definitions = true;
    EXPECT_EQ(evaluate("panel._width"), "25");
    EXPECT_THAT(takeLog(), HasSubstr("export error: don't know how to export resource 'Nothing'\n"));
}

TEST_F(Loading, CutsImportsThatGoInACircle) {
    files["a.swf"] = write({.tags = {importAsset("b.swf", 1, "x"), defineBox(2)}});
    // The circle closes through another spelling of a.swf, so it must be recognised without regard
    // to case. Import "y" fails, but box 2 still reaches a.swf as its character 1.
    files["b.swf"] = write({.tags = {importAsset("A.SWF", 1, "y"), defineBox(2), exportAsset(2, "x")}});
    EXPECT_TRUE(player->create_movie("a.swf")->get_character_def(1));
    EXPECT_THAT(takeLog(), HasSubstr("can't import movie from url A.SWF\n"));
}

TEST_F(Loading, ShowsTheHostsTextureForAnExportedBitmap) {
    struct Picture : bitmap_character_def {
        using bitmap_character_def::bitmap_character_def;
        bitmap_info* get_bitmap_info() const override { return pixels.get_ptr(); }
        // Made through the player's renderer, so the renderer below must be in the context before
        // the movie is read.
        smart_ptr<bitmap_info> pixels =
            render::create_bitmap_info_native(render_handler_of(get_player()), 8, 4, nullptr);
    };
    // The address of this variable serves as a texture pointer that is passed along and compared,
    // not used as a texture.
    static int token;
    static auto* const texture = reinterpret_cast<kelvor::video::ITexture*>(&token);
    const support::RecordingRenderer renderer{&context};
    register_tag_loader(999, [](stream* in, int, movie_definition_sub* movie) {
        movie->add_bitmap_character(in->read_u8(), new Picture(movie->get_player()));
    });
    register_texture_loader_callback([](const char* name, int width, int height) {
        // Name and size must both fit, so the bitmap exported as "own" gets null and keeps its own
        // pixels.
        return name == std::string("icon.png") && width == 8 && height == 4 ? texture : nullptr;
    });

    const auto movie = read(Movie{.tags = {{999, {1}}, {999, {2}}, exportAsset(1, "icon.png"), exportAsset(2, "own")}});
    const auto textureOf = [&](int index) {
        // Indices follow the order of the tags: 0 is character 1 and 1 is character 2. The cast
        // holds because the renderer in use makes Bitmap objects.
        return static_cast<support::RecordingRenderer::Bitmap*>(movie->get_bitmap_info(index))->texture;
    };
    EXPECT_EQ(textureOf(0), texture);
    EXPECT_EQ(textureOf(1), nullptr);
    EXPECT_EQ(movie->get_exported_resource("OWN"), movie->get_bitmap_character(2));
}

struct MockSoundHandler : sound_handler {
    /// The handler of the host's players while it lives.
    explicit MockSoundHandler(player_context& host) : m_host(host) { host.sounds = this; }
    ~MockSoundHandler() override { m_host.sounds = nullptr; }
    bool is_ready() override { return true; }
    MOCK_METHOD(int, make_sample, (const void*, int, int, format_type, int, bool), (override));
    MOCK_METHOD(int, load_sample_file, (const char*), (override));
    MOCK_METHOD(void, feed_sample, (int, const void*, int), (override));
    MOCK_METHOD(void, start_sample, (int, int), (override));
    MOCK_METHOD(void, set_sample_volume, (int, int), (override));
    MOCK_METHOD(void, halt_sample, (int), (override));
    MOCK_METHOD(void, halt_all, (), (override));
    MOCK_METHOD(void, drop_sample, (int), (override));
    MOCK_METHOD(void, hold_sample, (int, bool), (override));
    MOCK_METHOD(int, sample_position, (int), (override));

private:
    player_context& m_host;
};

// Written by the allocation hook, which captures nothing and so needs a variable outside the test.
std::size_t s_largest_block = 0;

TEST_F(Loading, ALengthTheFileCannotHoldCostsNoMemory) {
    // A top-level tag may claim 2 GB in a file of a few hundred bytes, and a length inside it may believe the tag.
    const auto u30 = [](uint32_t v) {
        // Puts out 7 bits at a time, lowest first, with the top bit as the sign that more follow:
        // 0x7FFFFF00 becomes 80 FE FF FF 07.
        Bytes out;
        for (; v >= 0x80; v >>= 7) out.push_back(uint8_t(v | 0x80));
        out.push_back(uint8_t(v));
        return out;
    };
    const auto cat = [](Bytes left, const Bytes& right) {
        left.insert(left.end(), right.begin(), right.end());
        return left;
    };
    Bytes abc = {1, 0, 0, 0, 0, 16, 0, 46, 0, 0, 0, 0, 0, 0, 0, 0};  // flags, no name, version, seven empty pools
    abc = cat(abc, {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1});      // a method, no metadata or classes, one body
    abc = cat(cat(abc, u30(0x7FFFFF00u)), {0x47});                   // whose code is "2 GB" long
    const Bytes image = {1, 0, 4, 0, 4, 0, 0, 0x00, 0x00, 0xFF, 0x7F, 'P'};  // raw file of "2 GB"
    const Bytes sound = {1, 0, 0x1E, 0x00, 0x00, 0xFF, 0x7F, 0x12, 0x34};    // ADPCM, "2 G" mono samples
    const struct {
        int code;
        Bytes body;
    } cases[] = {{82, abc}, {200, image}, {14, sound}};
    // Sounds are decoded only for a handler, into memory that the allocation hook does not see; the handler sees it.
    testing::NiceMock<MockSoundHandler> handler(context);
    // Expects exactly one call, for the sound, with both its byte and sample counts below
    // 1,048,576.
    EXPECT_CALL(handler, make_sample(testing::_, testing::Lt(1 << 20), testing::Lt(1 << 20), testing::_, testing::_,
                                     testing::_));

    const auto allocate = s_host_hooks.allocate;
    // Notes the size of a request before passing it on, so even a large block that is freed at
    // once is seen.
    s_host_hooks.allocate = [](std::size_t size, MemHint hint) {
        s_largest_block = std::max(s_largest_block, size);
        return SwfAlloc(size, hint);
    };
    for (const auto& [code, body] : cases) {
        Bytes file = write(Movie{});
        file.resize(file.size() - 2);  // the End tag
        // The header is in the long form with a length of 0x7FFFFFF0. For code 82 its first two
        // bytes are 0xBF and 0x14.
        file = cat(cat(file, {uint8_t(code << 6 | 0x3F), uint8_t(code >> 2), 0xF0, 0xFF, 0xFF, 0x7F}), body);
        // Corrects the low byte of the file length, which is enough while the file is shorter than
        // 256 bytes.
        file[4] = uint8_t(file.size());
        s_largest_block = 0;
        read(file);
        EXPECT_LT(s_largest_block, 1u << 20) << code;
    }
    s_host_hooks.allocate = allocate;
    takeLog();
}

TEST_F(Loading, HandsTheStreamSoundToTheHandler) {
    // A strict mock fails on a call that is not listed, and the sequence fixes the order of those
    // that are.
    testing::StrictMock<MockSoundHandler> sound(context);
    const testing::InSequence inOrder;
    // The numbers come from tag 18 below: 0x40 0x02 is 576 samples, and 0x2B holds MP3, 22050 Hz
    // and stereo. The returned 4 is the handle that the later calls must carry.
    EXPECT_CALL(sound, make_sample(nullptr, 0, 576, sound_handler::FORMAT_MP3, 22050, true))
        .WillOnce(testing::Return(4));
    // Of the block's 7 bytes the first 4 are taken off and 3 are fed. Two blocks are loaded but
    // one feed is expected, as the first block comes before tag 18.
    EXPECT_CALL(sound, feed_sample(4, testing::_, 3));
    EXPECT_CALL(sound, start_sample(4, 0));
    EXPECT_CALL(sound, hold_sample(4, true));
    EXPECT_CALL(sound, drop_sample(4));

    const Tag block = {19, {0, 0, 0, 0, 1, 2, 3}};
    load({block, {18, {0, 0x2B, 0x40, 0x02, 0, 0}}, showFrame(), block, showFrame()});
    runFrames(2);
    // Stopping the root holds the sound and does not drop it.
    root->set_play_state(character::STOP);
    // Root and player go here, while the mock still lives to receive drop_sample().
    root = nullptr;
    player = nullptr;
}

}  // namespace
}  // namespace qbswf
