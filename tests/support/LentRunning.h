#pragma once

#include "game/battle/BattlePorts.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/Ports.h"

namespace support {

/// A party that a test makes, lent as the running game's while it lives; what answered before answers again after.
class LentParty final : public IRunningParty {
public:
    explicit LentParty(CPartySystem& party) : m_party(party), m_before(ports::get<IRunningParty>()) {
        ports::lend<IRunningParty>(*this);
    }
    ~LentParty() override { ports::lend<IRunningParty>(m_before); }
    LentParty(const LentParty&) = delete;
    LentParty& operator=(const LentParty&) = delete;

    CPartySystem* Party() const override { return &m_party; }

private:
    CPartySystem& m_party;
    IRunningParty& m_before;
};

/// A battle that a test makes outside a game's flow, lent as the running game's while it lives; what answered before
/// answers again after.
class LentBattle final : public IRunningBattle {
public:
    explicit LentBattle(CBattleManager& battle) : m_battle(battle), m_before(ports::get<IRunningBattle>()) {
        ports::lend<IRunningBattle>(*this);
    }
    ~LentBattle() override { ports::lend<IRunningBattle>(m_before); }
    LentBattle(const LentBattle&) = delete;
    LentBattle& operator=(const LentBattle&) = delete;

    CBattleManager* Battle() const override { return &m_battle; }

private:
    CBattleManager& m_battle;
    IRunningBattle& m_before;
};

}  // namespace support
