-- The critical factor of a hit: the attacker's critical damage in per cent, with its critical as the chance.
function CalculateCritical(team, index)
    if math.random(100) <= BL.GetStat(team, index, 37) then
        return math.max(100, BL.GetStat(team, index, 39)) / 100
    end
    return 1
end
