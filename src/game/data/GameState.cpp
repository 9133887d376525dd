/*
 * Keeps the one shared game state and the changes to it that need more than a plain setter.
 * GetInstance builds the object through the IGameStateMaker port, whose default answer is a
 * machine that does nothing. Script requests either go on to the virtual Set_Child_State or are
 * parked while the player's pause lasts. The remaining writers record progress, story and
 * encounter data in the flow structs that the accessors expose.
 */
#include "game/data/GameState.h"

#include "game/data/Ports.h"
#include "game/data/SCharStat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

/// The game state of a program that runs no flow: it keeps the data, and its machine does nothing.
class IdleGameState final : public GameState {
public:
    void Finalize() override {}
    void Set_Child_State(StateCode) override {}
    void Update() override {}
    void Render() override {}
};

}  // namespace

GameState* IGameStateMaker::make() {
    return new IdleGameState();
}

GameState* GameState::GetInstance() {
    // The deleter is written inside a member because the destructor is protected; it is also
    // virtual, so deleting through the base destroys the derived state.
    return &ApplicationServices::Get<GameState>([] { return ports::get<IGameStateMaker>().make(); },
                                                [](GameState* made) { delete made; });
}

GameState::~GameState() = default;

void GameState::requestFromScript(StateCode state) {
    if (ports::get<IPlayersPause>().PausedByPlayer()) {
        // Only the held slot is written, so the current and pending states stay as they are. A
        // second script request under the same pause overwrites the first.
        m_machine.heldForPause = state;
        return;
    }
    Set_Child_State(state);
}

void GameState::NoticeBoxOpened(std::string_view propertyFile, std::uint32_t boxNumber) {
    // The map's comparator accepts a view, so a key string is built only for the first box of a
    // property file. Opening the same box twice changes nothing, as the numbers are a set.
    auto found = m_progress.openedBoxes.find(propertyFile);
    if (found == m_progress.openedBoxes.end())
        found = m_progress.openedBoxes.emplace(std::string(propertyFile), std::set<std::uint32_t>{}).first;
    found->second.insert(boxNumber);
}

void GameState::SetWorldMapState(std::string_view levelName, int state) {
    m_progress.worldMapStates.insert_or_assign(std::string(levelName), state);
}

int GameState::storedWorldMapState(std::string_view levelName) const {
    const auto stored = m_progress.worldMapStates.find(levelName);
    // A stored 0 and a level never stored look the same to the caller.
    return stored == m_progress.worldMapStates.end() ? 0 : stored->second;
}

void GameState::SetRideImpossibleArea(std::string_view levelName, int groundGroup) {
    auto found = m_story.rideImpossibleAreas.find(levelName);
    if (found == m_story.rideImpossibleAreas.end())
        found = m_story.rideImpossibleAreas.emplace(std::string(levelName), std::set<int>{}).first;
    found->second.insert(groundGroup);
}

bool GameState::rideAllowedOn(int groundGroup) const {
    const auto found = m_story.rideImpossibleAreas.find(m_level.name);
    // A level without an entry allows riding everywhere; otherwise only the listed ground groups
    // forbid it.
    return found == m_story.rideImpossibleAreas.end() || found->second.count(groundGroup) == 0;
}

void GameState::forgetCombinationAnimation(const CAnimationHelper* animation) {
    // Compares addresses without touching the animation, and one that is not in the list is no
    // error.
    std::erase(m_level.combinationAnimations, animation);
}

void GameState::setNextLevel(std::string_view levelName, std::string_view portalExitName) {
    // rideAllowedOn looks up this same name, so from here on it answers for the new level, even
    // before that is loaded.
    m_level.name = levelName;
    m_level.portalExitName = portalExitName;
}

void GameState::addScriptedFighters(const std::vector<std::string>& party, const std::vector<std::string>& enemies) {
    // Appends, so several calls build up one battle's line-up, and a name given twice is listed
    // twice.
    m_encounter.scriptedParty.insert(m_encounter.scriptedParty.end(), party.begin(), party.end());
    m_encounter.scriptedEnemies.insert(m_encounter.scriptedEnemies.end(), enemies.begin(), enemies.end());
}

void GameState::setRaceBestTime(std::string_view course, int time) {
    m_progress.raceBestTimes.insert_or_assign(std::string(course), time);
}

void GameState::takeSlotHeader(const _VQSaveHeader& header) {
    // The header is kept whole, while play time, serial and counters are also copied out as
    // running values: countRaceWon, for one, raises the copy and leaves the header alone.
    m_progress.saveHeader = header;
    m_progress.playTime = header.playTime;
    m_progress.gameSerial = header.gameSerial;
    // Filled by position, so the order must match the fields of flow::Counters. All are the same
    // integer type, and a swap would compile silently.
    m_progress.counters = {header.battlesStarted, header.spareCounter, header.battlesWon, header.racesWon,
                           header.enemiesDefeated};
}

void GameState::storeEquipment(std::size_t rosterIndex, const _SaveItem& item) {
    // The index is not checked here; it must be below kSavedPartySlots.
    m_progress.storedEquipment[rosterIndex].push_back(item);
}

void GameState::forgetStoredEquipment() {
    for (auto& stored : m_progress.storedEquipment) stored.clear();
}

void GameState::PopupCallback_GameContinue(bool yes) {
    GameState& game = *GetInstance();
    // Accepts one answer per question: the first moves the step on to Answered, and a repeated or
    // late call then returns without changing the choice.
    if (game.m_gameOver.step != flow::GameOver::Step::Asking) return;
    game.m_gameOver.step = flow::GameOver::Step::Answered;
    game.m_gameOver.continueChosen = yes;
}

void GameState::PrintOutStatus(const char* name, const GameCommon::SCharStat& status) {
    constexpr char kBanner[] = "----------------------------------------";
    const auto number = [](float value) { return static_cast<double>(value); };
    std::printf("%s\n%s\n", kBanner, name ? name : "");
    std::printf("HP %.1f / %u  MP %.1f / %u\n", number(status.hp), status.maxHP, number(status.mp), status.maxMP);
    std::printf("Attack %d  Defence %d  Magic attack %d  Magic defence %d\n", status.attack, status.defence,
                status.magicAttack, status.magicDefence);
    std::printf("Accuracy %d  Evade %d  Critical %d  Weapon attack %d  Exp %d\n", status.accuracy, status.evade,
                status.critical, status.weaponAttack, status.exp);
    // The pointer to member selects the column, so one loop prints any float field of the element
    // rows.
    const auto block = [&](const char* title, float GameCommon::Element::Row::*column) {
        std::printf("%s", title);
        // Both ends are included, and the rows outside Fire to Void are left out.
        for (int element = GameCommon::Element::Fire; element <= GameCommon::Element::Void; ++element)
            std::printf(" %.1f", number(status.elements[static_cast<std::size_t>(element)].*column));
        std::printf("\n");
    };
    block("Resistance", &GameCommon::Element::Row::resistance);
    block("Attack", &GameCommon::Element::Row::damageUp);
    block("Absorption", &GameCommon::Element::Row::absorption);
    std::printf("%s\n", kBanner);
}
