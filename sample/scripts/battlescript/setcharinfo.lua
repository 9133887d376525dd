-- Who knows which skill. Everyone attacks with skill 2; the heroes' items are skills of the items' own names.
for _, name in ipairs({"vuvodud", "dudod", "zirid", "goblin", "skeleton", "ogre", "agir"}) do
    BL.SetBasicAttack(name, 2)
    BL.AddCharSkill(name, 2)
end

BL.AddCharSkill("vuvodud", 10) -- Rally: attack and speed up for the party
BL.AddCharSkill("vuvodud", 16) -- Blast: an explosion over every foe
BL.AddLimitBreakSkill("vuvodud", 40, "dawn_edge")

BL.AddCharSkill("dudod", 11) -- Flare: cast
BL.AddCharSkill("dudod", 12) -- Ray: beam
BL.AddCharSkill("dudod", 13) -- Tide Bolt: fly, then explode
BL.AddCharSkill("dudod", 18) -- Call Agir: a summon

BL.AddCharSkill("zirid", 14) -- Stone Toss: throw
BL.AddCharSkill("zirid", 15) -- Gull Blade: boomerang
BL.AddCharSkill("zirid", 17) -- Venom: poison

BL.AddCharSkill("agir", 36)
