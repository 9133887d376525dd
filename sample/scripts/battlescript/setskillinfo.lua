-- The states each skill runs through, and what the cast's "spell" event becomes for each skill.
local melee = {State.MoveBeforeAttack, State.Attack, State.MoveAfterAttack}
local function states(skill, list)
    for _, code in ipairs(list) do
        BL.AddCharStateToSkillInfo(skill, code)
    end
end

states(2, melee)
states(36, {State.AgirStrike})
states(40, {State.LimitBreak})
states(169, {State.RunAway})

-- A spell casts from where the caster stands; its event launches the projectile of its kind.
local spells = {
    [10] = "buff_rally",
    [11] = "cast_flare",
    [12] = "beam_ray",
    [13] = "fly_bolt",
    [14] = "throw_rock",
    [15] = "boomerang_blade",
    [16] = "explode_blast",
    [17] = "buff_venom",
    [18] = "summon_agir",
}
for skill, event in pairs(spells) do
    states(skill, {State.Spell})
    BL.AddAnimationEventTrans(skill, "spell", event)
end

-- Items are used like spells: their buff takes effect on the event.
for _, item in ipairs({"Potion", "Ether"}) do
    local skill = item == "Potion" and 50 or 51
    states(skill, {State.UseItem})
    BL.AddAnimationEventTrans(skill, "spell", "buff_item")
end

-- The total of a skill's hits is shown for the ones that strike every foe.
BL.SetTotalDamageShowSkill(16, 1)
BL.SetTotalDamageShowSkill(36, 1)
