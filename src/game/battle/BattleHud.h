#pragma once

#include "game/battle/BattleTypes.h"

#include <list>
#include <string>
#include <vector>

struct SDropItem;
class CCharacterInfo;

namespace GameCommon {
/// One living hero's line on the result screen.
struct ResultChar_ {
    std::string strName;
    int nPrevExp = 0;
    int nNextExp = 0;
    int nCharID = 0;
    int nNewExp = 0;
};
}  // namespace GameCommon

/// The battle screen as the battle drives it. The battle screen of the menus implements it; every call is made only
/// while the battle manager's HUD is up, and the default does nothing, so that a battle runs without a screen.
class IBattleHud {
public:
    virtual ~IBattleHud() = default;

    /// How many pixels of the screen a pixel of the battle screen's own layout covers, across and down: above 1 where
    /// the screen is drawn larger than it was laid out (a phone of another shape than its layouts'), 1 and 1 without
    /// a movie.
    struct Stretch {
        float across = 1;
        float down = 1;
    };
    virtual Stretch layoutStretch() const { return {}; }

    virtual void SetFirstScreen(int /*gauge*/, bool /*fullPartyControl*/) {}
    /// Whether the whole party takes orders, as it now stands: the command that passes the orders on shows with it.
    virtual void setFullPartyControlMode(bool /*on*/) {}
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
    /// Where a tap on the battle view picked a target.
    /// 1 shows an action message, 0 hides it.
    virtual void Battle_DisplayAction(int /*shown*/, const std::string& /*text*/) {}
    virtual void setTotalDamage(int /*total*/) {}
    virtual void setSkillButton(const std::string& /*name*/, int /*skill*/, int /*mp*/, int /*targetType*/,
                                bool /*limitBreak*/, bool /*disabled*/) {}
    virtual void SetClickedPointXY(int /*x*/, int /*y*/) {}
    virtual void SetDamage(int /*slot*/, int /*amount*/, int /*x*/, int /*y*/) {}
    virtual void SetHeal(int /*slot*/, int /*amount*/, int /*x*/, int /*y*/) {}
    virtual void showCritical(int /*x*/, int /*y*/, int /*slot*/) {}
    virtual void showDodge(int /*x*/, int /*y*/, int /*slot*/) {}
    /// The paralysis marker over a combatant, placed (or moved) at a screen point.
    virtual void setParalizeUI(int /*slot*/, int /*x*/, int /*y*/) {}
    /// 0 gives a hero its skills back.
    virtual void setDisableSkillChar(int /*slot*/, int /*disabled*/) {}
    virtual void removeSilenceUI(int /*slot*/) {}
    virtual void setSkillNamePopup(const std::string& /*name*/) {}
    /// A further name while the first is up.
    virtual void setSkillNamePopupCutScean(const std::string& /*name*/, bool /*shown*/) {}
    /// The HUD's closing layout; its movie is loaded.
    virtual void SetEndScreen() {}
    virtual void setSenseUI(int /*slot*/, int /*x*/, int /*y*/, int /*hp*/, unsigned /*maxHP*/, int /*mp*/,
                            unsigned /*maxMP*/) {}
    virtual void removeSenseUI(int /*slot*/) {}
    /// The battle's frame: every popup in use ages by `dt` (scaled milliseconds); one older than a second closes.
    virtual void AgePopups(uint32_t /*dt*/) {}
    /// A combatant's own frame: its damage number, while shown, ages by `dt`.
    virtual void AgeNumber(int /*slot*/, uint32_t /*dt*/) {}
    /// Whether a damage or heal number of the combatant in `slot` is still up.
    virtual bool ShowsNumberOf(int /*slot*/) const { return false; }
    /// The combatant's numbers still up follow his head to its screen point now (x, y), as the view moves on: a
    /// number left where the head stood at the blow would stand by another once the camera cuts to its next shot.
    virtual void FollowNumbersOf(int /*slot*/, int /*x*/, int /*y*/) {}
    /// `weakness` holds one flag for each of the nine element rows: 1 weak, -1 strong, 0 neither.
    virtual void setSenseInfoPanel(const std::string& /*name*/, int /*hp*/, unsigned /*maxHP*/, int /*mp*/,
                                   unsigned /*maxMP*/, const int* /*weakness*/) {}
};

/// The battle result screen as the battle fills it.
class IBattleResultScreen {
public:
    virtual ~IBattleResultScreen() = default;
    /// `gold` is the purse after the battle and `goldWon` what the battle added to it; `bar` is handed through to
    /// the screen's movie; the ranks are 0 (best) to 2.
    virtual void ShowResultVector(const std::vector<GameCommon::ResultChar_>& rows, unsigned gold, int bar,
                                  int timeRank, int hpLossRank, const std::vector<SDropItem>& drops,
                                  const std::vector<const CCharacterInfo*>& monsters, unsigned goldWon) = 0;
};
