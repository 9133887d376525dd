/*
 * Turns percentages into whole stat amounts and applies them. The percentsOf overloads read nine
 * percentages from a stat block or a shard, percentOfBase takes those shares of a base block, and
 * the resulting PercentBonus is either turned into a block of its own, added to one or put in
 * place of its values.
 */
#include "game/characters/PercentStats.h"

#include "game/items/CItemShard.h"
#include "platform/Numbers.h"

#include <cmath>

namespace {

// Drops the fraction towards zero: 10 percent of 55 is 5.5 and gives 5, and minus 10 percent gives
// -5.
template <class T>
T percentOf(double base, double percent) {
    return platform::toInt<T>(std::trunc(base * (percent * 0.01)));
}

}  // namespace

StatPercents percentsOf(const GameCommon::SCharStat& c) {
    return {static_cast<double>(platform::toInt(c.hp)),
            static_cast<double>(platform::toInt(c.mp)),
            double(c.attack),
            double(c.defence),
            double(c.accuracy),
            double(c.evade),
            double(c.critical),
            double(c.magicAttack),
            double(c.magicDefence)};
}

StatPercents percentsOf(const ItemShard& s) {
    return {double(s.hp),    double(s.mp),       double(s.attack),      double(s.defence),     double(s.accuracy),
            double(s.evade), double(s.critical), double(s.magicAttack), double(s.magicDefence)};
}

// The hp and mp percentages are taken of maxHP and maxMP, so current health has no influence.
PercentBonus percentOfBase(const GameCommon::SCharStat& base, const StatPercents& p) {
    PercentBonus b;
    b.hp = percentOf<std::int64_t>(base.maxHP, p.hp);
    b.mp = percentOf<std::int64_t>(base.maxMP, p.mp);
    b.attack = percentOf<std::int16_t>(base.attack, p.attack);
    b.defence = percentOf<std::int16_t>(base.defence, p.defence);
    b.accuracy = percentOf<std::int16_t>(base.accuracy, p.accuracy);
    b.evade = percentOf<std::int16_t>(base.evade, p.evade);
    b.critical = percentOf<std::int16_t>(base.critical, p.critical);
    b.magicAttack = percentOf<std::int16_t>(base.magicAttack, p.magicAttack);
    b.magicDefence = percentOf<std::int16_t>(base.magicDefence, p.magicDefence);
    return b;
}

// Puts the hp and mp amounts into maxHP and maxMP, whereas addTo puts them into current hp and mp.
// A negative amount wraps in the unsigned field: -10 becomes 4294967286.
GameCommon::SCharStat PercentBonus::raise() const {
    GameCommon::SCharStat r;
    r.maxHP = static_cast<std::uint32_t>(hp);
    r.maxMP = static_cast<std::uint32_t>(mp);
    r.attack = attack;
    r.defence = defence;
    r.accuracy = accuracy;
    r.evade = evade;
    r.critical = critical;
    r.magicAttack = magicAttack;
    r.magicDefence = magicDefence;
    return r;
}

// Nothing is capped here, so hp may pass maxHP. The casts narrow the int sums back to 16 bits.
void PercentBonus::addTo(GameCommon::SCharStat& c) const {
    c.hp += static_cast<float>(hp);
    c.mp += static_cast<float>(mp);
    c.attack = static_cast<std::int16_t>(c.attack + attack);
    c.defence = static_cast<std::int16_t>(c.defence + defence);
    c.accuracy = static_cast<std::int16_t>(c.accuracy + accuracy);
    c.evade = static_cast<std::int16_t>(c.evade + evade);
    c.critical = static_cast<std::int16_t>(c.critical + critical);
    c.magicAttack = static_cast<std::int16_t>(c.magicAttack + magicAttack);
    c.magicDefence = static_cast<std::int16_t>(c.magicDefence + magicDefence);
}

// Zeroes the nine fields that addTo writes, so that only the bonus remains; maxHP and maxMP keep
// their values.
void PercentBonus::replace(GameCommon::SCharStat& c) const {
    c.hp = c.mp = 0;
    c.attack = c.defence = c.accuracy = c.evade = c.critical = c.magicAttack = c.magicDefence = 0;
    addTo(c);
}
