#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvor::scene {
class ISceneNode;
}
namespace kelvor::core {
template <class T>
struct aabbox3d;
}

namespace support {

class RunningGame;

/// What a node and its shown children draw, in the world, as the game's camera reads it: the box about all their
/// meshes, each turned as it stands; false when none of them draws anything.
bool drawnBox(const kelvor::scene::ISceneNode& node, kelvor::core::aabbox3d<float>& box);

/// What the player gave the game before a frame, as the running game passed it on.
struct PlayInput {
    enum Kind { Press, Move, Release, Back, Menu };
    Kind kind = Press;
    /// Where the touch lands on the game's screen: on a display turned round, not where the host reported it.
    int x = 0;
    int y = 0;
    int pointer = 0;

    /// A touch that the host reports at `x`, `y`, read where the host bridge hands it to the game; nothing when the
    /// bridge drops it, as it does while the OpenGL context is restored.
    static std::optional<PlayInput> touch(Kind kind, int x, int y, int pointer);
};

struct RuleSight;

/// One rule that a player relies on wherever he goes: it looks at the running game's own state after a frame and
/// says what it saw when the rule does not hold, or nothing when it does. A rule may remember what it saw in the
/// frames before.
class PlayRule {
public:
    virtual ~PlayRule() = default;
    virtual std::string check(const RuleSight& sight) = 0;
    /// Before a frame: what the test's own hands set up between frames (a bag filled, a level chosen) is no play of
    /// the game's.
    virtual void beforeFrame() {}
};

/// A rule of the table: its name, as a failure gives it, and how to make one for a game.
struct PlayRuleRow {
    const char* name;
    std::unique_ptr<PlayRule> (*make)();
};

/// Every rule, one row each.
std::span<const PlayRuleRow> playRuleRows();

/// Texts that a test hands the screens itself in place of the tables' (a name of its own, a line long on purpose):
/// the rule that every text drawn comes from the language's tables reads their words as the language's, and the rule
/// that a table's text shows every argument leaves a mark in them to the test, as does the rule that a text keeps
/// inside its field their length, until the next game is made.
void takeAsTableTexts(std::initializer_list<std::string_view> texts);

namespace rules {
/// What the rule that every text drawn comes from the current language's tables says of a text drawn while the game
/// speaks `language`: why it is none of the language's texts, or nothing when it passes.
std::string whyNotOfTheLanguage(const std::string& text, int language);
}  // namespace rules

/// The rules over one running game, checked after each of its frames. A broken rule is a failure of the test that
/// names the frame, the rule and what it saw; each rule is told once a game, with the count of the frames on which
/// it broke again.
class PlayRules {
public:
    explicit PlayRules(RunningGame& game);
    ~PlayRules();
    PlayRules(const PlayRules&) = delete;
    PlayRules& operator=(const PlayRules&) = delete;

    /// An input given before the next frame.
    void given(const PlayInput& input);
    /// The player put a finger down or lifted it, whatever the host did with the touch.
    void fingerGiven(int pointer, bool down);
    /// Just before a frame runs.
    void beforeFrame();
    /// The rules after a frame; what broke is reported as a failure of the test.
    void afterFrame(long long frame);
    /// The breaks found so far, "frame N: rule: what it saw", one for each rule that broke, the first of each.
    const std::vector<std::string>& breaks() const { return m_breaks; }
    /// The frames on which the rule of that name has broken so far; 0 for a name that no rule has.
    long long breaksOf(std::string_view name) const;

private:
    struct Row {
        const PlayRuleRow* row;
        std::unique_ptr<PlayRule> rule;
        long long breaks = 0;
        /// The first break, repeated at the end: a test that captures the output while it plays hides its report.
        std::string first;
    };

    RunningGame& m_game;
    std::vector<Row> m_rows;
    std::vector<PlayInput> m_inputs;
    std::vector<std::string> m_breaks;
    /// Whether the coming frame runs the game, as read just before it: not while the OpenGL context is restored.
    bool m_gameRuns = true;
    /// The fingers that the player holds down (`fingerGiven`).
    std::set<int> m_fingers;
    /// The key waiting in the host's words just before the frame, which the frame takes if the game runs it.
    std::optional<PlayInput::Kind> m_keyWaiting;
};

}  // namespace support
