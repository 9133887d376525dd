#pragma once

#include "game/menus/IMenuBase.h"

#include <cstdint>

/// The pause menu (screen 10) over the field, a battle or a race: the party list and the ways into the other screens,
/// and the questions whether to quit. Closing resumes what it was opened from.
class UI_InGameMenu final : public IMenuBase {
public:
    enum Mode : std::int32_t { FromField = 0, FromBattle = 1, FromRace = 2 };

    using IMenuBase::IMenuBase;

    void initFromField();
    void initFromBattle();
    void initFromRace();
    /// Opens again in the mode it was last opened in; the screens that it leads to call it when they close.
    void initCreatedMode();
    void init(int mode);
    void setStr();
    /// One line of the party list, slot 0 to 2.
    void setCharList(bool shown, int slot, int partyIndex, int hp, int maxHp, int mp, int maxMp, int level,
                     const char* name, const char* second, bool flag);
    void desibleInGameMenu();

    /// The answers to the questions whether to quit to the title and whether to quit the race.
    static void selectedPopupProcess(bool yes);
    static void quitRacePopup(bool yes);

    std::int32_t getMode() const { return m_mode; }
    bool isOpen() const { return m_open; }
    /// The second open flag, which a pause of the host reads.
    bool isOpenForPause() const { return m_openForPause; }
    void clearOpenFlags() { m_open = m_openForPause = false; }
    /// The first flag only, as when the screen has closed.
    void clearOpenFlag() { m_open = false; }

    void OnEvent(Event&) override {}
    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { clearOpenFlags(); }

private:
    void post(MenuEventId id);

    std::int32_t m_mode = FromField;
    bool m_open = false;
    bool m_openForPause = false;
};

/// A small screen of the party's characters (screen 24), which the game never opens.
class UI_CharTab final : public IMenuBase {
public:
    using IMenuBase::IMenuBase;

    void init();
    void OnEvent(Event&) override {}
    void OnFSCommand(const char* command, const char* arguments) override;
};
