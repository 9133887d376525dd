#pragma once

// The places of the game that the tests reach as a player would, each from the title of a game started afresh.

#include "game/app/Application.h"
#include "game/app/HostBridge.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/flow/GameSetUp.h"
#include "game/items/CInventory.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Loading.h"
#include "game/quest/QuestSystem.h"
#include "kelvor/os/Randomizer.h"
#include "support/Monkey.h"
#include "support/RunningGame.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace places {

using support::RunningGame;
using support::state;

/// The potion of the sample's tables.
constexpr std::uint32_t kPotion = 21001;

inline bool toTitle(RunningGame& game) {
    if (!game.toTitle(3)) return false;
    game.frame();
    return true;
}

/// A level loaded from the title and entered by the loading screen's button, as the player goes on.
inline bool toField(RunningGame& game, const char* level) {
    if (!toTitle(game)) return false;
    state().setUp().levelName(level);
    state().Set_Child_State(GAME_LEVEL_LOADING);
    if (!game.stepUntil([] { return state().loading().step == 10; }, 200)) return false;
    for (int tries = 0; tries < 30 && game.state() != GAME_FIELD_SCENE; ++tries) {
        game.tapCharacter(MENU_LOADING, "btn_go");
        game.frame();
    }
    return game.state() == GAME_FIELD_SCENE && state().level().ready;
}

/// The plain's leader walked into one of its roaming monsters.
inline bool toBattle(RunningGame& game) {
    if (!toField(game, "plain1")) return false;
    for (const auto& character : state().characters()) {
        auto* npc = dynamic_cast<CCharNPC*>(character.get());
        if (npc && npc->m_kind == CCharNPC::WalksRoute) {
            state().getLeader()->SetPos(npc->GetPos());
            if (game.stepUntilState(GAME_BATTLE_LOADING, 30)) break;
            state().StartEncounter(*npc);
            break;
        }
    }
    return game.stepUntilState(GAME_BATTLE, 400);
}

/// The offered race, answered yes.
inline bool toRace(RunningGame& game) {
    if (!toField(game, "plain1")) return false;
    state().setUp().racePopupKind(2);
    state().dialogue().AnswerRaceOffer(true);
    return game.stepUntilState(GAME_RACE, 200);
}

inline bool toState(RunningGame& game, StateCode wanted) {
    if (!toField(game, "city1")) return false;
    state().Set_Child_State(wanted);
    return game.stepUntilState(wanted, 5);
}

}  // namespace places
