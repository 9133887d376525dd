#pragma once

#include "game/flow/GameFlow.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

/// What a program that sets a game up by hand writes of the flow's state (the tests, the fuzzers and the benchmarks
/// that start in the middle of a game), each writer by what it sets; the flow's own steps change the state as a whole.
/// Taken from a flow by GameFlow::setUp(); it holds nothing of its own.
class GameFlow::SetUp {
public:
    explicit SetUp(GameFlow& game) : m_game(game) {}

    // The machine and the level.
    /// The state that runs, without the machine's step into it.
    SetUp& currentState(StateCode state) {
        m_game.m_machine.current = state;
        return *this;
    }
    SetUp& noStateRequest() {
        m_game.m_machine.pending = GAME_NO_REQUEST;
        return *this;
    }
    /// The level that the next loading enters (and that a running one is named).
    SetUp& levelName(std::string name) {
        m_game.m_level.name = std::move(name);
        return *this;
    }
    SetUp& levelReady() {
        m_game.m_level.ready = true;
        return *this;
    }
    SetUp& portalExitName(std::string name) {
        m_game.m_level.portalExitName = std::move(name);
        return *this;
    }
    SetUp& portalExit(IGameBase* exit) {
        m_game.m_level.portalExit = exit;
        return *this;
    }
    SetUp& propertyFile(std::string file) {
        m_game.m_level.propertyFile = std::move(file);
        return *this;
    }
    SetUp& combinationAnimations(std::vector<CAnimationHelper*> running) {
        m_game.m_level.combinationAnimations = std::move(running);
        return *this;
    }

    // Level loading.
    SetUp& slotToLoad(int slot) {
        m_game.m_loading.slotToLoad = slot;
        return *this;
    }
    SetUp& loadingStep(std::uint32_t step) {
        m_game.m_loading.step = step;
        return *this;
    }
    SetUp& resetPartyAtLoading() {
        m_game.m_loading.resetParty = true;
        return *this;
    }
    SetUp& secondArrival() {
        m_game.m_loading.secondArrival = true;
        return *this;
    }

    // The game's progress.
    SetUp& continueSlot(int slot) {
        m_game.m_progress.continueSlot = slot;
        return *this;
    }
    SetUp& gameSerial(std::uint32_t serial) {
        m_game.m_progress.gameSerial = serial;
        return *this;
    }
    SetUp& playTime(std::uint32_t time) {
        m_game.m_progress.playTime = time;
        return *this;
    }
    SetUp& battlesStarted(std::uint32_t count) {
        m_game.m_progress.counters.battlesStarted = count;
        return *this;
    }
    SetUp& battlesWon(std::uint32_t count) {
        m_game.m_progress.counters.battlesWon = count;
        return *this;
    }
    /// The level of a roster member in the last slot loaded.
    SetUp& savedMemberLevel(std::size_t rosterIndex, int level) {
        m_game.m_progress.saveHeader.party[rosterIndex].level =
            static_cast<decltype(m_game.m_progress.saveHeader.party[rosterIndex].level)>(level);
        return *this;
    }
    /// The equipment kept for a roster member who is not in the party, in place of what was kept.
    SetUp& storedEquipment(std::size_t rosterIndex, std::vector<_SaveItem> items) {
        m_game.m_progress.storedEquipment[rosterIndex] = std::move(items);
        return *this;
    }

    // What the leader faces and talks to.
    SetUp& focusObject(IGameBase* object) {
        m_game.m_fieldControls.mutableFocus().object = object;
        return *this;
    }
    SetUp& talkTarget(CCharacter* character) {
        m_game.m_fieldControls.mutableFocus().talkTarget = character;
        return *this;
    }
    SetUp& touchedNow(std::set<std::uint32_t> ids) {
        m_game.m_fieldControls.mutableFocus().touchedNow = std::move(ids);
        return *this;
    }
    SetUp& talkPartner(CCharacter* character) {
        m_game.m_dialogue.mutableState().partner = character;
        return *this;
    }
    SetUp& pendingVendor(CNpcVendor* vendor) {
        m_game.m_dialogue.mutableState().pendingVendor = vendor;
        return *this;
    }

    // Battles, races and the game over.
    SetUp& scriptedBattle(std::string name, std::vector<std::string> party, std::vector<std::string> enemies) {
        m_game.m_encounter.scripted = true;
        m_game.m_encounter.scriptedName = std::move(name);
        m_game.m_encounter.scriptedParty = std::move(party);
        m_game.m_encounter.scriptedEnemies = std::move(enemies);
        return *this;
    }
    SetUp& noScriptedFighters() {
        m_game.m_encounter.scriptedParty.clear();
        m_game.m_encounter.scriptedEnemies.clear();
        return *this;
    }
    SetUp& encounterMonster(CCharacter* monster) {
        m_game.m_encounter.npc = monster;
        return *this;
    }
    /// Who joins the party when the battle ends, in place of those named before.
    SetUp& joiningAfterBattle(std::vector<std::string> names) {
        m_game.m_encounter.joiningAfterBattle = std::move(names);
        return *this;
    }
    /// One more who joins the party when the battle ends, as a battle script names one.
    SetUp& joinAfterBattle(std::string name) {
        m_game.m_encounter.joiningAfterBattle.push_back(std::move(name));
        return *this;
    }
    SetUp& gameOverStep(flow::GameOver::Step step) {
        m_game.m_gameOver.step = step;
        return *this;
    }
    /// The race's state as at the start of a game.
    SetUp& noRace() {
        m_game.m_race = {};
        return *this;
    }
    /// The difficulty of the race that a script's popup offers, without the popup.
    SetUp& racePopupKind(int kind) {
        m_game.m_race.popupKind = kind;
        return *this;
    }

    // The field's look and input.
    SetUp& fogUsable(bool usable) {
        m_game.m_display.fogUsable = usable;
        return *this;
    }
    SetUp& randomEffect(flow::RandomEnvEffect effect) {
        m_game.m_levelLook.mutableEnvironment().randomEffects.push_back(std::move(effect));
        return *this;
    }
    SetUp& drag(flow::CameraDrag drag) {
        m_game.m_input.drag = drag;
        return *this;
    }
    SetUp& keys(flow::DirectionKeys keys) {
        m_game.m_input.keys = keys;
        return *this;
    }
    SetUp& currentCamera(CCustomCamera* camera) {
        m_game.m_cameras.current = camera;
        return *this;
    }
    SetUp& arrowShown() {
        m_game.m_navigation.arrowShown = true;
        return *this;
    }

    // What start-up left.
    SetUp& startUpStartLevel(std::string levelName) {
        m_game.m_startUp.story.startLevel = std::move(levelName);
        return *this;
    }
    SetUp& noVoiceFiles() {
        m_game.m_story.voiceFiles.clear();
        return *this;
    }

private:
    GameFlow& m_game;
};

inline GameFlow::SetUp GameFlow::setUp() {
    return SetUp(*this);
}
