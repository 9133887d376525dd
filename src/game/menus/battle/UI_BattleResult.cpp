/*
 * Hands the result of a won battle to a movie and answers the commands that the movie sends back.
 * ShowResultVector hides the 3D view and enables the menu before it makes its calls: language and
 * labels, then the drops, then the heroes, then the foes. The number of hero rows picks between
 * the single and the multi variant of those calls. OnFSCommand is the way back: it plays and stops
 * sounds on request, and on "BATTLE_RESULT" it shows the 3D view again and sends the leave command
 * through sendCommand.
 */
#include "game/menus/battle/UI_BattleResult.h"
#include "game/data/TextNumbers.h"

#include "game/battle/CBattleManager.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/CCharacterInfo.h"
#include "game/data/Ports.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/sound/KiruSoundManager.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using screen_calls::callValues;

constexpr char kRoot[] = "_root";
constexpr char kScoreSound[] = "Sound_score_up";
/// The labels that the screen's contract names, then the words of a level gained, in the player's language too.
constexpr int kTexts[] = {text_ids::kVictory,    text_ids::kExp,    text_ids::kResultGold, text_ids::kResultItems,
                          text_ids::kResultNext, text_ids::kTime,   text_ids::kDamage,     text_ids::kDefeated,
                          text_ids::kResultOk,   text_ids::kLevelUp};
constexpr int kExperienceSteps = 3;
enum Command : int { PlaySound = 20000, ScoreSoundOn = 20001, ScoreSoundOff = 20002 };

/// " A", " B"... after the name of a foe who shares his kind with another of the side, by his place on it, as the
/// battle's target buttons named him; nothing for a foe alone of his kind.
std::string letterAmongHisKind(const std::vector<const CCharacterInfo*>& side, std::size_t place) {
    const int kind = side[place]->m_nCharID;
    int before = 0, alike = 0;
    for (std::size_t i = 0; i < side.size(); ++i) {
        if (!side[i] || side[i]->m_nCharID != kind) continue;
        ++alike;
        if (i < place) ++before;
    }
    return alike > 1 ? std::string(" ") + static_cast<char>('A' + before) : std::string();
}

}  // namespace

void UI_BattleResult::sendCommand(BATTLE_COMMAND code, std::list<int16_t> arguments) {
    // Without a running battle the command is dropped.
    if (CBattleManager* battle = runningBattle()) battle->OnBattleCommand(static_cast<int>(code), arguments);
}

void UI_BattleResult::setStr() {
    const qbswf::as_value language[] = {GameOption::GetInstance()->getLanguage()};
    InvokeASCallback(kRoot, "setLanguage", language, 1);
    screen_calls::callTexts(*this, "setStr", kTexts);
}

void UI_BattleResult::ShowResultVector(const std::vector<GameCommon::ResultChar_>& rows, unsigned gold, int bar,
                                       int timeRank, int hpLossRank, const std::vector<SDropItem>& drops,
                                       const std::vector<const CCharacterInfo*>& monsters, unsigned goldWon) {
    ports::get<IScene3D>().Set3DRenderEnable(false);
    // The movie is loaded first, so that the language and the labels reach it even on the first result.
    if (MenuMgr* menus = MenuMgr::getInstance()) menus->setUIProcessEnable(MENU_BATTLE_RESULT, true);
    const qbswf::as_value language[] = {GameOption::GetInstance()->getLanguage()};
    InvokeASCallback(kRoot, "setLanguage", language, 1);

    // Places without a foe keep kind -1 and an empty name. A null entry leaves its own place so
    // and does not move the later ones up: foe, null, foe gives kind, -1, kind.
    std::array<int, kShownEnemies> enemyKinds{-1, -1, -1};
    std::array<std::string, kShownEnemies> enemyNames;
    for (std::size_t i = 0; i < monsters.size() && i < kShownEnemies; ++i) {
        if (!monsters[i]) continue;
        enemyKinds[i] = monsters[i]->m_nCharID;
        enemyNames[i] = monsters[i]->m_strDisplayName + letterAmongHisKind(monsters, i);
    }
    setStr();

    std::array<int, kShownDrops> items{-1, -1, -1, -1};
    for (std::size_t i = 0; i < drops.size() && i < kShownDrops; ++i) items[i] = drops[i].nItemID;
    const qbswf::as_value steps[] = {kExperienceSteps};
    InvokeASCallback(kRoot, "setINC_EXP_VAL", steps, 1);

    // All names are gathered before a pointer into one is taken: a push_back that grows the vector
    // moves the strings, and a pointer taken earlier could dangle. An empty place asks for its
    // name with -1 turned into 4294967295.
    std::vector<std::string> itemNames;
    for (int item : items) itemNames.push_back(MenuMgr::getItemKindName(static_cast<std::uint32_t>(item)));
    std::vector<qbswf::as_value> itemValues;
    // Number and name alternate, so there are eight values whatever fell: drops 12 and 30 give 12,
    // name, 30, name, -1, name, -1, name.
    for (std::size_t i = 0; i < items.size(); ++i) {
        itemValues.emplace_back(items[i]);
        itemValues.emplace_back(itemNames[i].c_str());
    }
    callValues(*this, rows.size() == 1 ? "setItemSingle" : "setItemMulti", itemValues);

    // Indexed by the number of heroes; the null at 0 is never called, because an empty result
    // returns first.
    static constexpr const char* kHeroCalls[] = {nullptr, "ShowResult_single", "ShowResult_multi2",
                                                 "ShowResult_multi3"};
    if (rows.empty() || rows.size() > 3) return;
    // The movie takes these by position: five values for each hero, then five shared ones, so two
    // heroes make fifteen. A new value in between would shift all that follow.
    std::vector<qbswf::as_value> heroValues;
    for (const GameCommon::ResultChar_& row : rows) {
        heroValues.emplace_back(row.strName.c_str());
        heroValues.emplace_back(row.nPrevExp);
        heroValues.emplace_back(row.nNextExp);
        heroValues.emplace_back(row.nNewExp);
        heroValues.emplace_back(row.nCharID);
    }
    // A double holds every 32 bit amount exactly, while an int could not hold gold above
    // 2147483647.
    heroValues.emplace_back(static_cast<double>(gold));
    heroValues.emplace_back(bar);
    heroValues.emplace_back(timeRank);
    heroValues.emplace_back(hpLossRank);
    // After the values that every result movie takes, the gold that the battle won: the purse alone would read as
    // the amount won.
    heroValues.emplace_back(static_cast<double>(goldWon));
    callValues(*this, kHeroCalls[rows.size()], heroValues);

    // Unlike the drops, the three kinds come first and the three names after them.
    std::vector<qbswf::as_value> enemyValues;
    for (int kind : enemyKinds) enemyValues.emplace_back(kind);
    for (const std::string& name : enemyNames) enemyValues.emplace_back(name.c_str());
    callValues(*this, rows.size() == 1 ? "ShowResult_single_monster" : "ShowResult_multi_monster", enemyValues);
}

void UI_BattleResult::OnFSCommand(const char* command, const char* arguments) {
    KiruSoundManager* sound = KiruSoundManager::instance();
    switch (commandNumber(command)) {
    case PlaySound:
        if (sound && arguments) sound->PlayBeatByFileName(arguments);
        return;
    case ScoreSoundOn:
        if (sound) sound->PlayBeatName(kScoreSound, true);
        return;
    case ScoreSoundOff:
        if (sound) sound->StopBeatName(kScoreSound);
        return;
    default: break;
    }
    // The command that ends the screen is a word and not a number, so it is compared only after
    // the numbered ones; strcmp must not get a null pointer.
    if (command && std::strcmp(command, "BATTLE_RESULT") == 0) {
        // Undoes the hiding in ShowResultVector, before the battle is told to end.
        ports::get<IScene3D>().Set3DRenderEnable(true);
        sendCommand(BATTLE_COMMAND::BC_LEAVE, {0});
    }
}
