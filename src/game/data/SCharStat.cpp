/*
 * Does the arithmetic of a character's statistics: statuses and immunities by name, the element
 * rows, and the block that holds both. The setters apply the rules of immunity and of the
 * resistance range, while the += operators of the two parts write past those rules. Adding one
 * block to another sums the plain numbers and then hands over to those two operators.
 */
#include "game/data/SCharStat.h"

#include "game/data/ElementNames.h"

#include <algorithm>

namespace GameCommon {

namespace {

bool lookUp(const DeBuff::Flags& flags, std::string_view name) {
    const auto found = flags.find(name);
    return found != flags.end() && found->second;
}

bool isAll(std::string_view name) {
    return name == statuses::kAllInLowerCase || name == statuses::kAll;
}

}  // namespace

bool DeBuff::IsDeBuff(std::string_view name) const {
    return lookUp(active, name);
}

bool DeBuff::IsImmune(std::string_view name) const {
    return lookUp(immune, name);
}

void DeBuff::SetDeBuff(std::string_view name, bool on) {
    const auto found = active.find(name);
    // An immunity to everything leaves a running status on, and from then on this test also keeps
    // it from being switched off.
    if (found == active.end()) {
        active.emplace(std::string(name), on);
    } else if (!IsImmune(name)) {
        found->second = on;
    }
}

void DeBuff::SetImmune(std::string_view name, bool on) {
    if (isAll(name)) {
        // The six ailments are named at least; every immunity the record holds takes the flag.
        for (const statuses::Name ailment : statuses::kAilments) immune.try_emplace(std::string(ailment), on);
        // try_emplace leaves a name that is already listed as it was, so this second pass brings
        // the old entries to the new flag.
        for (auto& entry : immune) entry.second = on;
        return;
    }
    immune.insert_or_assign(std::string(name), on);
    if (on) {
        // Written directly, because the immunity has just been set and SetDeBuff would now refuse
        // to end the status.
        if (const auto found = active.find(name); found != active.end()) found->second = false;
    }
}

DeBuff& DeBuff::operator+=(const DeBuff& other) {
    // The other record wins on a shared name: a status on here and listed as off there ends off.
    for (const auto& [name, on] : other.active) active.insert_or_assign(name, on);
    for (const auto& [name, on] : other.immune) immune.insert_or_assign(name, on);
    return *this;
}

Element::Code Element::GetCode(std::string_view name) {
    for (size_t index = 0; index < elements::kNamed.size(); ++index) {
        // The index plus one is the code, so kNamed must keep the order of Code, with Fire first.
        if (name == elements::kNamed[index].capital || name == elements::kNamed[index].small)
            return static_cast<Code>(index + 1);
    }
    return None;
}

void Element::SetElement(std::string_view name, int column, float amount) {
    const Code code = GetCode(name);
    if (code == None) return;
    Row& row = rows[code];
    switch (column) {
    case DamageUp: row.damageUp += amount; break;
    // The clamp acts at each change, so order counts: from 90, +25 then -25 gives 75, while -25
    // then +25 gives 90.
    case Halved: row.resistance = std::clamp(row.resistance + amount, 0.0f, MaxResistance); break;
    case Absorb: row.absorption += amount; break;
    default: break;
    }
}

Element& Element::operator+=(const Element& other) {
    for (size_t code = 0; code < RowCount; ++code) {
        rows[code].damageUp += other.rows[code].damageUp;
        // Summed without the clamp of SetElement: 80 and 40 make 120.
        rows[code].resistance += other.rows[code].resistance;
        rows[code].absorption += other.rows[code].absorption;
    }
    return *this;
}

void SCharStat::Clear() {
    hp = mp = 0;
    maxHP = maxMP = 0;
    attack = defence = accuracy = evade = critical = criticalDamage = magicAttack = magicDefence = 0;
    hpRegen = mpRegen = 0;
    // Switched off rather than erased, so a later SetDeBuff finds the name listed and respects its
    // immunity.
    for (auto& entry : statuses.active) entry.second = false;
    elements = Element();
}

SCharStat& SCharStat::operator+=(const SCharStat& other) {
    maxHP += other.maxHP;
    maxMP += other.maxMP;
    hp += other.hp;
    mp += other.mp;
    // Capped after the maxima have grown: 90 of 100 HP plus a change of +50 HP and +20 maximum
    // gives 120, not 100.
    CapHPAndMP();
    attack = static_cast<int16_t>(attack + other.attack);
    defence = static_cast<int16_t>(defence + other.defence);
    accuracy = static_cast<int16_t>(accuracy + other.accuracy);
    evade = static_cast<int16_t>(evade + other.evade);
    critical = static_cast<int16_t>(critical + other.critical);
    criticalDamage = static_cast<int16_t>(criticalDamage + other.criticalDamage);
    magicAttack = static_cast<int16_t>(magicAttack + other.magicAttack);
    magicDefence = static_cast<int16_t>(magicDefence + other.magicDefence);
    hpRegen += other.hpRegen;
    mpRegen += other.mpRegen;
    statuses += other.statuses;
    elements += other.elements;
    return *this;
}

void SCharStat::CapHPAndMP() {
    hp = std::min(hp, static_cast<float>(maxHP));
    mp = std::min(mp, static_cast<float>(maxMP));
}

}  // namespace GameCommon
