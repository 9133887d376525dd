#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Dialog.h"

// What the scripts tell the field about talking: the texts of the dialogue box, the list of talk lines and each
// NPC's range of lines in it.

namespace {

/// A talk range is stored as first line * kRangeBase + last line.
constexpr std::uint32_t kRangeBase = 10000;

}  // namespace

void GameFlow::SetDialogNameText(const char* name) {
    m_dialog.speakerName = name ? name : "";
}

void GameFlow::SetDialogText(const char* text) {
    m_dialog.text = text ? text : "";
}

void GameFlow::Set_TalkList(std::uint32_t nameTextId, std::uint32_t dialogTextId) {
    m_dialog.talkList.push_back({nameTextId, dialogTextId});
}

// A script may ask past the end of the list; it gets 0, which names no text.
std::uint32_t GameFlow::Get_TalkList_Name(std::uint32_t index) const {
    return index < m_dialog.talkList.size() ? m_dialog.talkList[index].nameTextId : 0;
}

std::uint32_t GameFlow::Get_TalkList_Text(std::uint32_t index) const {
    return index < m_dialog.talkList.size() ? m_dialog.talkList[index].dialogTextId : 0;
}

void GameFlow::Set_NpcTalkList(std::uint32_t npcId, std::uint32_t range) {
    m_dialog.npcTalkRanges.insert_or_assign(npcId, range);
}

std::uint32_t GameFlow::GetNpcTalkStart(std::uint32_t npcId) const {
    const auto found = m_dialog.npcTalkRanges.find(npcId);
    return found == m_dialog.npcTalkRanges.end() ? 0 : found->second / kRangeBase;
}

std::uint32_t GameFlow::GetNpcTalkEnd(std::uint32_t npcId) const {
    const auto found = m_dialog.npcTalkRanges.find(npcId);
    return found == m_dialog.npcTalkRanges.end() ? 0 : found->second % kRangeBase;
}

void GameFlow::ShowDialogUI(bool show, int mode, const char* text, const char* speakerName) {
    m_dialog.shown = show;
    MenuMgr* menus = MenuMgr::getInstance();
    UI_Dialog* box = menus ? menus->Get_Dialog() : nullptr;
    if (box && mode >= 0) box->setDialogMode(mode);
    if (show) {
        if (text) m_dialog.text = text;
        if (speakerName) m_dialog.speakerName = speakerName;
        if (box) {
            box->setCharName(m_dialog.speakerName.c_str());
            box->initPage(m_dialog.text.c_str());
        }
    }
    if (box) box->setShow(show);
}
