/*
 * Shows the end of a chapter with its two texts and the state of the three party slots, and
 * reports when the player closes it. init enables the menu, fills the slots through setCharBnt and
 * then sends the chapter's texts. OnFSCommand takes the close command, disables the menu and posts
 * the event. The open flag spans the time between the two and is what isOpen gives to the pause
 * handling.
 */
#include "game/menus/battle/UI_ChapterResult.h"
#include "game/data/TextNumbers.h"

#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/quest/QuestSystem.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

namespace {

using screen_calls::text;

constexpr char kRoot[] = "_root";
constexpr int kPartySlots = 3;
/// The labels of a member's level and experience, handed after the texts of the screen's contract.
constexpr int kNoText = -1;

enum Command : int { Close = 0 };

}  // namespace

void UI_ChapterResult::init(int chapter) {
    if (MenuMgr* menus = MenuMgr::getInstance()) menus->setUIProcessEnable(MENU_CHAPTER_RESULT, true);
    setCharBnt();
    m_open = true;
    // A script may name any chapter: ids beyond the table's range name no text.
    const auto chapterText = [chapter](int offset) {
        // Each chapter has two texts in a row, so chapter 3 uses the first id plus 6 and plus 7.
        // The sum is made in 64 bits because doubling a large chapter number would overflow an int
        // before the range could be tested.
        const std::int64_t id = std::int64_t{text_ids::kChapterTexts.first} + offset + 2 * std::int64_t{chapter};
        return id >= 0 && id <= std::numeric_limits<int>::max() ? static_cast<int>(id) : kNoText;
    };
    // The last chapter shows the texts of the ending instead of its own pair.
    const int first = chapter == CQuestProc::LastChapter ? text_ids::kEndingTexts.at(0) : chapterText(0);
    const int second = chapter == CQuestProc::LastChapter ? text_ids::kEndingTexts.at(1) : chapterText(1);
    const qbswf::as_value values[] = {chapter,
                                      text(text_ids::kChapterHeading),
                                      text(first),
                                      text(second),
                                      text(text_ids::kResultOk),
                                      text(text_ids::kLevel),
                                      text(text_ids::kExp)};
    InvokeASCallback(kRoot, "init", values, static_cast<int>(std::size(values)));
}

// Each slot gets a call, filled or not, so a slot that has become empty is told so too. Without a
// running party all three are sent as empty.
void UI_ChapterResult::setCharBnt() {
    const CPartySystem* party = runningParty();
    for (int slot = 0; slot < kPartySlots; ++slot) {
        const CPlayer* member = party ? party->GetSlots()[static_cast<std::size_t>(slot)] : nullptr;
        if (!member) {
            // The leading false marks the slot as empty; this form has eight values, the filled
            // one nine.
            const qbswf::as_value empty[] = {false, slot, 0, 0, 0, 0, 0, 0};
            InvokeASCallback(kRoot, "setCharBtn", empty, 8);
            continue;
        }
        const GameCommon::SCharStat ability = member->GetAbility();
        const char* shown = MenuMgr::getCharUIName(member->GetName().c_str());
        // A null name becomes an empty string. The copy lives until the call below is done, so the
        // pointer that name.c_str() gives stays valid.
        const std::string name = shown ? shown : "";
        // Of the health only whether it is above or at zero goes out, not the amount.
        const qbswf::as_value values[] = {true,
                                          slot,
                                          CPartySystem::GetCharIndex(member->GetName()),
                                          text(text_ids::kEmptySlot),
                                          name.c_str(),
                                          static_cast<int>(member->GetLevel()),
                                          ability.hp != 0,
                                          static_cast<double>(ability.exp),
                                          static_cast<double>(ability.nextLevelExp)};
        InvokeASCallback(kRoot, "setCharBtn", values, 9);
    }
}

void UI_ChapterResult::OnFSCommand(const char* command, const char* arguments) {
    // Sound commands are taken out first; of the rest only the close command does anything.
    if (playsSoundCommand(command, arguments)) return;
    if (commandNumber(command) != Close) return;
    if (MenuMgr* menus = MenuMgr::getInstance()) menus->setUIProcessEnable(MENU_CHAPTER_RESULT, false);
    // The event must be filled in before postMenuEvent, which takes no arguments. isOpen still
    // answers true while it is posted, as the flag falls last.
    m_menuEvent = {MenuEventId::ChapterResultClosed, 0, 0};
    postMenuEvent();
    m_open = false;
}
