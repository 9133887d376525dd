#include "game/app/Application.h"
#include "game/data/DataFiles.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "menuqz/MenuQZ.h"
#include "qbswf/swf/geometry.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"
#include "support/RestingButtons.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Every button of every movie that the sample makes, found in the movies themselves rather than in a list: each is
// pressed, held, and let go on it, and pressed again and slid off before it is let go. Held, it shows itself pressed
// and stands still; let go either way, it stands still as it is drawn at rest, however often it has been used.

namespace {

using support::MovieButton;
using support::RunningGame;

constexpr float kTwips = 20;
/// Points across a button, each way, tried for one that takes its touch.
constexpr int kGrid = 5;
/// Frames of the menus' own step between the touches, at the game's pace.
constexpr int kFrames = 4;
constexpr std::uint32_t kFrameMilliseconds = 17;

/// The menu movies that the sample's data holds, by their file names.
std::vector<std::string> sampleMovies() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(RunningGame::sampleData() / "data/swf/Menus"))
        if (entry.path().extension() == ".swf") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// One movie loaded alone on the game's menu layer, drawn at its own size; its commands go nowhere.
struct LoneMovie {
    MenuQZ movie;

    explicit LoneMovie(const std::string& name) {
        // The title's context, on which the menus load every screen.
        IMenuBase* title = Application::running()->getMenuMgr()->getScreen(MENU_MAIN_MENU);
        qbswf::player_context* context = title && title->GetPlayer() ? title->GetPlayer()->get_context() : nullptr;
        movie.Load(GameCommon::getFileName(("data/swf/Menus/" + name).c_str()), context);
        if (!movie.IsLoaded()) return;
        movie.SetViewport(0, 0, movie.GetRoot()->get_movie_width(), movie.GetRoot()->get_movie_height());
        step();
    }
    ~LoneMovie() { movie.Unload(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) movie.Update(kFrameMilliseconds, true);
    }
    void touch(float x, float y, bool down) { movie.UpdateCursor({x, y, 0, down ? 1 : 0}, 0); }

    /// The button at its place in the movie's list, shown with everything around it and enabled, as a screen shows it
    /// when it offers it.
    std::optional<MovieButton> offer(std::size_t index) {
        std::optional<MovieButton> button = showAgain(index);
        if (button) button->clip->set_enabled(true);
        return button;
    }
    /// The same, shown as a screen shows it again (a popup's second notice), but enabled only if the movie left it so:
    /// one that it disabled when it was used is a choice drawn pressed, which takes no tap until another is chosen.
    std::optional<MovieButton> showAgain(std::size_t index) {
        std::vector<MovieButton> buttons = support::buttonsOf(movie);
        if (index >= buttons.size()) return std::nullopt;
        MovieButton button = buttons[index];
        for (qbswf::character* clip = button.clip; clip; clip = clip->get_parent()) clip->set_visible(true);
        return button;
    }

    /// A point of the movie's pixels where the button takes a touch, or none where everything over it takes them.
    std::optional<qbswf::point> pointOn(const MovieButton& button) {
        qbswf::rect bound;
        button.clip->get_bound(&bound);
        if (qbswf::character* parent = button.clip->get_parent()) parent->get_world_matrix().transform(&bound);
        for (int row = 0; row < kGrid; ++row) {
            for (int column = 0; column < kGrid; ++column) {
                const float x = bound.x_min + bound.width() * (column + 0.5f) / kGrid;
                const float y = bound.y_min + bound.height() * (row + 0.5f) / kGrid;
                for (qbswf::character* hit = movie.GetFlashRoot()->get_topmost_mouse_entity(x, y); hit;
                     hit = hit->get_parent())
                    if (hit == button.clip) return qbswf::point{x / kTwips, y / kTwips};
            }
        }
        return std::nullopt;
    }
};

class SampleButtons : public ::testing::Test {
protected:
    SampleButtons() { EXPECT_TRUE(game.toTitle(3)); }
    RunningGame game;
};

TEST_F(SampleButtons, EveryButtonOfEveryMovieShowsItselfPressedWhileHeldAndStandsAtRestOnceLetGo) {
    int swept = 0;
    for (const std::string& name : sampleMovies()) {
        std::size_t count = 0;
        {
            LoneMovie loaded(name);
            ASSERT_TRUE(loaded.movie.IsLoaded()) << name;
            count = support::buttonsOf(loaded.movie).size();
            for (const MovieButton& button : support::buttonsOf(loaded.movie))
                EXPECT_EQ(support::restlessness(loaded.movie, button), "")
                    << name << ": " << button.path << " at first";
        }
        for (std::size_t index = 0; index < count; ++index) {
            for (const bool slidOff : {false, true}) {
                LoneMovie loaded(name);
                const std::optional<MovieButton> button = loaded.offer(index);
                ASSERT_TRUE(button) << name << ": button " << index;
                const std::string what = name + ": " + button->path + (slidOff ? ", slid off" : ", let go on it");
                const std::optional<qbswf::point> at = loaded.pointOn(*button);
                ASSERT_TRUE(at) << what << ": no point of it takes a touch";
                // Used twice: a button that comes back wrong after its first use showed so on its second.
                for (int use = 1; use <= 2; ++use) {
                    loaded.touch(at->x, at->y, true);
                    loaded.step(kFrames);
                    EXPECT_TRUE(support::heldDown(loaded.movie, *button)) << what << ", use " << use;
                    EXPECT_EQ(support::restlessness(loaded.movie, *button), "") << what << ", held, use " << use;
                    EXPECT_EQ(button->clip->get_current_frame(), button->pressedFrame)
                        << what << ", held, use " << use << ": it shows itself pressed";
                    if (slidOff) {
                        // Off the movie's stage, where nothing takes a touch.
                        loaded.touch(-50, -50, true);
                        loaded.step();
                        loaded.touch(-50, -50, false);
                    } else {
                        loaded.touch(at->x, at->y, false);
                    }
                    loaded.step(kFrames);
                    EXPECT_EQ(support::restlessness(loaded.movie, *button), "") << what << ", use " << use;
                    if (!loaded.showAgain(index) || !RenderQZ::CanHandleMouseEvent(button->clip)) break;
                }
                ++swept;
            }
        }
    }
    // The sample's menus have buttons by the hundred; a walk that found few has lost its way into the movies.
    EXPECT_GT(swept, 200);
    RecordProperty("ButtonsSwept", swept);
}

}  // namespace
