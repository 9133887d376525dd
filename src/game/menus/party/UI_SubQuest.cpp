/*
 * Feeds the quest list's movie and handles its two commands. Opening sends the labels, starts the
 * movie and puts up the empty line; quests and log are sent afterwards through their own calls. A
 * chosen quest is stored first and then announced by a menu event.
 */
#include "game/menus/party/UI_SubQuest.h"
#include "game/data/TextNumbers.h"

#include "game/data/MenuEvent.h"
#include "game/data/TextNumbers.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenArguments.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"

#include <climits>

using namespace screen_calls;

namespace {

enum Command : int { Close = 1, Choose = 2 };

}  // namespace

void UI_SubQuest::init() {
    m_open = true;
    enable(MENU_SUB_QUEST, true);
    setStr();
    call(*this, "init");
    // The list says it has nothing until its quests come; the first of them takes the line.
    setListEmpty();
}

void UI_SubQuest::setStr() {
    callTexts(*this, "setStr",
              {text_ids::kQuests, text_ids::kQuestDescription, text_ids::kFollowQuest, text_ids::kBack});
}

// A null title or description is sent as an empty text.
void UI_SubQuest::setQuestButton(int count, int index, int questId, int kind, const char* title,
                                 const char* description) {
    call(*this, "setQuestButton", {count, index, questId, kind, title ? title : "", description ? description : ""});
}

void UI_SubQuest::setListEmpty() {
    call(*this, "setListEmpty", {text(text_ids::kNothingHere)});
}

void UI_SubQuest::setLog(const char* text) {
    call(*this, "setLog", {text ? text : ""});
}

void UI_SubQuest::setSelectedQuestBtn() {
    // With nothing chosen the movie is not called, so it never gets -1 as an index.
    if (m_selectedQuest != kNoQuest) call(*this, "setSelectedQuestIndex", {m_selectedQuest});
}

void UI_SubQuest::OnFSCommand(const char* command, const char* arguments) {
    if (playsSoundCommand(command, arguments)) return;
    switch (commandNumber(command)) {
    case Close:
        enable(MENU_SUB_QUEST, false);
        reopenInGameMenu();
        m_open = false;
        break;
    case Choose:
        // A quest id; anything else chooses nothing.
        if (const auto quest = screen_arguments::numberIn(arguments, kNoQuest, INT_MAX)) {
            // Stored before the event goes out: the event carries only zeros, so the id has to be
            // read from getSelectedQuest.
            m_selectedQuest = *quest;
            m_menuEvent = {MenuEventId::QuestSelected, 0, 0};
            postMenuEvent();
        }
        break;
    default: reportUnhandled(command, arguments); break;
    }
}
