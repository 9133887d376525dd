#include "game/menus/battle/UI_Battle.h"
#include "game/data/TextNumbers.h"

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/ScreenCalls.h"
#include "game/menus/ScreenCommands.h"
#include "game/sound/KiruSoundManager.h"
#include "platform/Numbers.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/root.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

// The HUD's two halves: the movie's commands into battle commands, and the battle's reports into the movie's
// functions. Every call goes to "_root".

namespace {

using screen_calls::call;
using screen_calls::callValues;
using screen_calls::text;

constexpr char kRoot[] = "_root";

// The movie's commands.
enum Command : int {
    Attack = 0,
    OpenItems = 2,
    RunAway = 3,
    RunAwayNo = 4,
    UseSkill = 5,
    UseItem = 7,
    TendencyFirst = 8,
    TendencyLast = 12,
    TendencyHero = 13,
    RunQueued = 14,
    CancelQueued = 15,
    ClearMarkers = 16,
    TargetChosen = 18,
    TargetList = 22,
    PauseButton = 23,
    OpenSkills = 24,
    AskPartyControl = 25,
    ChangeHero = 26,
    AskLimitBreak = 27,
    Flag = 28,
    CancelRunAway = 29,
    TogglePartyControl = 999,
    WinNow = 1000,
    PlaySound = 20000,
};

constexpr int16_t kMarkersArgument = 145;

// The target lists the movie asks for.
enum ListType : int {
    LivingHeroes = 0,
    LivingEnemies = 1,
    AllAlliesList = 2,
    AllOpponentsList = 3,
    EitherSideList = 4,
    EveryoneList = 5,
    FallenHeroes = 6,
    FallenEnemies = 7,
};

constexpr int kQueueShown = 3;
constexpr std::size_t kTargetButtons = 3;
constexpr int kNoBattleItemsMs = 3000;

// The movie's playfield: numbers keep out of the title band and off the hero panels.
constexpr int kMovieWidth = 480, kMovieHeight = 320;
constexpr int kTopBand = 59, kTopPlace = 60;
constexpr int kPanelSplitX = 135;
constexpr int kLeftBottom = 155, kRightBottom = 257;
constexpr int kNumberWidth = 90, kNumberHeight = 13, kNumberStep = 14;

/// The leading decimal number of a text, as the movie's arguments are read; 0 when there is none.
int leadingNumber(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n') ++text;
    const char* end = text + std::strlen(text);
    if (*text == '+') ++text;
    // Wider than any long, so that a phone and a desktop read alike; past its range the number saturates.
    long long value = 0;
    if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range)
        return *text == '-' ? INT32_MIN : INT32_MAX;
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

bool fallen(const CCharacterLogic& combatant) {
    const uint32_t type = combatant.StateType();
    return type == CharState::Dead || type == CharState::Out;
}

struct Entry {
    int slot = -1;
    int kind = -1;
    /// Among the members of its side that are of its kind, from the first: A, B, C. None for a member alone of his
    /// kind, or for a whole side.
    char letter = 0;
};

/// The place of a team member that the list leaves out: his button stays empty.
constexpr int kHeldPlace = -2;

}  // namespace

CBattleManager* UI_Battle::battle() const {
    return runningBattle();
}

void UI_Battle::sendCommand(BATTLE_COMMAND code, std::list<int16_t> arguments) {
    if (CBattleManager* manager = battle()) manager->OnBattleCommand(static_cast<int>(code), arguments);
}

void UI_Battle::selectTarget(int slot) {
    if (CBattleManager* manager = battle()) manager->SelectedTarget({static_cast<short>(slot)});
}

void UI_Battle::selectTargetList(int targetType) {
    if (CBattleManager* manager = battle())
        manager->SelectTargetList(static_cast<GameCommon::SKILL_TARGET_TYPE>(targetType), TEAM_PLAYER);
}

// The command half.

void UI_Battle::OnFSCommand(const char* command, const char* arguments) {
    const int code = leadingNumber(command);
    const int arg = leadingNumber(arguments);
    const auto narrow = [](int value) { return static_cast<int16_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX)); };
    if (code >= TendencyFirst && code <= TendencyLast) {
        sendCommand(BATTLE_COMMAND::BC_TENDENCY, {narrow(code - TendencyFirst)});
        return;
    }
    switch (code) {
    case Attack:
        m_buttonsReset = false;
        sendCommand(BATTLE_COMMAND::BC_ATTACK, {});
        break;
    case OpenItems:
        m_buttonsReset = false;
        // A bag with nothing to use in battle opens no list: the player is told so, as a refused order is.
        if (CInventory::GetInstance()->GetUseBattleItemList().empty())
            if (CBattleManager* battle = runningBattle())
                battle->AddActionMessage(text_ids::kNoBattleItems, kNoBattleItemsMs);
        setItemTotButton();
        call(*this, "completeSetItemButton");
        break;
    case RunAway: sendCommand(BATTLE_COMMAND::BC_RUN_AWAY, {0}); break;
    case RunAwayNo: sendCommand(BATTLE_COMMAND::BC_RUN_AWAY, {1}); break;
    case UseSkill: sendCommand(BATTLE_COMMAND::BC_SKILL, {narrow(arg)}); break;
    case UseItem: sendCommand(BATTLE_COMMAND::BC_ITEM, {narrow(arg)}); break;
    case TendencyHero: sendCommand(BATTLE_COMMAND::BC_TARGET, {narrow(arg)}); break;
    case RunQueued: sendCommand(BATTLE_COMMAND::BC_RUN_QUEUED, {narrow(m_queueHeroIndex)}); break;
    case CancelQueued: sendCommand(BATTLE_COMMAND::BC_CANCEL_QUEUED, {narrow(arg)}); break;
    case ClearMarkers: sendCommand(BATTLE_COMMAND::BC_RESET_MARKS, {kMarkersArgument}); break;
    case TargetChosen:
        if (arg < kTeamTarget) {
            selectTarget(arg);
        } else {
            selectTargetList(arg - kTeamTarget);
        }
        break;
    case TargetList:
        // A request that the battle overtook by taking the buttons back waits for the player's next panel.
        if (!m_buttonsReset) getMonsterList(arg);
        break;
    case PauseButton: setPause(true); break;
    case OpenSkills:
        m_buttonsReset = false;
        call(*this, "initTabButton");
        sendCommand(BATTLE_COMMAND::BC_SKILL_BUTTONS, {});
        setSkillEnd();
        call(*this, "completeSetSkillButton");
        break;
    case AskPartyControl: call(*this, "setFullPartyControlMode", {getFullPartyControlMode()}); break;
    case ChangeHero: sendCommand(BATTLE_COMMAND::BC_NEXT_HERO, {}); break;
    case AskLimitBreak: {
        CBattleManager* manager = battle();
        // The movie's function is named with a trailing blank.
        call(*this, "this.setHaveLimitBreak ", {manager && manager->IsExistLimitBreakSkill() ? 1 : 0});
        break;
    }
    case Flag: sendCommand(BATTLE_COMMAND::BC_END_TARGETING, {}); break;
    case CancelRunAway:
        if (CBattleManager* manager = battle()) manager->RunAwayCancel();
        break;
    case TogglePartyControl: sendCommand(BATTLE_COMMAND::BC_PARTY_CONTROL, {}); break;
    case WinNow:
        if (CBattleManager* manager = battle()) {
            if (manager->IsPaused()) {
                manager->SetPlayerPause(false);
                manager->SetPause(false, false);
            }
            manager->SetBattleWin();
        }
        break;
    case PlaySound:
        if (KiruSoundManager::instance() && arguments) KiruSoundManager::instance()->PlayBeatByFileName(arguments);
        break;
    default: break;
    }
}

void UI_Battle::setItemTotButton() {
    const std::vector<CItem> stacks = CInventory::GetInstance()->GetUseBattleItemList();
    call(*this, "initTabButton");
    const CItemManager& items = *CItemManager::GetInstance();
    const CCharacterManager& manager = *CCharacterManager::GetInstance();
    for (const CItem& stack : stacks) {
        const CItem definition = items.GetItem(stack.m_id);
        int targetType = GameCommon::STT_ONE_OPPONENT;
        // An item is a skill under the item's own name.
        if (const auto skill = manager.SkillID().find(definition.m_name); skill != manager.SkillID().end()) {
            if (const auto info = manager.SkillInfo().find(skill->second); info != manager.SkillInfo().end())
                targetType = info->second.nTargetType;
        }
        setItemButton(items.GetItemUIName(stack.m_id), static_cast<int>(stack.m_id), targetType,
                      static_cast<int>(stack.m_count));
    }
    call(*this, "setItemEnd");
}

void UI_Battle::setItemButton(const std::string& name, int itemId, int targetType, int count) {
    call(*this, "setTotTapScrollItem", {7, name.c_str(), itemId, targetType, count, getTabIndex(targetType)});
}

void UI_Battle::setSkillButton(const std::string& name, int skill, int mp, int targetType, bool limitBreak,
                               bool second) {
    call(*this, "setTotTapScroll",
         {5, name.c_str(), skill, mp, targetType, limitBreak, second, getTabIndex(targetType)});
}

int UI_Battle::getTabIndex(int targetType) {
    return targetType == 0 || targetType == 2 || targetType == 6 ? 2 : 1;
}

void UI_Battle::setSkillEnd() {
    call(*this, "setSkillEnd");
}

void UI_Battle::getMonsterList(int listType) {
    const CCharacterManager& manager = *CCharacterManager::GetInstance();
    // A team's list has one place for each member, living or fallen, laid out as the whole team would be: a member
    // keeps his button for the battle, and the one that does not fit the list leaves his button empty. A list that
    // closed up when a member fell would move the next one under the finger that was tapping where he stood.
    std::vector<Entry> entries;
    const auto team = [&](TEAM_TYPE side, bool wantFallen) {
        const unsigned count = side == TEAM_PLAYER ? manager.PlayerNum() : manager.EnemyNum();
        for (unsigned short i = 0; i < count && entries.size() < kTargetButtons; ++i) {
            const CCharacterLogic* member = manager.TeamMember(i, side);
            if (!member) continue;
            entries.push_back(fallen(*member) == wantFallen
                                  ? Entry{member->Slot(), member->Info().m_nCharID, battle::LetterAmongHisKind(side, i)}
                                  : Entry{kHeldPlace, -1, 0});
        }
    };
    switch (listType) {
    case LivingHeroes: team(TEAM_PLAYER, false); break;
    case LivingEnemies: team(TEAM_ENEMY, false); break;
    case FallenHeroes: team(TEAM_PLAYER, true); break;
    case FallenEnemies: team(TEAM_ENEMY, true); break;
    case AllAlliesList: entries.push_back({kAllAlliesTarget, kAllAlliesTarget}); break;
    case AllOpponentsList: entries.push_back({kAllOpponentsTarget, kAllOpponentsTarget}); break;
    case EveryoneList: entries.push_back({kEveryoneTarget, kEveryoneTarget}); break;
    case EitherSideList:
        entries.push_back({kAllAlliesTarget, kAllAlliesTarget});
        entries.push_back({kAllOpponentsTarget, kAllOpponentsTarget});
        break;
    default: break;
    }
    // One place fills the third button, two the second and third; a side never has more than three.
    const std::size_t used = entries.size();
    entries.resize(kTargetButtons);
    std::array<Entry, kTargetButtons> laid{entries[0], entries[1], entries[2]};
    if (used == 1) laid = {entries[2], entries[1], entries[0]};
    if (used == 2) laid = {entries[2], entries[0], entries[1]};
    for (Entry& entry : laid)
        if (entry.slot == kHeldPlace) entry = {};
    std::vector<std::string> names;
    std::vector<qbswf::as_value> values;
    // Two foes of one kind would show two buttons of one name: each is told by its letter.
    for (const Entry& entry : laid) {
        std::string name = getCharName(entry.kind);
        if (entry.letter != 0 && !name.empty()) name += std::string(" ") + entry.letter;
        names.push_back(std::move(name));
    }
    for (std::size_t i = 0; i < laid.size(); ++i) {
        values.emplace_back(laid[i].slot);
        values.emplace_back(laid[i].kind);
        values.emplace_back(names[i].c_str());
    }
    InvokeASCallback(kRoot, "updateMonsterList", values.data(), static_cast<int>(values.size()));
}

std::string UI_Battle::getCharName(int kindId) {
    if (kindId == -1) return {};
    if (kindId == kAllAlliesTarget) return text(text_ids::kAllAllies);
    if (kindId == kAllOpponentsTarget) return text(text_ids::kAllFoes);
    if (kindId == kEveryoneTarget) return text(text_ids::kEveryone);
    if (kindId >= kTeamTarget) return {};
    for (const auto& [name, info] : CCharacterManager::GetInstance()->CharacterInfo()) {
        if (info.m_nCharID == kindId) return info.m_strDisplayName;
    }
    return {};
}

void UI_Battle::setQueue(int mode, const std::list<GameCommon::SSKILL_USE>& queue, int index) {
    if (mode == 2) call(*this, "setCurrentCharIndex", {index});
    if (mode == 1) m_queueHeroIndex = index;
    const int count = static_cast<int>(queue.size());
    int skills[kQueueShown] = {-1, -1, -1};
    int chains[kQueueShown] = {0, 0, 0};
    auto entry = queue.begin();
    // Of four, the last three are shown.
    if (count == 4) ++entry;
    for (int i = 0; i < kQueueShown && entry != queue.end(); ++i, ++entry) {
        skills[i] = entry->skillId;
        chains[i] = entry->chainEffect;
    }
    call(*this, "setQueue", {mode, count, skills[0], skills[1], skills[2], chains[0], chains[1], chains[2]});
}

void UI_Battle::setLeftButtonDisable(bool flag) {
    m_buttonsReset = true;
    call(*this, "setStateCommandBtn", {flag});
}

void UI_Battle::setRunAwayVisible(bool visible) {
    call(*this, "setRunAwayVisible", {visible});
}

void UI_Battle::setPause(bool on) {
    CBattleManager* manager = battle();
    // The player's own pause: it holds the battle while the in-game menu it opens is up, whatever the scripts do.
    if (on) {
        if (manager) manager->SetPlayerPause(true);
        AppSession::current().menuRequest = InGameMenuRequest::Battle;
        setPauseAni(true);
    } else {
        if (manager) manager->SetPlayerPause(false);
        call(*this, "setPauseAni", {false});
    }
}

void UI_Battle::setPauseAni(bool on) {
    call(*this, "setPauseAni", {on});
}

void UI_Battle::setUseAllSkill(int on) {
    m_useAllSkill = on;
    if (CBattleManager* manager = battle()) manager->SetCheatSkill(on != 0);
}

int UI_Battle::getFullPartyControlMode() {
    GameState* state = GameState::GetInstanceIfAny();
    return state && state->options().fullPartyControl ? 1 : 0;
}

void UI_Battle::setFullPartyControlMode(bool on) {
    call(*this, "setFullPartyControlMode", {on ? 1 : 0});
}

// The display half.

int UI_Battle::getInX(int min, int width, int px) {
    int x = px, unused = 0;
    MenuMgr::scaleXY(x, unused);
    if (x < min) return min;
    return std::min(x, min + kMovieWidth - width);
}

int UI_Battle::getInY(int min, int height, int py) {
    int unused = 0, y = py;
    MenuMgr::scaleXY(unused, y);
    if (y < 0) return min;
    return std::min(y, min + kMovieHeight - height);
}

void UI_Battle::freeNumbers() {
    for (NumberSlot& slot : m_numbers) slot.inUse = false;
    m_lines.fill({});
}

IBattleHud::Stretch UI_Battle::layoutStretch() const {
    const qbswf::root* movie = GetRoot();
    const IDrawingSize& screen = ports::get<IDrawingSize>();
    if (!movie || movie->get_movie_width() <= 0 || movie->get_movie_height() <= 0) return {};
    return {static_cast<float>(screen.getWidth()) / static_cast<float>(movie->get_movie_width()),
            static_cast<float>(screen.getHeight()) / static_cast<float>(movie->get_movie_height())};
}

void UI_Battle::SetFirstScreen(int page, bool flag) {
    if (MenuMgr* menus = MenuMgr::getInstance()) menus->setUIProcessEnable(MENU_BATTLE_RESULT, false);
    call(*this, "setLanguage", {GameOption::GetInstance()->getLanguage()});
    m_initialised = true;
    setStr();
    call(*this, "initSWF", {flag ? 1 : 0});
    setWinButton(m_winButton);
    SetAction(page);
    const CCharacterManager& manager = *CCharacterManager::GetInstance();
    for (unsigned short i = 0; i < manager.PlayerNum(); ++i) {
        const CCharacterLogic* hero = manager.TeamMember(i, TEAM_PLAYER);
        if (!hero) continue;
        const int slot = static_cast<int>(i);
        const CCharacterInfo& info = hero->Info();
        call(*this, "visibleCharUI", {true, slot, info.m_strDisplayName.c_str()});
        setLimitBreakValue(slot, 0);
        setCharacter_HP(slot, platform::toInt(info.m_Stat.hp), info.m_Stat.maxHP);
        setCharacter_MP(slot, platform::toInt(info.m_Stat.mp), info.m_Stat.maxMP);
        setAIType(slot, info.m_nTendency);
    }
    freeNumbers();
}

void UI_Battle::languageChanged() {
    if (!m_initialised) return;
    call(*this, "setLanguage", {GameOption::GetInstance()->getLanguage()});
    setStr();
    // A list left open under the pause names skills, items and foes in the words it was opened with: it closes, and
    // the next one opens in the new words.
    setLeftButtonDisable(false);
    // So does the name of a skill or an item just used, which the pause kept on the action line: it goes, and the
    // next is said in the new words. A script's line and the battle's message are the battle's to take away.
    if (m_actionLine == ActionLine::Name) {
        call(*this, "setSkillNamePopupCutScean", {"", false});
        m_actionLine = ActionLine::None;
    }
    // The battle's own messages are the table's: they stay their time, in the new words.
    if (CBattleManager* manager = battle()) manager->SayMessagesAgain();
}

void UI_Battle::SetEndScreen() {
    call(*this, "allhideCommond");
    m_initialised = false;
    m_actionLine = ActionLine::None;
    const CCharacterManager& manager = *CCharacterManager::GetInstance();
    for (int i = 0; i < manager.PlayerNum(); ++i) call(*this, "visibleCharUI", {false, i, ""});
    freeNumbers();
}

void UI_Battle::setStr() {
    std::vector<qbswf::as_value> labels;
    for (int i = 0; i < text_ids::kBattleCommands.count; ++i)
        labels.emplace_back(text(text_ids::kBattleCommands.at(i)));
    labels.emplace_back(text(text_ids::kPause));
    // After the contract's texts, the word that a list with no lines shows on its first line.
    labels.emplace_back(text(text_ids::kNothingHere));
    InvokeASCallback(kRoot, "setStr", labels.data(), static_cast<int>(labels.size()));
}

void UI_Battle::setCharacter_HP(int slot, int hp, unsigned maxHp) {
    call(*this, "setCharHp", {slot, hp, static_cast<double>(maxHp)});
}

void UI_Battle::setCharacter_MP(int slot, int mp, unsigned maxMp) {
    call(*this, "setCharMp", {slot, mp, static_cast<double>(maxMp)});
}

void UI_Battle::setLimitBreakValue(int slot, int value) {
    call(*this, "setCharLimitBreakGauge", {slot, value});
}

void UI_Battle::setAIType(int slot, int tendency) {
    call(*this, "setAiTypeStr", {slot, tendency});
}

void UI_Battle::SetAction(int page) {
    call(*this, "SetAction", {page + 1});
}

void UI_Battle::setWinButton(int on) {
    m_winButton = on;
    if (m_initialised) call(*this, "setWindButton", {on ? 1 : 0});
}

namespace {

/// A number's box keeps inside the playfield's bands: under the band along the top, above the hero panels on the left
/// and above the bottom of the view on the right.
int inTheBands(int x, int y) {
    if (y <= kTopBand) return kTopPlace;
    if (y + kNumberHeight > kLeftBottom && x <= kPanelSplitX) return kLeftBottom - kNumberHeight;
    if (x > kPanelSplitX && y + kNumberHeight > kRightBottom) return kRightBottom - kNumberHeight;
    return y;
}

}  // namespace

void UI_Battle::placeNumber(int index, int& x, int& y) {
    const auto bandBottom = [](int atX) { return atX <= kPanelSplitX ? kLeftBottom : kRightBottom; };
    y = inTheBands(x, y);
    const auto overlaps = [&](const NumberSlot& slot) {
        return slot.inUse && std::abs(slot.x - x) <= kNumberWidth && std::abs(slot.y - y) <= kNumberHeight;
    };
    // Upward first, while the band allows it; then downward from wherever the upward pass stopped.
    bool goDown = false;
    for (const NumberSlot& slot : m_numbers) {
        if (!overlaps(slot)) continue;
        y = slot.y - kNumberStep;
        if (y <= kTopBand || y > bandBottom(x) - kNumberHeight) {
            goDown = true;
            break;
        }
    }
    if (!goDown) goDown = std::any_of(m_numbers.begin(), m_numbers.end(), overlaps);
    if (goDown) {
        for (const NumberSlot& slot : m_numbers) {
            if (overlaps(slot)) y = slot.y + kNumberStep;
        }
    }
    NumberSlot& taken = m_numbers[static_cast<std::size_t>(index)];
    taken.inUse = true;
    taken.x = x;
    taken.y = y;
}

std::pair<int, int> UI_Battle::showNumber(int index, int px, int py) {
    int mx = getInX(0, kNumberWidth, px), my = getInY(0, kNumberHeight, py);
    const int banded = inTheBands(mx, my);
    placeNumber(index, mx, my);
    m_lines[static_cast<std::size_t>(index % (kNumberSlots / 2))] = {true, mx, my, my - banded};
    return {mx, my};
}

void UI_Battle::SetDamage(int slot, int amount, int x, int y) {
    // Slots from the battle are 0 to 5; any other has no number place.
    if (slot < 0 || slot >= kNumberSlots / 2) return;
    const auto [mx, my] = showNumber(slot, x, y);
    const qbswf::as_value values[] = {amount, mx, my, slot};
    InvokeASCallback(Find(kRoot), "SetDamage", values, 4);
}

void UI_Battle::SetHeal(int slot, int amount, int x, int y) {
    if (slot < 0 || slot >= kNumberSlots / 2) return;
    const auto [mx, my] = showNumber(slot + kNumberSlots / 2, x, y);
    const qbswf::as_value values[] = {amount, mx, my, slot};
    InvokeASCallback(Find(kRoot), "setHeal", values, 4);
}

bool UI_Battle::lineShown(int slot) {
    const std::string name = "pop" + std::to_string(slot);
    const qbswf::character* pop = Find(name.c_str());
    return pop && pop->get_visible();
}

bool UI_Battle::ShowsNumberOf(int slot) const {
    return slot >= 0 && slot < kNumberSlots / 2 && m_lines[static_cast<std::size_t>(slot)].shown;
}

void UI_Battle::FollowNumbersOf(int slot, int x, int y) {
    if (!ShowsNumberOf(slot)) return;
    NumberLine& line = m_lines[static_cast<std::size_t>(slot)];
    if (!lineShown(slot)) {
        line.shown = false;
        return;
    }
    // Placed again from the head's point now as a new number is, and kept as far up or down as the placement moved
    // it out of the others' way, the number never drifts from its head as it follows it to an edge and back.
    const int atX = getInX(0, kNumberWidth, x);
    const int atY =
        std::clamp(inTheBands(atX, getInY(0, kNumberHeight, y)) + line.rise, 0, kMovieHeight - kNumberHeight);
    if (atX == line.x && atY == line.y) return;
    line.x = atX;
    line.y = atY;
    // Its slots, while the placement still counts them, stand where it stands now.
    for (const int index : {slot, slot + kNumberSlots / 2}) {
        NumberSlot& number = m_numbers[static_cast<std::size_t>(index)];
        if (!number.inUse) continue;
        number.x = atX;
        number.y = atY;
    }
    call(*this, "moveNumber", {line.x, line.y, slot});
}

void UI_Battle::showDodge(int px, int py, int) {
    const int x = getInX(43, 86, px);
    int y = getInY(16, 32, py);
    if (y <= kTopBand) {
        y = kTopPlace;
    } else if (y + 32 > kLeftBottom && x <= kPanelSplitX) {
        y = 123;
    } else if (y + 32 > kRightBottom && x > kPanelSplitX) {
        y = 225;
    }
    call(*this, "showDodge", {x, y});
}

void UI_Battle::showCritical(int px, int, int) {
    const int x = getInX(115, 200, px);
    call(*this, "showCritical", {x, x <= kPanelSplitX ? -45 : 57});
}

void UI_Battle::setParalizeUI(int slot, int px, int py) {
    const int x = getInX(0, 54, px), y = getInY(0, 44, py);
    call(*this, "setParalizeUI", {slot, x - 54, y});
}

void UI_Battle::removeSilenceUI(int slot) {
    call(*this, "removeSilenceUI", {slot});
}

void UI_Battle::setSenseUI(int slot, int px, int py, int hp, unsigned maxHp, int mp, unsigned maxMp) {
    const int x = getInX(0, 116, px), y = getInY(0, 40, py);
    call(*this, "setSenseUI", {slot, x, y, hp, static_cast<double>(maxHp), mp, static_cast<double>(maxMp)});
}

void UI_Battle::setSenseInfoPanel(const std::string& name, int hp, unsigned maxHp, int mp, unsigned maxMp,
                                  const int* stats) {
    static constexpr int kNoStats[9] = {};
    if (!stats) stats = kNoStats;
    call(*this, "setDetailSenseUI",
         {name.c_str(), hp, static_cast<double>(maxHp), mp, static_cast<double>(maxMp), stats[1], stats[2], stats[3],
          stats[4], stats[7], stats[8]});
}

void UI_Battle::removeSenseUI(int slot) {
    call(*this, "removeSenseUI", {slot});
}

void UI_Battle::setTotalDamage(int total) {
    if (total < 0) return;
    call(*this, "setDamageTotal", {total, 350, 40});
}

void UI_Battle::setSkillNamePopup(const std::string& name) {
    call(*this, "setSkillNamePopup", {name.c_str()});
    if (m_actionLine != ActionLine::Message) m_actionLine = name.empty() ? ActionLine::None : ActionLine::Name;
}

void UI_Battle::setSkillNamePopupCutScean(const std::string& name, bool flag) {
    call(*this, "setSkillNamePopupCutScean", {name.c_str(), flag});
    if (m_actionLine != ActionLine::Message) m_actionLine = flag ? ActionLine::Scripted : ActionLine::None;
}

void UI_Battle::Battle_DisplayAction(int show, const std::string& message) {
    call(*this, show ? "ShowAction" : "HideAction", {message.c_str()});
    m_actionLine = show ? ActionLine::Message : ActionLine::None;
}

void UI_Battle::SetClickedPointXY(int x, int y) {
    call(*this, "initFlashEfFromCpp", {x, y});
}

void UI_Battle::AgePopups(uint32_t dt) {
    for (NumberSlot& slot : m_numbers) {
        if (!slot.inUse) continue;
        slot.age += static_cast<int>(std::min<uint32_t>(dt, kNumberLifeMs + 1));
        if (slot.age > kNumberLifeMs) slot = {};
    }
}

void UI_Battle::AgeNumber(int slot, uint32_t dt) {
    if (slot < 0 || slot >= kNumberSlots / 2) return;
    NumberSlot& number = m_numbers[static_cast<std::size_t>(slot)];
    if (!number.inUse) return;
    number.age += static_cast<int>(std::min<uint32_t>(dt, kNumberLifeMs + 1));
    if (number.age > kNumberLifeMs) number = {};
}
