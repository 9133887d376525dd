#pragma once

#include "game/menus/IMenuBase.h"

#include <cstdint>

/// The current quests with a log of the recent ones (screen 14), opened from the in-game menu; the quest chosen here
/// is the one that the field's arrow points to.
class UI_SubQuest final : public IMenuBase {
public:
    static constexpr std::int32_t kNoQuest = -1;

    using IMenuBase::IMenuBase;

    void init();
    void setStr();
    void setQuestButton(int count, int index, int questId, int kind, const char* title, const char* description);
    /// No quest to list: the list says so on its first line.
    void setListEmpty();
    void setLog(const char* text);
    void setSelectedQuestBtn();

    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { m_open = false; }
    bool isOpen() const { return m_open; }
    /// Kept while the screen is closed.
    std::int32_t getSelectedQuest() const { return m_selectedQuest; }

private:
    bool m_open = false;
    std::int32_t m_selectedQuest = kNoQuest;
};
