#pragma once

#include "game/menus/IMenuBase.h"
#include "game/save/SaveGame.h"
#include "game/save/SaveSlots.h"

#include <array>
#include <cstdint>
#include <optional>

/// The list of the four save slots (screen 15), opened to save or to load. It only asks and reports: the game state
/// fills the slot buttons on events 17 and 18 and saves or loads on events 19 and 20, the slot in x.
class UI_SaveLoad final : public IMenuBase {
public:
    /// Where the screen was opened from.
    enum Entry : std::int32_t { FromMainMenu = 0, FromInGameMenu = 1, FromField = 2 };

    using IMenuBase::IMenuBase;

    /// Neither switches the screen on: the caller does.
    void initSave(int mode);
    void initLoad(int mode);
    void setStr();
    void setSaveLoadButton(bool used, int slot, const char* mapName, int chapter, const char* playTime, int level);
    /// Every slot's button from its file: the map's display name from the world map's table (a level that has none
    /// shows its own name), the chapter, the play time and the level. Slot 0 is named as the automatic save; a slot
    /// whose file is damaged or cannot be read says so in the map's place.
    void SetSaveUISetting();
    void hideSaveLoad();
    void saveData(int slot);
    void loadData(int slot);

    /// The slot that the player last said yes to loading, as it was read and checked then; nothing when the slot
    /// asked for is another. It is handed over once.
    std::optional<save::CheckedSlot> takeCheckedSlot(int slot);

    bool isOpen() const { return m_open != 0; }
    std::int32_t getEntryMode() const { return m_entry; }
    std::int32_t getSelectedSlot() const { return m_selected; }

    void OnEvent(Event&) override {}
    void OnFSCommand(const char* command, const char* arguments) override;
    void leave() override { m_open = 0; }

    /// The answers to the questions of commands 2 and 3.
    static void onSaveAnswer(bool yes);
    static void onLoadAnswer(bool yes);

private:
    void showButton(bool used, int slot, const char* mapName, const char* slotLabel, const char* playTime, int level,
                    int chapter);

    std::uint8_t m_open = 0;
    std::int32_t m_entry = FromMainMenu;
    std::int32_t m_selected = 0;
    std::array<save::SlotState, save::kSlotCount> m_states{};  ///< As the buttons show them.
    std::optional<save::CheckedSlot> m_answered;               ///< Read when the player said yes to loading it.
};
