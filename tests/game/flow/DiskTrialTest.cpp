
namespace {

// The sample's data without one file that the start or a new game reads: the game does not wait for what cannot
// come. What the start missed is told at the title; what a new game misses takes the player back to the title, which
// tells it. Either way in a notice that names the file, and in one line of the log.
TEST(DiskTrial, DataWithoutAFileThatTheGameNeedsSaysWhichOnScreenAndInOneLine) {
    struct Lack {
        const char* file;
        bool byTheStart;  ///< Missed before the title; else by the new game's loading.
    };
    const Lack lacks[] = {
        {"data/script/questdefine.lua", true},
        {"data/swf/Menus/loading.swf", false},
        {"data/3d/level/city1.zozi", false},
    };
    for (const Lack& lack : lacks) {
        SCOPED_TRACE(lack.file);
        support::TempFolder place;
        fs::copy(RunningGame::sampleData(), place / "data", fs::copy_options::recursive);
        ASSERT_TRUE(fs::remove(place / "data" / lack.file));
        RunningGame::Settings settings;
        settings.dataFolder = place / "data";
        gametest::LogLines log;
        RunningGame game(settings);
        Hands player(game);
        ASSERT_TRUE(game.toTitle());
        game.runFrames(10);
        const std::string told = "The game's data is incomplete: " + std::string(lack.file) + " is missing.";
        if (!lack.byTheStart) {
            EXPECT_EQ(notice(), "") << "the start missed nothing";
            ASSERT_TRUE(player.tap(MENU_MAIN_MENU, "btn_new"));
            game.runFrames(8);
            ASSERT_TRUE(game.stepUntil([] { return !notice().empty(); }, 900)) << "the new game waits for ever";
            EXPECT_EQ(state().getState(), GAME_MAIN_MENU);
            EXPECT_TRUE(logged(log, lack.file, "the level city1 cannot be loaded: its data lacks"));
        }
        EXPECT_EQ(notice().substr(0, told.size()), told);
        const auto lines = std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
            return line.find("the game's data at ") != std::string::npos;
        });
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(logged(log, lack.file, "that it needs"));
    }
}

}  // namespace
