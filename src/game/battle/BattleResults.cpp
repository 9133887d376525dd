// The end of a battle: taking the HUD down, grading the fight, paying experience, gold and drops, and writing each
// hero's state back to its party character.

#include "game/battle/BattleHud.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CBattleCamera.h"
#include "game/characters/CPlayer.h"
#include "game/data/CCharacterInfo.h"
#include "game/data/IGameCalls.h"
#include "game/data/Ports.h"
#include "game/data/StatusNames.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/WorldPorts.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cstdio>

namespace {

// Closes a battle and pays out its rewards. ResultInit leads: it takes the HUD down, grades time
// and lost HP, rolls the drops, shares out experience, writes the heroes' state back to their
// party characters and hands the totals to the result screen. The order matters, since the two
// ranks feed the experience bonus and the result rows need each hero's old experience before it is
// replaced. Drop rolls draw from this one generator, so their sequence depends on how many draws
// came before.
BattleRandom s_random;

constexpr int BattleScreen = 2, ResultScreen = 3;
constexpr int ResultBar = 50000;

bool StatusOn(const CCharacterLogic& hero, statuses::Name name) {
    return hero.Info().m_Stat.statuses.IsDeBuff(name);
}

}  // namespace

// The limits belong to the better rank: 60000 ms is still 0, 60001 is 1, and 120001 is 2.
int CBattleManager::TimeRank(uint32_t playMs) {
    return playMs <= 60000 ? 0 : playMs <= 120000 ? 1 : 2;
}

// Takes whole percents, with the limits again in the better rank: 20 gives 0, 21 gives 1 and 51
// gives 2.
int CBattleManager::HPLossRank(uint32_t lostPercent) {
    return lostPercent <= 20 ? 0 : lostPercent <= 50 ? 1 : 2;
}

void CBattleManager::SetEndScreen() {
    // The closing layout is asked for once; later calls do nothing while the flag stands.
    if (endScreenShown) return;
    if (hud) hud->SetEndScreen();
    endScreenShown = true;
}

void CBattleManager::ReleaseBattleUI() {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    if (IBattleHud* shown = Hud()) {
        const int count = manager.GetTotalNum();
        for (int slot = 0; slot < count; ++slot) {
            CCharacterLogic* combatant = manager.GetCharacterLogic(static_cast<short>(slot));
            if (!combatant) continue;
            // Only heroes have a character panel to hide, but the sense display may be up over any
            // combatant.
            if (combatant->Team() == TEAM_PLAYER) shown->showCharacterUI(slot, false);
            shown->removeSenseUI(slot);
        }
    }
    SetEndScreen();
    if (app) ports::get<IGameCalls>().EnableScreen(BattleScreen, false);
    // Falls last, after the HUD has been given its closing calls.
    hudActive = false;
}

// Puts the items in the inventory in any phase, but announces them only during play. The first
// name uses the main popup and each further one the second popup, whose timer starts again at
// 2000.
void CBattleManager::GetItem(const std::vector<SDropItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const SDropItem& item = items[i];
        if (phase == GS_PLAY) {
            const std::string name = CItemManager::GetInstance()->GetItemUIName(static_cast<uint32_t>(item.nItemID));
            IBattleHud* shown = Hud();
            if (i == 0) {
                if (shown) shown->setSkillNamePopup(name);
            } else {
                if (shown) shown->setSkillNamePopupCutScean(name, true);
                skillPopupTimer = 2000;
            }
        }
        // A negative count is raised to 0 before the cast, which would otherwise turn it into a
        // huge unsigned number.
        CInventory::GetInstance()->AddItemID(static_cast<uint32_t>(item.nItemID), CInventory::AnySlot,
                                             static_cast<uint32_t>(std::max(0, item.nCount)));
    }
}

void CBattleManager::ResultInit() {
    // The game state's battle camera stops shaking, whichever camera is current.
    CCustomCamera* camera = game.battleCamera ? game.battleCamera : ports::get<ICurrentCamera>().CurrentCamera();
    // The kind is checked because the fallback may be any camera, and only a battle camera can be
    // cast this way.
    if (camera && camera->GetKind() == CCustomCamera::BattleKind) static_cast<CBattleCamera*>(camera)->StopShake();
    ReleaseBattleUI();
    if (app) ports::get<IGameCalls>().EnableScreen(ResultScreen, true);
    actionMessages.clear();
    RestoreMapFog();

    const int timeRank = TimeRank(playTime);
    std::vector<CCharacterLogic*> heroes;
    // Fallen heroes are in this list too: they count towards the HP lost and have their state
    // written back, but earn no experience.
    battle::ForTeam(TEAM_PLAYER, [&heroes](CCharacterLogic& hero) { heroes.push_back(&hero); });
    uint32_t maxSum = 0, hpSum = 0;
    int highest = 0;
    for (const CCharacterLogic* hero : heroes) {
        const GameCommon::SCharStat& stat = hero->Info().m_Stat;
        maxSum += stat.maxHP;
        hpSum = platform::toInt<uint32_t>(static_cast<float>(hpSum) + stat.hp);
        highest = std::max(highest, hero->Info().m_nLevel);
    }
    // A party without any HP to lose has lost none.
    const uint32_t lost = maxSum == 0 ? 0 : (maxSum - std::min(hpSum, maxSum)) * 100 / maxSum;
    const int hpRank = HPLossRank(lost);

    float totalExp = 0;
    uint32_t moneyWon = 0;
    std::vector<SDropItem> drops;
    std::vector<const CCharacterInfo*> monsters;
    battle::ForTeam(TEAM_ENEMY, [&](const CCharacterLogic& enemy) {
        totalExp += static_cast<float>(enemy.Info().m_Stat.exp);
        // Points into the enemy's own record, so the enemies must still exist when the result
        // screen is given the list.
        monsters.push_back(&enemy.Info());
        for (const SDropItem& entry : enemy.Info().m_vecDropItem) {
            // The roll runs from 0 to 9999 and fChance is in percent: 12.5 passes for rolls below
            // 1250, 0 never passes and 100 always does. The draw comes before the count is tested,
            // so each entry uses exactly one draw.
            const uint32_t roll = s_random.Below(10000);
            if (!(static_cast<float>(roll) < entry.fChance * 100.0f)) continue;
            if (entry.nCount <= 0) continue;
            if (entry.nItemID == SDropItem::MoneyID) {
                moneyWon += static_cast<uint32_t>(entry.nCount);
            } else {
                drops.push_back(entry);
            }
        }
    });
    GetItem(drops);

    float expFactor = 1.0f, moneyFactor = 1.0f;
    for (const CCharacterLogic* hero : heroes) {
        // The factor is set, not multiplied, so two heroes with the status still give 1.1. Either
        // bonus serves the whole party, whoever carries it.
        if (StatusOn(*hero, statuses::kExperienceUp)) expFactor = 1.1f;
        if (StatusOn(*hero, statuses::kMoneyUp)) moneyFactor = 1.1f;
    }
    std::vector<GameCommon::ResultChar_> rows;
    for (CCharacterLogic* hero : heroes) {
        CCharacterInfo& info = hero->MutableInfo();
        GameCommon::SCharStat& stat = info.m_Stat;
        if (hero->IsLiving()) {
            // Lower levels catch up: with a highest level of 20, a level 10 hero gets factor 2.
            // Level 0 is taken out first to avoid dividing by zero.
            float factor = info.m_nLevel == 0 ? 1.0f : static_cast<float>(highest) / static_cast<float>(info.m_nLevel);
            if (factor < 1.0f) factor = 1.0f;
            const float base = totalExp * factor;
            // Each rank adds 20, 10 or 0 percent of the base. With 100 experience won and factor 2
            // the base is 200; time rank 0 adds 40 and HP rank 1 adds 20, making 260.
            const int gain = platform::toInt(base + base * (0.2f - 0.1f * static_cast<float>(timeRank)) +
                                             base * (0.2f - 0.1f * static_cast<float>(hpRank)));
            const float after = static_cast<float>(stat.exp) + static_cast<float>(gain) * expFactor;
            GameCommon::ResultChar_ row;
            row.strName = info.m_strDisplayName;
            row.nPrevExp = stat.exp;
            row.nNextExp = stat.nextLevelExp;
            row.nCharID = info.m_nCharID;
            // At the level cap the row shows the old value as the new one, so the screen shows no
            // gain.
            row.nNewExp = info.m_nLevel >= static_cast<int32_t>(CPlayer::MaxLevel) ? stat.exp : platform::toInt(after);
            rows.push_back(row);
            // Has to follow the row, which takes its previous value from this same field.
            stat.exp = static_cast<int32_t>(platform::toInt<uint32_t>(after));
        }
        // Only the hero's own party character takes its state back; a hero that has none changes nobody.
        IGameBase* registered = CBaseObjectIndex::GetInstance()->FindByName(info.m_strName);
        if (registered && registered->GetObjectType() == GOBJ_PLAYER) {
            auto* player = static_cast<CPlayer*>(registered);
            // Uses the values as they stand after the experience was added, and runs for fallen
            // heroes as well.
            player->SetHP(platform::toInt<uint32_t>(stat.hp));
            player->SetMP(platform::toInt<uint32_t>(stat.mp));
            player->SetEXP(static_cast<uint32_t>(stat.exp), false);
        } else if (!registered) {
            std::printf("battle result: no party character is registered as %s\n", info.m_strName.c_str());
        }
    }
    // Rows exist only for living heroes, so with none left the purse stays as it is and neither
    // the result screen nor its sound starts.
    if (rows.empty()) return;
    CInventory& inventory = *CInventory::GetInstance();
    // The bonus grows the money won, not the purse the party already had.
    const uint32_t owned = inventory.GetGold();
    // Worked in double, because a float cannot hold every whole number above 16777216 and a large
    // purse would lose coins. With 5000 owned, 300 won and the bonus on, the purse becomes 5330.
    const auto gold = platform::toInt<uint32_t>(static_cast<double>(owned) +
                                                static_cast<double>(moneyWon) * static_cast<double>(moneyFactor));
    inventory.SetGold(gold, false);
    // What the purse grew by, as the result screen tells it beside the purse.
    const uint32_t won = gold > owned ? gold - owned : 0;
    if (resultScreen) resultScreen->ShowResultVector(rows, gold, ResultBar, timeRank, hpRank, drops, monsters, won);
    if (KiruSoundManager::instance()) KiruSoundManager::instance()->PlayBeatName("sfx_BattleResult", false, false);
}

// Prints one combatant's figures to standard output and changes nothing; a null record prints
// nothing.
void CBattleManager::PrintPlayerStatus(const std::string& name, const CCharacterInfo* info) {
    if (!info) return;
    const GameCommon::SCharStat& s = info->m_Stat;
    std::printf("\nPlayer Name : %s , Level : %d\n", name.c_str(), info->m_nLevel);
    std::printf("MaxHP : %6d , HP : %f\n", static_cast<int>(s.maxHP), static_cast<double>(s.hp));
    std::printf("MaxMP : %6d , MP : %f\n", static_cast<int>(s.maxMP), static_cast<double>(s.mp));
    std::printf("Attack : %4d , Defence : %4d , Accuracy : %4d , Evade : %4d\n", s.attack, s.defence, s.accuracy,
                s.evade);
    std::printf("MagicAttack : %4d , MagicDefence : %4d , Critical : %4d , CriticalDamage : %4d\n", s.magicAttack,
                s.magicDefence, s.critical, s.criticalDamage);
    using E = GameCommon::Element;
    // Each line takes exactly three floating-point values, in the order passed below: damageUp,
    // resistance, absorption. A new element needs a format of the same shape, as printf does not
    // check its arguments at run time.
    const std::pair<E::Code, const char*> elements[] = {
        {E::Fire, "Fire DamageUp : %3f , Halved : %3f , Absorb : %3f\n"},
        {E::Water, "Water DamageUp : %3f , Halved : %3f , Absorb : %3f\n"},
        {E::Wind, "Wind DamageUp : %3f , Halved : %3f , Absorb : %3f\n"},
        {E::Earth, "Earth DamageUp : %3f , Halved : %3f , Absorb : %3f\n"},
        {E::Life, "Life DamageUp : %3f , Halved : %3f , Absorb : %3f\n"},
        {E::Void, "Void DamageUp : %3f , Halved : %3f , Absorb : %3f\n"}};
    for (const auto& [code, line] : elements) {
        const E::Row& row = s.elements[code];
        std::printf(line, static_cast<double>(row.damageUp), static_cast<double>(row.resistance),
                    static_cast<double>(row.absorption));
    }
    std::printf("\n");
}
