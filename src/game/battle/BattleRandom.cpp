#include "game/battle/BattleRandom.h"

#include "game/data/Singleton.h"
#include "platform/Clock.h"

#include <vector>

namespace {
constexpr int64_t MillisecondsPerSecond = 1000;

/// How many generators the program has: each is one file's, made before the program starts.
std::size_t& generatorCount() {
    static std::size_t count = 0;
    return count;
}

/// The draws of every generator in the running application, by the generator's place.
struct BattleDraws final : Singleton<BattleDraws> {
    std::vector<BattleRandom::Draws> byGenerator;
};
}  // namespace

BattleRandom::BattleRandom() : m_index(generatorCount()++) {}

BattleRandom::~BattleRandom() = default;

BattleRandom::Draws& BattleRandom::draws() const {
    std::vector<Draws>& all = BattleDraws::GetInstance()->byGenerator;
    if (all.size() <= m_index) all.resize(m_index + 1);
    return all[m_index];
}

void BattleRandom::ForgetSeeds() {
    for (Draws& generator : BattleDraws::GetInstance()->byGenerator) generator.seeded = false;
}

void BattleRandom::Seed(uint32_t seed) {
    Draws& mine = draws();
    mine.state = seed;
    mine.seeded = true;
}

uint32_t BattleRandom::State() const {
    return draws().state;
}

uint32_t BattleRandom::Next() {
    Draws& mine = draws();
    // The millisecond part of the time of day: a frozen clock gives every file the same start.
    if (!mine.seeded) {
        mine.state = static_cast<uint32_t>(platform::Clock::milliseconds() % MillisecondsPerSecond);
        mine.seeded = true;
    }
    mine.state = mine.state * Multiplier + Increment;
    return mine.state >> 16;
}
