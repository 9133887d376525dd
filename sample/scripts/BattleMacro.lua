-- Helpers for the battle's formulas and its AI.

--- Whether the combatant stands and fights.
function IsStanding(team, index)
    return BL.GetStat(team, index, 1) > 0
end

--- The share of its HP that a combatant has left, 0 to 1.
function HealthShare(team, index)
    local max = BL.GetStat(team, index, 3)
    if max <= 0 then
        return 0
    end
    return BL.GetStat(team, index, 1) / max
end
