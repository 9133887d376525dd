#include "game/data/GameState.h"

#include "game/data/Ports.h"
#include "game/data/SCharStat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The race that the offer of a race leads to.
constexpr const char* kOfferedCourse = "plain1";
constexpr int kFirstOfferedKind = 1;
constexpr int kLastOfferedKind = 3;

/// A talk range is stored as first line * kRangeBase + last line.
constexpr std::uint32_t kRangeBase = 10000;

}  // namespace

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
    return &ApplicationServices::Get<GameState>([] { return ports::get<IGameStateMaker>().make(); },
                                                [](GameState* made) { delete made; });
}

GameState::~GameState() = default;

void GameState::requestFromScript(StateCode state) {
    if (m_pause.byUser) {
        m_machine.heldForPause = state;
        return;
    }
    Set_Child_State(state);
}

void GameState::Set_TalkList(std::uint32_t nameTextId, std::uint32_t dialogTextId) {
    m_dialog.talkList.push_back({nameTextId, dialogTextId});
}

// A script may ask past the end of the list; it gets 0, which names no text.
std::uint32_t GameState::Get_TalkList_Name(std::uint32_t index) const {
    return index < m_dialog.talkList.size() ? m_dialog.talkList[index].nameTextId : 0;
}

std::uint32_t GameState::Get_TalkList_Text(std::uint32_t index) const {
    return index < m_dialog.talkList.size() ? m_dialog.talkList[index].dialogTextId : 0;
}

void GameState::Set_NpcTalkList(std::uint32_t npcId, std::uint32_t range) {
    m_dialog.npcTalkRanges.insert_or_assign(npcId, range);
}

std::uint32_t GameState::GetNpcTalkStart(std::uint32_t npcId) const {
    const auto found = m_dialog.npcTalkRanges.find(npcId);
    return found == m_dialog.npcTalkRanges.end() ? 0 : found->second / kRangeBase;
}

std::uint32_t GameState::GetNpcTalkEnd(std::uint32_t npcId) const {
    const auto found = m_dialog.npcTalkRanges.find(npcId);
    return found == m_dialog.npcTalkRanges.end() ? 0 : found->second % kRangeBase;
}

void GameState::NoticeBoxOpened(std::string_view propertyFile, std::uint32_t boxNumber) {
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
    return found == m_story.rideImpossibleAreas.end() || found->second.count(groundGroup) == 0;
}

void GameState::forgetCombinationAnimation(const CAnimationHelper* animation) {
    std::erase(m_level.combinationAnimations, animation);
}

void GameState::setNextLevel(std::string_view levelName, std::string_view portalExitName) {
    m_level.name = levelName;
    m_level.portalExitName = portalExitName;
}

void GameState::addScriptedFighters(const std::vector<std::string>& party, const std::vector<std::string>& enemies) {
    m_encounter.scriptedParty.insert(m_encounter.scriptedParty.end(), party.begin(), party.end());
    m_encounter.scriptedEnemies.insert(m_encounter.scriptedEnemies.end(), enemies.begin(), enemies.end());
}

void GameState::setRaceBestTime(std::string_view course, int time) {
    m_progress.raceBestTimes.insert_or_assign(std::string(course), time);
}

void GameState::takeSlotHeader(const _VQSaveHeader& header) {
    m_progress.saveHeader = header;
    m_progress.playTime = header.playTime;
    m_progress.gameSerial = header.gameSerial;
    m_progress.counters = {header.battlesStarted, header.spareCounter, header.battlesWon, header.racesWon,
                           header.enemiesDefeated};
}

void GameState::storeEquipment(std::size_t rosterIndex, const _SaveItem& item) {
    m_progress.storedEquipment[rosterIndex].push_back(item);
}

void GameState::forgetStoredEquipment() {
    for (auto& stored : m_progress.storedEquipment) stored.clear();
}

void GameState::PopupCallback(bool yes) {
    GameState* game = GetInstance();
    const int offered = game->m_race.popupKind;
    // A race sets out from the field or a scene in it. A question that a battle's script asked, answered while the
    // battle runs or ends, must not cut the battle's end short.
    const StateCode state = game->getState();
    const bool inField = (state == GAME_FIELD_SCENE || state == GAME_CINEMATIC) && !game->isStateChangePending();
    if (yes && inField && offered >= kFirstOfferedKind && offered <= kLastOfferedKind) {
        game->m_race.kind = offered;
        game->m_race.course = kOfferedCourse;
        // The question is a script's: asked and answered under the in-game menu, the race waits for it to close.
        game->requestFromScript(GAME_RACE_LOADING);
    }
    game->m_dialog.shown = false;
}

void GameState::PopupCallback_GameContinue(bool yes) {
    GameState& game = *GetInstance();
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
    const auto block = [&](const char* title, float GameCommon::Element::Row::*column) {
        std::printf("%s", title);
        for (int element = GameCommon::Element::Fire; element <= GameCommon::Element::Void; ++element)
            std::printf(" %.1f", number(status.elements[static_cast<std::size_t>(element)].*column));
        std::printf("\n");
    };
    block("Resistance", &GameCommon::Element::Row::resistance);
    block("Attack", &GameCommon::Element::Row::damageUp);
    block("Absorption", &GameCommon::Element::Row::absorption);
    std::printf("%s\n", kBanner);
}
