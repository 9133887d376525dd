// play_again: makes a kept play again from a frame on, when a mend of the game has changed what its recorded inputs
// meet there. The play's lines are played in this process up to the cut; from there the tests' hands play on, stage
// by stage, as the player would have; the game is recorded as it runs, and the play is written again: its head, its
// own lines up to the cut, and the recorded lines from the cut on, which are the same host lines.
//
//   play_again PLAY OUT CUT STAGES
//
// PLAY is the kept replay (WxH[-ROUTE].replay, played at WxH in the language of its first line); OUT the replay
// written. CUT is a game time in milliseconds, or `wait`: the first frame on which a roaming monster touches the
// leader while a popup of the field waits for its answer, where the battle that began at once now waits; or `held`:
// the first frame on which a popup of the field shows while the play's finger holds the stick, where the leader now
// comes to rest under it. STAGES is a comma-separated list, each played in turn:
//   notice         the notice or question's OK that shows within ten seconds (info, single)
//   yes, no        the field HUD's question answered
//   won            the battle that begins within ten seconds fought and won, its notices read and its result left
//   lost           the battle that begins within ten seconds left without orders until the game over's question
//   settle         paged on until the field has the player again
//   lever          the cave's gate lever pulled
//   chamber        through the gate to the cave's chamber, and its box opened
//   boss           the boss's talk and battle, won
//   boss-talk      up to the boss and through his talk, to his battle
//   boss-lost      the boss's talk, and the battle lost as `lost`
//   home           back to the plain and over it to the town, any battle on the way won, to the ending and the title
//   quit           the title's Quit, answered Yes
//   frames:N       N frames with nothing given
//   look           a picture of the last frame
//   tail:MS        the play's own lines from MS on, moved in time so that the first of them is given now; its
//                  pictures keep their names
//   own            the play's own lines from the cut on, each at its own time, as `own:MS` gives them
//   own:MS         the play's own lines from MS on, each at its own time (the stages before must have ended by
//                  MS): where the game stands as it stood in the play, it goes on as it went, since its clock and
//                  every draw of chance that it seeds read the same times
//   read:WORDS     from now on, in `tail` and `own`, the information popup or notice that shows with these words
//                  is answered at once, as it shows, by the back key: one that the play never answered, since it
//                  was taken away before the player could. The key acts at the start of the next frame, before the
//                  field looks at what touches the leader, where a tap on the OK would act only in the frame after;
//                  so a battle that began in that frame in the play begins there still, and the play's own lines
//                  meet what they met. Should the field still hold back a battle for it, the play's lines wait too:
//                  those after it come as many frames later as the battle came later.
//   read-held      from now on, in `tail` and `own`, the information popup or notice that shows while the play's
//                  finger holds the stick is answered at once, as it shows, by the back key, as `read` answers
//                  it. The field now waits under a popup with the leader at rest, where the play's stick walked
//                  him on under it until the player let go and tapped its OK: answered before the field moves him
//                  again, it leaves him walking on as he walked, and the play's own lines meet what they met. Its
//                  OK tapped later falls on the field.
// Wherever a later stage plays the play's own lines, a frame on which the field holds back a battle or another way
// out for a popup is told.
// A picture is taken where a stage shows something new (a victory, the game over's question, the chamber, the boss
// beaten, the ending), named as the play's own, numbered on from the last one kept.

#include "game/battle/CBattleManager.h"
#include "game/characters/CCharacter.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "qbswf/script/as_value.h"
#include "qbswf/timeline/character.h"
#include "support/Hands.h"
#include "support/Png.h"
#include "support/Replay.h"
#include "support/RunningGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kelvor::core::vector3df;
using support::Hands;
using support::RunningGame;
using support::state;

/// What the command line asks for.
struct Request {
    std::filesystem::path play;
    std::filesystem::path out;
    std::string cut;
    std::string stages;
};
Request g_request;

constexpr int kMeetFrames = 600;
constexpr int kLosingFrames = 60 * 60 * 10;

// ---------------------------------------------------------------------------------------------------------------
// A play's lines.

struct Line {
    long long millis;
    std::string text;
};

/// The comment lines at the play's head.
std::vector<std::string> headOf(const std::filesystem::path& play) {
    std::vector<std::string> head;
    std::ifstream in(play);
    for (std::string line; std::getline(in, line) && line.rfind('#', 0) == 0;) head.push_back(line);
    return head;
}

std::vector<Line> linesOf(const std::filesystem::path& play) {
    std::vector<Line> lines;
    std::ifstream in(play);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t gap = line.find(' ');
        lines.push_back({std::atoll(line.c_str()), gap == std::string::npos ? "" : line.substr(gap + 1)});
    }
    return lines;
}

bool startsWith(const std::string& text, std::string_view start) {
    return text.rfind(start, 0) == 0;
}

/// A line as the host reads it: a touch without a pointer is the first finger's.
std::string readAs(const Line& line) {
    std::istringstream words(line.text);
    std::vector<std::string> parts;
    for (std::string word; words >> word;) parts.push_back(word);
    const bool touch = !parts.empty() && (parts[0] == "press" || parts[0] == "move" || parts[0] == "release");
    if (touch && parts.size() == 3) parts.push_back("0");
    std::string read = std::to_string(line.millis);
    for (const std::string& part : parts) read += " " + part;
    return read;
}

/// The frame before which a line of the play was given: the first that starts once its time has passed.
long long frameOf(long long millis) {
    long long frame = millis * 1000 / RunningGame::kFrame.count();
    while (frame * RunningGame::kFrame.count() / 1000 < millis) ++frame;
    return frame;
}

// ---------------------------------------------------------------------------------------------------------------
// What the field shows and holds back.

/// Whether the field holds back a battle for a popup that waits: a roaming monster touches the leader.
bool battleWaitsForAnAnswer() {
    GameFlow& game = state();
    if (game.machine().current != GAME_FIELD_SCENE || game.isStateChangePending()) return false;
    MenuMgr* menus = MenuMgr::getInstance();
    UI_GetItem* hud = menus ? menus->Get_GetItem() : nullptr;
    CPlayer* leader = game.getLeader();
    if (!hud || !hud->popupShown() || !leader || leader->m_disregarded) return false;
    for (CAxisCollideObject* object : leader->m_overlaps) {
        auto* character = dynamic_cast<CCharacter*>(object);
        if (character && character->m_flags != 0 && character->m_battleInfo) return true;
    }
    return false;
}

/// Whether the field holds back another way out of it (a script's battle or level, a way on walked into) for a popup.
bool wayOutWaitsForAnAnswer() {
    return state().getState() == GAME_FIELD_SCENE && state().isStateChangePending() &&
           MenuMgr::getInstance()->Get_GetItem()->popupShown();
}

bool popupShown(const char* clip) {
    MenuMgr* menus = MenuMgr::getInstance();
    IMenuBase* hud = menus && menus->isEnabled(MENU_GET_ITEM) ? menus->getScreen(MENU_GET_ITEM) : nullptr;
    const qbswf::character* popup = hud ? hud->Find(clip) : nullptr;
    return popup && popup->get_visible();
}

std::string popupWords(const char* clip) {
    qbswf::as_value text;
    qbswf::character* popup = MenuMgr::getInstance()->getScreen(MENU_GET_ITEM)->Find(clip);
    if (!popup || !popup->get_member(qbswf::qb_string("text"), &text)) return "";
    return text.to_string();
}

/// Whether the information popup or a notice shows in the field while the play's finger holds the stick.
bool popupUnderTheStick() {
    return state().getState() == GAME_FIELD_SCENE && MenuMgr::getInstance()->getJoystickEventID() != -1 &&
           (popupShown("info") || popupShown("single"));
}

// ---------------------------------------------------------------------------------------------------------------
// The stages, played one after another from the cut.

class Stages {
public:
    Stages(RunningGame& game, Hands& hands, const std::vector<Line>& play, int picture, long long cut)
        : game(game), hands(hands), play(play), picture(picture), cut(cut) {}

    /// Plays the stage that the name asks for.
    void run(const std::string& name);

    long long now() const { return game.frames() * RunningGame::kFrame.count() / 1000; }

private:
    /// A stage of the list: its name, or the start of its name where an argument follows it (`frames:`), and what
    /// it plays.
    struct Row {
        std::string_view name;
        void (Stages::*play)(const std::string& argument);
    };
    static const Row kRows[];

    // --- The stages -------------------------------------------------------------------------------------------

    void notice(const std::string&) {
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok", kMeetFrames) ||
                    hands.tap(MENU_GET_ITEM, "single.btn_ok", 1))
            << Hands::where();
    }
    void yes(const std::string&) { ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes", kMeetFrames)); }
    void no(const std::string&) { ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_no", kMeetFrames)); }
    void wonStage(const std::string&) { ASSERT_NO_FATAL_FAILURE(won()); }
    void lostStage(const std::string&) { ASSERT_NO_FATAL_FAILURE(lost()); }
    void settle(const std::string&) { ASSERT_TRUE(hands.settle()) << Hands::where(); }
    void lever(const std::string&) {
        ASSERT_TRUE(hands.use("gate_switch", {-170, 0, 0}, 1)) << Hands::where();
        ASSERT_TRUE(hands.settle());
    }
    void chamber(const std::string&) {
        ASSERT_TRUE(hands.walkTo({0, 1300, 0}, 80)) << Hands::where();
        ASSERT_TRUE(hands.walkTo({0, 4000, 0}, 80)) << Hands::where();
        look();
        ASSERT_TRUE(hands.use("box_cave1_2", {0, -170, 0}, 1)) << Hands::where();
        EXPECT_TRUE(hands.tap(MENU_GET_ITEM, "info.btn_ok", 120));
        ASSERT_TRUE(hands.settle());
    }
    void boss(const std::string&) {
        ASSERT_NO_FATAL_FAILURE(bossTalk());
        ASSERT_NO_FATAL_FAILURE(won());
        ASSERT_TRUE(hands.settle());
        look();
    }
    void bossTalkStage(const std::string&) { ASSERT_NO_FATAL_FAILURE(bossTalk()); }
    void lookStage(const std::string&) { look(); }
    void bossLost(const std::string&) {
        ASSERT_NO_FATAL_FAILURE(bossTalk());
        ASSERT_NO_FATAL_FAILURE(lost());
    }
    void home(const std::string&);
    void quit(const std::string&) {
        ASSERT_TRUE(hands.tap(MENU_MAIN_MENU, "btn_quit", 300));
        ASSERT_TRUE(hands.tap(MENU_GET_ITEM, "yesNo.btn_yes"));
        ASSERT_TRUE(game.stepUntil([&] { return game.host.exits == 1; }, 60));
    }
    void frames(const std::string& count) { game.runFrames(std::atoi(count.c_str())); }
    void read(const std::string& words) { toRead = words; }
    /// From now on; one that shows at the cut is answered before the next frame.
    void readHeld(const std::string&) {
        m_readHeld = true;
        readTheNoticeAsked();
    }
    void tailStage(const std::string& from) { ASSERT_NO_FATAL_FAILURE(tail(std::atoll(from.c_str()), now())); }
    void ownFromTheCut(const std::string&) { ASSERT_NO_FATAL_FAILURE(own(0)); }
    void ownStage(const std::string& from) {
        const long long millis = std::atoll(from.c_str());
        ASSERT_LE(now(), millis) << "the stages before have gone past the play's own time";
        ASSERT_NO_FATAL_FAILURE(own(millis));
    }

    // --- The tests' hands ---------------------------------------------------------------------------------------

    void readNotices() {
        while (hands.tap(MENU_GET_ITEM, "single.btn_ok", 30) || hands.tap(MENU_GET_ITEM, "info.btn_ok", 30)) {
        }
    }

    void meetBattle() {
        ASSERT_TRUE(game.stepUntil([] { return state().getState() == GAME_BATTLE; }, kMeetFrames)) << Hands::where();
    }

    /// The battle that begins fought and won, its notices read and its result left.
    void won() {
        ASSERT_NO_FATAL_FAILURE(meetBattle());
        hands.orders.clear();
        ASSERT_TRUE(hands.fightUntil([] {
            return state().battle()->GetGameState() == GS_RESULT || state().getState() == GAME_OVER;
        })) << Hands::where();
        ASSERT_EQ(state().battle()->GetBattleResult(), 0) << "won; " << Hands::where();
        game.runFrames(30);
        readNotices();
        look();
        ASSERT_TRUE(hands.tap(MENU_BATTLE_RESULT, "done", 300));
        ASSERT_TRUE(hands.settle()) << Hands::where();
    }

    /// The battle that begins left without orders: the foes strike until no hero stands, reading on through the
    /// tutorials that come, up to the game over's question.
    void lost() {
        ASSERT_NO_FATAL_FAILURE(meetBattle());
        ASSERT_TRUE(game.stepUntil(
            [&] {
                hands.readTutorial();
                return state().getState() == GAME_OVER && Hands::questionShown();
            },
            kLosingFrames))
            << Hands::where();
        look();
    }

    /// Walks to a point, winning the battles that the monsters met on the way begin.
    void walkThrough(const vector3df& point) {
        for (int meeting = 0; meeting <= 3; ++meeting) {
            if (hands.walkTo(point, 80)) return;
            const StateCode at = state().getState();
            ASSERT_TRUE(at == GAME_BATTLE_LOADING || at == GAME_BATTLE) << Hands::where();
            ASSERT_NO_FATAL_FAILURE(won());
        }
        FAIL() << "too many monsters; " << Hands::where();
    }

    void bossTalk() {
        ASSERT_TRUE(hands.walkTo({0, 1300, 0}, 80)) << Hands::where();
        ASSERT_TRUE(hands.use("cave_boss", {0, -200, 0}, 2)) << Hands::where();
        ASSERT_TRUE(hands.talkThrough([] { return state().getState() == GAME_BATTLE; })) << Hands::where();
    }

    // --- The play's own lines -----------------------------------------------------------------------------------

    /// A frame of the play's own lines: the notices to read are read as they show, and what the field holds back
    /// for a popup is told, and counted until the battle comes.
    void frame() {
        game.frame();
        countTheBattleHeldBack();
        readTheNoticeAsked();
        if (battleWaitsForAnAnswer() && !m_heldSince) {
            std::printf("play_again: the field holds back a battle for a popup at %lld ms\n", now());
            m_heldSince = game.frames();
        }
        if (wayOutWaitsForAnAnswer())
            std::printf("play_again: the field holds back a way out for a popup at %lld ms\n", now());
    }

    /// The battle held back for a popup has come: the play's lines from here come as many frames later.
    void countTheBattleHeldBack() {
        if (!m_heldSince || state().getState() != GAME_BATTLE_LOADING) return;
        // In the play the battle's loading began in the frame after the touch.
        const long long later = game.frames() - (*m_heldSince + 1);
        m_shift += later;
        std::printf(
            "play_again: the battle came %lld frames later; the play's lines from here come %lld frames "
            "later than its own\n",
            later, m_shift);
        m_heldSince.reset();
    }

    /// The popup that shows with the words to read, or while the stick is held where that is asked, answered by
    /// the back key; one key for each, which closes it before the next frame's end.
    void readTheNoticeAsked() {
        const bool held = m_readHeld && popupUnderTheStick();
        if ((toRead.empty() && !held) || state().getState() != GAME_FIELD_SCENE || game.frames() <= m_readAt + 2)
            return;
        for (const char* clip : {"info", "single"}) {
            if (!popupShown(clip)) continue;
            const std::string words = popupWords(clip);
            if (!held && !startsWith(words, toRead)) continue;
            std::printf("play_again: read \"%s\" at %lld ms%s\n", held ? words.c_str() : toRead.c_str(), now(),
                        held ? ", shown under the stick held" : "");
            game.back();
            m_readAt = game.frames();
            return;
        }
    }

    /// The play's own lines from `from` on, each at its own frame and as many later as the battles held back
    /// for a popup came later.
    void own(long long from) {
        for (const Line& line : play) {
            if (line.millis < from || line.millis <= cut) continue;
            const long long at = frameOf(line.millis);
            // A line waits while a battle is held back, and for the frame that it falls on after the shift.
            while (m_heldSince || game.frames() < at + m_shift) {
                frame();
                if (m_heldSince && game.frames() > *m_heldSince + kMeetFrames) {
                    ADD_FAILURE() << "the battle held back never came; " << Hands::where();
                    return;
                }
            }
            const long long atFrame = at + m_shift;
            if (!give(line, [&] { return game.frames() <= atFrame; })) return;
        }
        frame();
    }

    /// The play's own lines from `from` on, given at the same distances from `start`.
    void tail(long long from, long long start) {
        for (const Line& line : play) {
            if (line.millis < from || line.millis <= cut) continue;
            const long long at = start + (line.millis - from);
            while (now() < at) frame();
            if (!give(line, [&] { return now() <= at; })) return;
        }
        frame();
    }

    /// Gives a line of the play; false at its quit or at a line it cannot give. A picture is of the frame that
    /// starts at its time, taken after it: the frames run while `beforePicture` holds.
    bool give(const Line& line, const std::function<bool()>& beforePicture) {
        std::istringstream words(line.text);
        std::string what;
        words >> what;
        int x = 0, y = 0, pointer = 0;
        if (what == "press" || what == "move" || what == "release") {
            words >> x >> y;
            if (!(words >> pointer)) pointer = 0;
            if (what == "press") game.press(x, y, pointer);
            if (what == "move") game.move(x, y, pointer);
            if (what == "release") game.release(x, y, pointer);
        } else if (what == "back") {
            game.back();
        } else if (what == "menu") {
            game.menu();
        } else if (what == "screenshot") {
            while (beforePicture()) frame();
            std::string name;
            words >> name;
            look(name);
        } else if (what == "quit") {
            return false;
        } else {
            ADD_FAILURE() << "the play's line gives no " << what;
            return false;
        }
        return true;
    }

    // --- Pictures -----------------------------------------------------------------------------------------------

    /// A picture named on from the play's own.
    void look() {
        char name[32];
        std::snprintf(name, sizeof name, "hand-%03d", picture++);
        look(name);
    }
    void look(const std::string& name) {
        support::keepPicture(name, game.picture());
        std::printf("play_again: picture %s at %lld ms\n", name.c_str(), now());
    }

    RunningGame& game;
    Hands& hands;
    const std::vector<Line>& play;
    int picture;
    /// The play's lines up to here were its own.
    long long cut;
    /// The words of the popup that the play's own lines answer by the back key as it shows (`read:`).
    std::string toRead;
    long long m_readAt = 0;
    /// Whether a popup that shows under the stick held is answered as it shows (`read-held`).
    bool m_readHeld = false;
    /// The frame after which the field held back a battle for a popup, until the battle comes.
    std::optional<long long> m_heldSince;
    /// The frames by which the play's lines now come later than their own.
    long long m_shift = 0;
};

const Stages::Row Stages::kRows[] = {
    {"notice", &Stages::notice},
    {"yes", &Stages::yes},
    {"no", &Stages::no},
    {"won", &Stages::wonStage},
    {"lost", &Stages::lostStage},
    {"settle", &Stages::settle},
    {"lever", &Stages::lever},
    {"chamber", &Stages::chamber},
    {"boss", &Stages::boss},
    {"boss-talk", &Stages::bossTalkStage},
    {"look", &Stages::lookStage},
    {"boss-lost", &Stages::bossLost},
    {"home", &Stages::home},
    {"quit", &Stages::quit},
    {"frames:", &Stages::frames},
    {"read:", &Stages::read},
    {"read-held", &Stages::readHeld},
    {"tail:", &Stages::tailStage},
    {"own", &Stages::ownFromTheCut},
    {"own:", &Stages::ownStage},
};

void Stages::run(const std::string& name) {
    std::printf("play_again: stage %s at %lld ms, %s\n", name.c_str(), now(), Hands::where().c_str());
    for (const Row& row : kRows) {
        const bool takesArgument = row.name.back() == ':';
        if (takesArgument ? !startsWith(name, row.name) : name != row.name) continue;
        ASSERT_NO_FATAL_FAILURE((this->*row.play)(takesArgument ? name.substr(row.name.size()) : ""));
        return;
    }
    FAIL() << "no stage " << name;
}

/// Back to the plain and over it to the town, any battle on the way won, to the ending and the title.
void Stages::home(const std::string&) {
    ASSERT_TRUE(hands.walkInto("to_plain1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("plain1")) << Hands::where();
    ASSERT_TRUE(hands.settle());
    ASSERT_NO_FATAL_FAILURE(walkThrough({0, -5000, 0}));
    ASSERT_TRUE(hands.walkInto("to_city1")) << Hands::where();
    ASSERT_TRUE(hands.enterLevel("city1")) << Hands::where();
    bool ended = false;
    ASSERT_TRUE(hands.talkThrough(
        [&] {
            if (!ended && state().getState() == GAME_ENDING) {
                ended = true;
                look();
            }
            return ended && state().getState() == GAME_MAIN_MENU;
        },
        3000))
        << Hands::where();
    game.runFrames(60);
    look();
}

// ---------------------------------------------------------------------------------------------------------------
// The play made again: up to the cut as it was, the stages from there, and the play written.

/// The game of the play: at its size, in its language.
RunningGame::Settings settingsOf(const std::filesystem::path& play) {
    RunningGame::Settings settings;
    EXPECT_EQ(std::sscanf(play.stem().c_str(), "%dx%d", &settings.width, &settings.height), 2);
    settings.language = support::replayHead(play).language;
    return settings;
}

/// Plays the play's own lines up to the cut: a time, the first frame on which the field holds back a battle for a
/// popup, or the first on which a popup shows under the stick held. Returns the time up to which its lines were
/// given.
long long playUpToTheCut(RunningGame& game, const Request& request) {
    const long long cutMillis = std::atoll(request.cut.c_str());
    const std::function<bool()> atTheCut =
        request.cut == "wait"   ? std::function<bool()>(battleWaitsForAnAnswer)
        : request.cut == "held" ? std::function<bool()>(popupUnderTheStick)
                                : [&] { return game.frames() * RunningGame::kFrame.count() / 1000 >= cutMillis; };
    long long cut = 0;
    EXPECT_EQ(support::playReplay(game, request.play, atTheCut, cut), "");
    return cut;
}

/// The pictures that the play took up to the cut, which keep their names.
int picturesUpTo(const std::vector<Line>& play, long long cut) {
    int kept = 0;
    for (const Line& line : play)
        if (line.millis <= cut && startsWith(line.text, "screenshot")) ++kept;
    return kept;
}

/// The recorded lines up to the cut must be the play's own, screenshots apart (a replay in process takes none).
void expectSamePrefix(const std::vector<Line>& play, const std::vector<Line>& recorded, long long cut) {
    std::vector<std::string> mine, theirs;
    for (const Line& line : play)
        if (line.millis <= cut && !startsWith(line.text, "screenshot") && !startsWith(line.text, "language"))
            mine.push_back(readAs(line));
    for (const Line& line : recorded)
        if (line.millis <= cut && !startsWith(line.text, "language")) theirs.push_back(readAs(line));
    EXPECT_EQ(theirs, mine) << "the recording up to the cut is the play's own";
}

/// The play written again: its head, its own lines up to the cut, and the recorded ones after it.
void writeThePlay(const Request& request, const std::vector<Line>& play, const std::vector<Line>& recorded,
                  long long cut) {
    std::ofstream out(request.out);
    for (const std::string& line : headOf(request.play)) out << line << '\n';
    for (const Line& line : play)
        if (line.millis <= cut) out << line.millis << ' ' << line.text << '\n';
    for (const Line& line : recorded)
        if (line.millis > cut) out << line.millis << ' ' << line.text << '\n';
    out.close();
    EXPECT_TRUE(out) << "cannot write " << request.out;
}

TEST(PlayAgain, FromTheCut) {
    const Request& request = g_request;
    const std::vector<Line> play = linesOf(request.play);
    const std::filesystem::path folder = request.out.parent_path() / (request.out.stem().string() + ".tour");
    const RunningGame::Settings settings = settingsOf(request.play);
    long long cut = 0;
    {
        support::ReplayRecording recording(folder);
        recording.width = settings.width;
        recording.height = settings.height;
        RunningGame game(settings);
        Hands hands(game);
        cut = playUpToTheCut(game, request);
        const int kept = picturesUpTo(play, cut);
        std::printf("play_again: cut at %lld ms (frame %lld), %d pictures kept; %s\n", cut, game.frames(), kept,
                    Hands::where().c_str());
        Stages stages(game, hands, play, kept + 1, cut);
        std::istringstream names(request.stages);
        for (std::string name; std::getline(names, name, ',');) ASSERT_NO_FATAL_FAILURE(stages.run(name));
        std::printf("play_again: end at %lld ms, state %d, exits %d\n", stages.now(), static_cast<int>(game.state()),
                    game.host.exits);
    }
    const std::vector<Line> recorded = linesOf(folder / "1.replay");
    expectSamePrefix(play, recorded, cut);
    writeThePlay(request, play, recorded, cut);
    std::printf("play_again: wrote %s; the recording's pictures are in %s\n", request.out.c_str(),
                (folder / "1.pictures").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: play_again PLAY OUT CUT STAGES\n");
        return 2;
    }
    g_request = {argv[1], argv[2], argv[3], argv[4]};
    return RUN_ALL_TESTS();
}
