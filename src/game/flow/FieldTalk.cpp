#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"

// The dialogue box as the scripts show it.

void GameFlow::Dialogue::ShowDialogUI(bool show, int mode, const char* text, const char* speakerName) {
    m_state.shown = show;
    MenuMgr* menus = MenuMgr::getInstance();
    UI_Dialog* box = menus ? menus->Get_Dialog() : nullptr;
    if (box && mode >= 0) box->setDialogMode(mode);
    if (show) {
        if (text) m_state.text = text;
        if (speakerName) m_state.speakerName = speakerName;
        if (box) {
            box->setCharName(m_state.speakerName.c_str());
            box->initPage(m_state.text.c_str());
        }
    }
    if (box) box->setShow(show);
    // Skip skips a cut scene; a conversation in the field has nothing to skip to, so it shows no Skip that would
    // do nothing, and each line is read on by Next.
    if (box && show) box->setShowSkipManual(0, m_flow.getState() == GAME_CINEMATIC);
    // A conversation takes the field's screen over, whoever began it (a person's own talk, a quest's, a level's
    // script): no stick, no hand and no pause button under it, so that nothing walks off or opens the menu from under
    // its lines. The field gives them back once no conversation is left (Update_Field).
    if (show && m_flow.getState() == GAME_FIELD_SCENE) {
        if (flow::screens::joystickShown()) flow::screens::showJoystick(false);
        SetFocusUI(static_cast<GameCommon::UI_BUTTON_STATE>(UI_GetItem::NoButton));
    }
}

// What the scripts tell the field about talking.

namespace {

/// A talk range is stored as first line * kRangeBase + last line.
constexpr std::uint32_t kRangeBase = 10000;

// The race that the offer of a race leads to.
constexpr const char* kOfferedCourse = "plain1";
constexpr int kFirstOfferedKind = 1;
constexpr int kLastOfferedKind = 3;

}  // namespace

void GameFlow::Dialogue::Set_TalkList(std::uint32_t nameTextId, std::uint32_t dialogTextId) {
    m_state.talkList.push_back({nameTextId, dialogTextId});
}

std::uint32_t GameFlow::Dialogue::TalkListSize() const {
    return static_cast<std::uint32_t>(m_state.talkList.size());
}

// A script may ask past the end of the list; it gets 0, which names no text.
std::uint32_t GameFlow::Dialogue::Get_TalkList_Name(std::uint32_t index) const {
    return index < m_state.talkList.size() ? m_state.talkList[index].nameTextId : 0;
}

std::uint32_t GameFlow::Dialogue::Get_TalkList_Text(std::uint32_t index) const {
    return index < m_state.talkList.size() ? m_state.talkList[index].dialogTextId : 0;
}

void GameFlow::Dialogue::Set_NpcTalkList(std::uint32_t npcId, std::uint32_t range) {
    m_state.npcTalkRanges.insert_or_assign(npcId, range);
}

std::uint32_t GameFlow::Dialogue::GetNpcTalkStart(std::uint32_t npcId) const {
    const auto found = m_state.npcTalkRanges.find(npcId);
    return found == m_state.npcTalkRanges.end() ? 0 : found->second / kRangeBase;
}

std::uint32_t GameFlow::Dialogue::GetNpcTalkEnd(std::uint32_t npcId) const {
    const auto found = m_state.npcTalkRanges.find(npcId);
    return found == m_state.npcTalkRanges.end() ? 0 : found->second % kRangeBase;
}

void GameFlow::Dialogue::SetNormalTalkText(std::uint32_t npcId, std::string text) {
    m_state.normalTalkTexts.insert_or_assign(npcId, std::move(text));
}

void GameFlow::Dialogue::ShowScriptPopup(int raceKind) {
    m_flow.m_race.popupKind = raceKind;
    m_state.shown = true;
}

void GameFlow::Dialogue::AnswerRaceOffer(bool yes) {
    const int offered = m_flow.m_race.popupKind;
    // A race sets out from the field or a scene in it. A question that a battle's script asked, answered while the
    // battle runs or ends, must not cut the battle's end short.
    const StateCode state = m_flow.getState();
    const bool inField = (state == GAME_FIELD_SCENE || state == GAME_CINEMATIC) && !m_flow.isStateChangePending();
    if (yes && inField && offered >= kFirstOfferedKind && offered <= kLastOfferedKind) {
        m_flow.m_race.kind = offered;
        m_flow.m_race.course = kOfferedCourse;
        // The question is a script's: asked and answered under the in-game menu, the race waits for it to close.
        m_flow.requestFromScript(GAME_RACE_LOADING);
    }
    m_state.shown = false;
}

void GameFlow::Dialogue::ForgetTalkPartner(const CCharacter* character) {
    if (m_state.partner == character) m_state.partner = nullptr;
}
