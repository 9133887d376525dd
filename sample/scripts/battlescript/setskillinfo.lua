-- The states each skill runs through, and what the cast's "spell" event becomes for each skill.
local melee = {State.MoveBeforeAttack, State.Attack, State.MoveAfterAttack}
local function states(skill, list)
    for _, code in ipairs(list) do
        BL.AddCharStateToSkillInfo(skill, code)
    end
end

states(2, melee)
states(36, {State.AgirStrike})
states(150, {State.LimitBreak})
states(169, {State.RunAway})

-- A spell casts from where the caster stands; its event launches the projectile of its kind.
local spells = {
    [21] = "buff_rally",
    [22] = "cast_flare",
    [23] = "beam_ray",
    [24] = "fly_bolt",
    [25] = "throw_rock",
    [26] = "boomerang_blade",
    [27] = "explode_blast",
    [28] = "buff_venom",
    [29] = "summon_agir",
}
for skill, event in pairs(spells) do
    states(skill, {State.Spell})
    BL.AddAnimationEventTrans(skill, "spell", event)
end

-- Items are used like spells: their buff takes effect on the event.
-- 104 to 110: Potion, Ether, Tonic, Smoke Jar, Salt Water, Tide Salve and Blink Scroll; 112 the waking salts, the
-- item skill that the battle lets aim at a fallen hero.
for _, skill in ipairs({104, 105, 106, 107, 108, 109, 110, 112}) do
    states(skill, {State.UseItem})
    BL.AddAnimationEventTrans(skill, "spell", "buff_item")
end

-- The total of a skill's hits is shown for the ones that strike every foe.
BL.SetTotalDamageShowSkill(27, 1)
BL.SetTotalDamageShowSkill(36, 1)
