-- The damage of one hit: the skill's share of the attacker's attack (or magic attack) and its own damage, less half
-- the target's defence, at least 1; then the element (the target's resistance in per cent), the chain of the
-- attacker's queue (in tenths) and the critical factor; shared between the clip's hits.
local resistanceColumn = {[1] = 11, [2] = 12, [3] = 13, [4] = 14, [6] = 15, [5] = 16}

function CalculateDamage(at, ai, tt, ti, skill, critical, hits)
    local physical = BL.GetSkillAttack(skill) * BL.GetStat(at, ai, 5) / 100 + BL.GetSkillDamage(skill)
    local magical = BL.GetSkillMagicAttack(skill) * BL.GetStat(at, ai, 7) / 100 + BL.GetSkillMagicDamage(skill)
    if physical <= 0 and magical <= 0 then
        return 0
    end
    local damage = 0
    if physical > 0 then
        damage = damage + math.max(1, physical - BL.GetStat(tt, ti, 6) / 2)
    end
    if magical > 0 then
        damage = damage + math.max(1, magical - BL.GetStat(tt, ti, 8) / 2)
    end
    local column = resistanceColumn[BL.GetSkillElementType(skill)]
    if column then
        damage = damage * (100 - BL.GetStat(tt, ti, column)) / 100
    end
    damage = damage * (10 + BL.GetQueueChainBonus(at, ai)) / 10 * critical
    if hits > 1 then
        damage = damage / hits
    end
    return math.max(1, math.floor(damage))
end
