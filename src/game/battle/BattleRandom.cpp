#include "game/battle/BattleRandom.h"

#include "platform/Clock.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int64_t MillisecondsPerSecond = 1000;

std::vector<BattleRandom*>& Generators() {
    static std::vector<BattleRandom*> generators;
    return generators;
}
}  // namespace

BattleRandom::BattleRandom() {
    Generators().push_back(this);
}

BattleRandom::~BattleRandom() {
    std::erase(Generators(), this);
}

void BattleRandom::ForgetSeeds() {
    for (BattleRandom* generator : Generators()) generator->m_seeded = false;
}

uint32_t BattleRandom::Next() {
    // The millisecond part of the time of day: a frozen clock gives every file the same start.
    if (!m_seeded) Seed(static_cast<uint32_t>(platform::Clock::milliseconds() % MillisecondsPerSecond));
    m_state = m_state * Multiplier + Increment;
    return m_state >> 16;
}
