-- What a combatant that fights on its own does next. Monsters attack; a hero on its own casts one of its skills
-- about every third turn, drinks nothing, and otherwise attacks. Targets are the battle's own choice.
function GetAIAction(team, index)
    local skill = 0
    if team == 0 and math.random(3) == 1 then
        skill = BL.GetRandomSkill(team, index)
        -- A skill it cannot pay for, a limit break or an item (families 11 and 12) is left to the player.
        local family = BL.GetCharSkillType(skill)
        if skill ~= 0 and (BL.GetSkillMPConsume(skill) > BL.GetStat(team, index, 2) or family == 11 or family == 12) then
            skill = 0
        end
    end
    BL.SetNextAIAction(skill, team, index, -1)
end
