#pragma once

#include "game/battle/BattleTypes.h"

#include <list>
#include <string>

/// The battle screen as the battle drives it. The battle screen of the menus implements it; every call is made only
/// while the battle manager's HUD is up, and the default does nothing, so that a battle runs without a screen.
class IBattleHud {
public:
    virtual ~IBattleHud() = default;

    virtual void SetFirstScreen(int /*gauge*/, bool /*fullPartyControl*/) {}
    virtual void showCharacterUI(int /*slot*/, bool /*shown*/) {}
    virtual void SetAction(int /*gauge*/) {}
    virtual void setCharacter_HP(int /*slot*/, int /*hp*/, unsigned /*maxHP*/) {}
    virtual void setCharacter_MP(int /*slot*/, int /*mp*/, unsigned /*maxMP*/) {}
    virtual void setLimitBreakValue(int /*slot*/, int /*value*/) {}
    virtual void setAIType(int /*slot*/, int /*tendency*/) {}
    /// Mode 0 an entry was appended, 1 the front entry is announced, 3 an entry was cancelled.
    virtual void setQueue(int /*mode*/, const std::list<GameCommon::SSKILL_USE>& /*queue*/, int /*value*/) {}
    virtual void setRunAwayVisible(bool /*visible*/) {}
    virtual void setLeftButtonDisable(bool /*disabled*/) {}
    virtual void SetDamage(int /*slot*/, int /*amount*/, int /*x*/, int /*y*/) {}
    virtual void SetHeal(int /*slot*/, int /*amount*/, int /*x*/, int /*y*/) {}
    virtual void showCritical(int /*x*/, int /*y*/, int /*slot*/) {}
    virtual void showDodge(int /*x*/, int /*y*/, int /*slot*/) {}
    virtual void setSkillNamePopup(const std::string& /*name*/) {}
    virtual void setSenseUI(int /*slot*/, int /*x*/, int /*y*/, int /*hp*/, unsigned /*maxHP*/, int /*mp*/,
                            unsigned /*maxMP*/) {}
    virtual void removeSenseUI(int /*slot*/) {}
    /// `weakness` holds one flag for each of the nine element rows: 1 weak, -1 strong, 0 neither.
    virtual void setSenseInfoPanel(const std::string& /*name*/, int /*hp*/, unsigned /*maxHP*/, int /*mp*/,
                                   unsigned /*maxMP*/, const int* /*weakness*/) {}
};
