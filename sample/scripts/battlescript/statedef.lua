-- The combatants' states that the battle scripts name: type << 24 | sub << 16 | variant, as the battle numbers them.
-- The battle library takes a state as the text of its number.

local function state(type, sub, variant)
    return tostring(type * 16777216 + sub * 65536 + variant)
end

State = {
    Idle = state(1, 1, 1),
    Walk = {state(1, 2, 1), state(1, 2, 2), state(1, 2, 3), state(1, 2, 4)},
    LimitBreak = state(2, 1, 1),
    Attack = state(4, 1, 1),
    Spell = state(4, 2, 1),
    AgirStrike = state(4, 5, 77),
    MoveBeforeAttack = state(6, 1, 1),
    MoveAfterAttack = state(7, 1, 1),
    Ceremony = state(8, 1, 1),
    UseItem = state(9, 1, 1),
    Evade = state(10, 1, 1),
    Hitted = state(11, 1, 1),
    RunAway = state(12, 1, 1),
    RunAwayTurn = state(12, 2, 1),
    RunAwayGone = state(12, 2, 2),
    Dead = state(13, 1, 1),
    -- A combatant that comes to the battle already fallen.
    PlacedFallen = state(14, 1, 1),
}
