#pragma once

#include "game/characters/CharacterPorts.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"

namespace support {

/// The running game's state as the pieces below the flow read it, for a test that runs them without the flow: its
/// machine does nothing; the test sets the state it is in and the character that the leader talks to, which it
/// answers (ITalkTarget) while it lives.
class StateOfTheTest final : public GameState, public ITalkTarget {
public:
    StateOfTheTest() { ports::lend<ITalkTarget>(*this); }
    ~StateOfTheTest() override { ports::takeBack<ITalkTarget>(*this); }
    void Finalize() override {}
    void Set_Child_State(StateCode) override {}
    void Update() override {}
    void Render() override {}

    void setState(StateCode state) { mutableMachine().current = state; }
    void setTalkTarget(CCharacter* character) { m_talkTarget = character; }
    const CCharacter* TalkTarget() const override { return m_talkTarget; }

private:
    const CCharacter* m_talkTarget = nullptr;
};

/// While it lives, the running application's game state is a StateOfTheTest, made in place of the one it had; the
/// next game state after it is made anew.
class LentState final : public IGameStateMaker {
public:
    LentState() {
        GameState::FreeInstance();
        ports::lend<IGameStateMaker>(*this);
    }
    ~LentState() override {
        ports::takeBack<IGameStateMaker>(*this);
        GameState::FreeInstance();
    }
    LentState(const LentState&) = delete;
    LentState& operator=(const LentState&) = delete;

    GameState* make() override { return new StateOfTheTest(); }
    StateOfTheTest& operator*() { return static_cast<StateOfTheTest&>(*GameState::GetInstance()); }
    StateOfTheTest* operator->() { return &**this; }
};

}  // namespace support
