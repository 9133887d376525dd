#pragma once

#include "game/battle/BattleHud.h"
#include "game/menus/IMenuBase.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <utility>

class CBattleManager;

/// The battle HUD (screen 2): the party panels, the command menu, the target lists, the action queue and the popups
/// over the battle view. It translates: the movie's commands become the battle's commands, and what the battle reports
/// becomes calls into the movie, with screen pixels turned into the movie's 480 by 320 units. Which commands and
/// targets are legal is the battle's and the movie's business, never the HUD's.
class UI_Battle : public IMenuBase, public IBattleHud {
public:
    /// Team-wide targets in the target lists (all allies, all opponents, everyone); chosen, they are sent as the
    /// target type: the id minus kTeamTarget.
    static constexpr int kTeamTarget = 10000;
    static constexpr int kAllAlliesTarget = 10002;
    static constexpr int kAllOpponentsTarget = 10003;
    static constexpr int kEveryoneTarget = 10005;
    static constexpr int kNumberSlots = 12;
    /// A number older than this is forgotten by the placement.
    static constexpr int kNumberLifeMs = 1000;

    struct NumberSlot {
        bool inUse = false;
        int x = 0;
        int y = 0;
        int age = 0;
    };

    using IMenuBase::IMenuBase;

    void OnFSCommand(const char* command, const char* arguments) override;

    // The command half.
    void setItemTotButton();
    void setItemButton(const std::string& name, int itemId, int targetType, int count);
    void setSkillButton(const std::string& name, int skill, int mp, int targetType, bool limitBreak,
                        bool second) override;
    static int getTabIndex(int targetType);
    void setSkillEnd();
    void getMonsterList(int listType);
    /// Empty for no name.
    static std::string getCharName(int kindId);
    void setQueue(int mode, const std::list<GameCommon::SSKILL_USE>& queue, int index) override;
    void setLeftButtonDisable(bool flag) override;
    void setRunAwayVisible(bool visible) override;
    void setPause(bool on);
    void setPauseAni(bool on);
    void setUseAllSkill(int on);
    static int getFullPartyControlMode();
    void setFullPartyControlMode(bool on) override;
    void showCharacterUI(int, bool) override {}
    void setDisableSkillChar(int, int) override {}

    // The display half.
    Stretch layoutStretch() const override;
    void SetFirstScreen(int page, bool flag) override;
    void SetEndScreen() override;
    void setStr();
    void setCharacter_HP(int slot, int hp, unsigned maxHp) override;
    void setCharacter_MP(int slot, int mp, unsigned maxMp) override;
    void setLimitBreakValue(int slot, int value) override;
    void setAIType(int slot, int tendency) override;
    void SetAction(int page) override;
    void setWinButton(int on);
    /// The cheat screen's win button: shown in the next battles while non-zero.
    int getWinButton() const { return m_winButton; }
    void SetDamage(int slot, int amount, int x, int y) override;
    void SetHeal(int slot, int amount, int x, int y) override;
    bool ShowsNumberOf(int slot) const override;
    void FollowNumbersOf(int slot, int x, int y) override;
    void showDodge(int x, int y, int unused) override;
    void showCritical(int x, int y, int unused) override;
    void setParalizeUI(int slot, int x, int y) override;
    void removeSilenceUI(int slot) override;
    void setSenseUI(int slot, int x, int y, int hp, unsigned maxHp, int mp, unsigned maxMp) override;
    void setSenseInfoPanel(const std::string& name, int hp, unsigned maxHp, int mp, unsigned maxMp,
                           const int* stats) override;
    void removeSenseUI(int slot) override;
    void setTotalDamage(int total) override;
    void setSkillNamePopup(const std::string& name) override;
    void setSkillNamePopupCutScean(const std::string& name, bool flag) override;
    void Battle_DisplayAction(int show, const std::string& text) override;
    void SetClickedPointXY(int x, int y) override;
    /// The battle's frame: every number in use ages; one older than a second frees its slot.
    void AgePopups(uint32_t dt) override;
    /// A combatant's own frame ages its damage number.
    void AgeNumber(int slot, uint32_t dt) override;

    /// Screen pixels into movie units, held inside [min, min + 480 - width] and [min, min + 320 - height].
    static int getInX(int min, int width, int px);
    static int getInY(int min, int height, int py);

    int getUseAllSkill() const { return m_useAllSkill; }
    bool isInitialised() const { return m_initialised; }
    /// A battle under way says its commands and labels again in the language now chosen, and closes its open list.
    void languageChanged() override;
    const NumberSlot& numberSlot(int index) const { return m_numbers[static_cast<std::size_t>(index)]; }

protected:
    /// The game state's battle; null when there is none.
    virtual CBattleManager* battle() const;
    /// One battle command, as the battle manager takes it.
    virtual void sendCommand(BATTLE_COMMAND code, std::list<int16_t> arguments);
    virtual void selectTarget(int slot);
    virtual void selectTargetList(int targetType);

private:
    /// Finds a free place for a number box near (x, y) and takes slot `index` for it.
    void placeNumber(int index, int& x, int& y);
    /// Places a number for the head at screen point (px, py) in slot `index`, and gives its movie point.
    std::pair<int, int> showNumber(int index, int px, int py);
    /// The movie's line of numbers of the combatant in `slot`, while it shows one.
    bool lineShown(int slot);
    void freeNumbers();

    std::int32_t m_queueHeroIndex = -1;
    std::int32_t m_winButton = 0;
    std::int32_t m_useAllSkill = 0;
    bool m_buttonsReset = false;
    bool m_initialised = false;
    std::array<NumberSlot, kNumberSlots> m_numbers{};
    /// A combatant's line of numbers in the movie, which shows the last damage or heal number given to him for as long
    /// as the movie keeps it up: where it stands, in movie units, and how far the placement moved it up or down out
    /// of the other numbers' way.
    struct NumberLine {
        bool shown = false;
        int x = 0, y = 0;
        int rise = 0;
    };
    std::array<NumberLine, kNumberSlots / 2> m_lines{};
    /// What the action line was last given: a skill's or an item's name, which the movie takes away after a moment,
    /// a script's line or the battle's message, which stay until the battle takes them away.
    enum class ActionLine { None, Name, Scripted, Message };
    ActionLine m_actionLine = ActionLine::None;
};
