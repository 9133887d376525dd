/*
 * Holds the table of rules and runs it over one game, frame by frame. Before a frame it notes
 * whether the game will run and which key waits; inputs and fingers gather as they are given.
 * After the frame it builds one sight from these and hands it to each rule, whose non-empty answer
 * is a break. The first break of a rule fails the test at once, later ones are counted, and the
 * destructor tells the count. The calls must keep that order, since what a frame took is found by
 * comparing the host's words before and after it.
 */
#include "support/PlayRules.h"

#include "game/app/HostBridge.h"
#include "game/camera/DrawnBox.h"
#include "game/data/ApplicationServices.h"
#include "kelvor/scene/ISceneNode.h"
#include "support/PlayRuleSight.h"
#include "support/RunningGame.h"

#include <gtest/gtest.h>

namespace support {
namespace {

// The order here is the order in which the rules are checked and their breaks reported. A name
// serves both as the text of a failure and as the key that breaksOf() looks up, so rewording one
// changes what a caller must pass. The table has static lifetime, which lets rows be kept by
// pointer and handed out as a span.
const PlayRuleRow kRows[] = {
    {"the leader stands inside the view", rules::leaderInView},
    {"the camera keeps clear of the leader's body", rules::cameraClearOfLeader},
    {"the camera stands back as far as nothing keeps it in", rules::cameraStandsBack},
    {"no wall stands between the camera and the leader", rules::noWallBeforeLeader},
    {"nothing solid stands across the camera's near plane", rules::nothingAcrossTheNearPlane},
    {"the view turns only when a finger off the controls drags it, or by itself where its line leaves the eye right "
     "over the leader",
     rules::cameraTurnsByDragOnly},
    {"the view looks down over the leader's head at its steepest no longer than two seconds while no finger drags it",
     rules::viewNotHeldOverHead},
    {"the battle's camera keeps clear of the combatants", rules::battleCameraClearOfCombatants},
    {"the battle's view shows its combatants above the party's panel", rules::battleViewShowsItsCombatants},
    {"a damage number is drawn on the screen", rules::damageNumbersOnTheScreen},
    {"the leader's feet stand on walkable ground", rules::leaderOnGround},
    {"the leader stands inside nothing solid", rules::leaderInsideNothingSolid},
    {"the level's people stand outside its walls", rules::peopleOutsideTheWalls},
    {"the leader is drawn where his body stands", rules::leaderDrawnWhereHisBodyIs},
    {"the map's marker lies on the map", rules::markerOnTheMap},
    {"the party's cards hold party members", rules::cardsHoldPartyMembers},
    {"a damage number stands by the combatant whose hit points changed", rules::damageNumberByItsCombatant},
    {"a battle's card or list names whom it shows", rules::battleNamesWhomItShows},
    {"the battle's message shows while it lasts", rules::battleMessageShowsWhileItLasts},
    {"the orders stay with a hero who can take them", rules::ordersWithAHeroWhoCanTakeThem},
    {"every living hero takes his turns or is offered orders", rules::everyHeroActsOrIsOffered},
    {"a notice of items gained says how many", rules::noticeOfItemsSaysHowMany},
    {"the item page's counts agree with the bag", rules::itemPageCountsAgreeWithTheBag},
    {"what the player gains is told", rules::gainsAreTold},
    {"a notice shows only where notices may", rules::noticesShowWhereTheyMay},
    {"no battle begins under a popup that waits for its answer", rules::noBattleUnderAWaitingPopup},
    {"a popup that waits for its answer leaves the screen by its answer alone",
     rules::waitingPopupLeavesOnlyByItsAnswer},
    {"while a popup of the field waits for its answer, the leader does not walk and the view does not turn",
     rules::popupHoldsTheField},
    {"a button drawn enabled acts when tapped", rules::buttonsAct},
    {"a closing moment draws enabled only the buttons that answer it", rules::closingMomentsOfferTheirAnswersAlone},
    {"the tutorial's highlight frames the whole button it points at and stands over no other",
     rules::highlightFramesItsButton},
    {"a button no finger holds stands still as it is drawn at rest", rules::buttonsRestUnheld},
    {"a text drawn comes from the current language's tables", rules::textsOfTheLanguage},
    {"a line of a text starts with no mark that ends the word before it", rules::marksKeepTheirWord},
    {"the name of what is done in battle stands clear of its numbers", rules::battleWordsStandApart},
    {"a text asked for is in the language's table", rules::textsAskedForAreWritten},
    {"a text filled from the table shows every argument", rules::argumentsFilled},
    {"a slot of the save list shows what its file holds", rules::slotsShowTheirFiles},
    {"a text drawn keeps inside its field", rules::textsKeepInsideTheirFields},
    {"a popup takes every touch and key until one of its buttons answers it", rules::popupTakesEverything},
    {"one key acts once", rules::oneKeyActsOnce},
    {"a paused battle stops", rules::pausedBattleStops},
    {"the game over's yes loads the last save when there is one", rules::gameOverYesLoadsTheSave},
    {"no in-game screen stands over a cut scene or a level's loading", rules::noMenuOverSceneOrLoading},
    {"an empty list says so where its lines stand", rules::emptyListSaysSoWhereItsLinesStand},
    {"the panels show what the heroes hold", rules::panelsShowWhatTheHeroesHold},
    {"nothing of a game left stands over the title or another state apart from play",
     rules::nothingOfALeftGameOverAStateApart},
    {"no combatant standing in his place is drawn under a command button of the battle",
     rules::noCombatantUnderTheCommands},
    {"the battle's messages wait once each", rules::battleMessagesWaitOnceEach},
    {"a tutorial's marker shows only while the screen it points into takes the touches",
     rules::markersUnderNoScreenOver},
    {"the caption of what is done in battle names who does it", rules::actionCaptionNamesItsActor},
};

}  // namespace

bool drawnBox(const kelvor::scene::ISceneNode& node, kelvor::core::aabbox3df& box) {
    return DrawnBox(node, box);
}

std::optional<PlayInput> PlayInput::touch(Kind kind, int x, int y, int pointer) {
    const std::optional<TouchPoint> at = touchTaken(x, y);
    if (!at) return std::nullopt;
    return PlayInput{kind, at->x, at->y, pointer};
}

std::span<const PlayRuleRow> playRuleRows() {
    return kRows;
}

PlayRules::PlayRules(RunningGame& game) : m_game(game) {
    // Each PlayRules makes its own rules, so what a rule remembers of earlier frames never reaches
    // another game.
    for (const PlayRuleRow& row : kRows) m_rows.push_back({&row, row.make()});
}

// A rule that broke once was told in full by afterFrame(). With breaks on frames 10, 11 and 15,
// frame 10 was reported then, and this adds that there were 3 in all.
PlayRules::~PlayRules() {
    for (const Row& row : m_rows)
        if (row.breaks > 1)
            ADD_FAILURE() << "the rule \"" << row.row->name << "\" broke on " << row.breaks
                          << " frames in all, first on " << row.first;
}

long long PlayRules::breaksOf(std::string_view name) const {
    for (const Row& row : m_rows)
        if (name == row.row->name) return row.breaks;
    return 0;
}

void PlayRules::beforeFrame() {
    // A frame skipped after the host resumes runs nothing of the game, as a frame of a restore runs only the restore.
    m_gameRuns = !hostWords().contextLost && hostWords().framesToSkip == 0;
    // Read now because the frame may clear these flags. When both keys wait, BACK is the one
    // noted, so MENU is not taken for this frame's key even if both are gone afterwards.
    m_keyWaiting = hostWords().backKey   ? std::optional(PlayInput::Back)
                   : hostWords().menuKey ? std::optional(PlayInput::Menu)
                                         : std::nullopt;
    // The two readings above are made even with no application running, so afterFrame() never
    // works from those of an earlier frame.
    if (!ApplicationServices::running()) return;
    for (Row& row : m_rows) row.rule->beforeFrame();
}

void PlayRules::given(const PlayInput& input) {
    m_inputs.push_back(input);
}

// Unlike the inputs, the fingers last from frame to frame. Being a set, it counts a pointer
// pressed twice once and ignores the lift of one not held: pressing 0 and 1, then lifting 0,
// leaves one finger down.
void PlayRules::fingerGiven(int pointer, bool down) {
    if (down)
        m_fingers.insert(pointer);
    else
        m_fingers.erase(pointer);
}

void PlayRules::afterFrame(long long frame) {
    // A frame after the game has ended (its quit answered, its application gone) shows nothing a rule could judge,
    // and the services that the rules read are the running application's.
    if (!ApplicationServices::running()) {
        // Dropped here too, or they would be handed to the rules as inputs of a later frame.
        m_inputs.clear();
        return;
    }
    // The frame took the key that waited if the game ran it and the key no longer waits.
    std::optional<PlayInput::Kind> taken;
    // With BACK noted before the frame, a cleared backKey means that the frame took it; a flag
    // still set means that it waits on. When the game did not run, a cleared flag counts as no key
    // taken.
    if (m_gameRuns && m_keyWaiting && !(*m_keyWaiting == PlayInput::Back ? hostWords().backKey : hostWords().menuKey))
        taken = m_keyWaiting;
    // One sight serves all the rules, so the screens' elements are worked out at most once a
    // frame. Its inputs are a span over m_inputs, which must stay unchanged until the loop ends; a
    // rule that needs them later has to copy them.
    RuleSight sight{m_game, frame, m_inputs, m_gameRuns, taken};
    sight.fingersDown = static_cast<int>(m_fingers.size());
    for (Row& row : m_rows) {
        // A rule is checked even after it has broken: the count needs it, and a rule that
        // remembers earlier frames must see each one.
        const std::string seen = row.rule->check(sight);
        if (seen.empty()) continue;
        // The old count is tested and then raised: the first break finds 0 and goes on to be
        // reported, the second finds 1 and is only counted.
        if (row.breaks++ > 0) continue;
        const std::string line = "frame " + std::to_string(frame) + ": " + row.row->name + ": " + seen;
        m_breaks.push_back(line);
        row.first = line;
        // ADD_FAILURE does not leave the function, so the remaining rules are still checked on
        // this frame.
        ADD_FAILURE() << line;
    }
    m_inputs.clear();
}

}  // namespace support
