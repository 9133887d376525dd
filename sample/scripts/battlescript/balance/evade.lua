-- Whether a hit misses: the target's evade in per cent, less what the attacker's accuracy has above 90.
function CalculateEvade(at, ai, tt, ti, skill)
    local chance = BL.GetStat(tt, ti, 36) - math.max(0, BL.GetStat(at, ai, 35) - 90)
    if chance > 0 and math.random(100) <= chance then
        return 1
    end
    return 0
end
