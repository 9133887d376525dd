#pragma once

#include "game/battle/BattleHud.h"
#include "game/menus/IMenuBase.h"

#include <list>

/// The result of a won battle (screen 3): each standing hero's experience before and after, the gold, up to four
/// drops and the defeated enemies. Its movie counts the numbers up and then ends the battle with "BATTLE_RESULT".
class UI_BattleResult : public IMenuBase, public IBattleResultScreen {
public:
    static constexpr int kShownDrops = 4;
    static constexpr int kShownEnemies = 3;

    using IMenuBase::IMenuBase;

    /// Opens the screen with the 3D view hidden. `bar` is handed through to the movie.
    void ShowResultVector(const std::vector<GameCommon::ResultChar_>& rows, unsigned gold, int bar, int timeRank,
                          int hpLossRank, const std::vector<SDropItem>& drops,
                          const std::vector<const CCharacterInfo*>& monsters, unsigned goldWon) override;
    void setStr();
    void OnFSCommand(const char* command, const char* arguments) override;

protected:
    /// The battle command that ends the battle; the game state's battle takes it.
    virtual void sendCommand(BATTLE_COMMAND code, std::list<int16_t> arguments);
};
