#pragma once

#include <cstddef>
#include <cstdint>

/// The battle's own generator. Each source file keeps one, seeded from the platform clock when first drawn from, so
/// that a test that freezes the clock replays a battle draw for draw. Draws are 16 bits wide. The generators' states
/// are the running application's: a game made again in the process draws as the first one did.
class BattleRandom {
public:
    static constexpr uint32_t Multiplier = 1664525;
    static constexpr uint32_t Increment = 1013904223;

    BattleRandom();
    ~BattleRandom();
    BattleRandom(const BattleRandom&) = delete;
    BattleRandom& operator=(const BattleRandom&) = delete;

    /// Every generator seeds itself from the clock again at its next draw, as when the program started; a run with a
    /// frozen clock then repeats draw for draw.
    static void ForgetSeeds();

    /// The next 16-bit draw.
    uint32_t Next();
    /// A draw below n; 0 when n is 0.
    uint32_t Below(uint32_t n) { return n == 0 ? 0 : Next() % n; }
    void Seed(uint32_t seed);
    uint32_t State() const;

    /// Where a generator's draws stand.
    struct Draws {
        uint32_t state = 0;
        bool seeded = false;
    };

private:
    Draws& draws() const;

    /// The generator's place among the running application's states, given at its making.
    std::size_t m_index = 0;
};
