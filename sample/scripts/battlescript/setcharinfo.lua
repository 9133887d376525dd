-- Who knows which skill. Everyone attacks with skill 2; the heroes' items are skills of the items' own names.
for _, name in ipairs({"vuvodud", "dudod", "zirid", "goblin", "skeleton", "ogre", "agir"}) do
    BL.SetBasicAttack(name, 2)
    BL.AddCharSkill(name, 2)
end

BL.AddCharSkill("vuvodud", 21) -- Rally: attack and speed up for the party
BL.AddCharSkill("vuvodud", 27) -- Blast: an explosion over every foe
BL.AddLimitBreakSkill("vuvodud", 150, "dawn_edge")

BL.AddCharSkill("dudod", 22) -- Flare: cast
BL.AddCharSkill("dudod", 23) -- Ray: beam
BL.AddCharSkill("dudod", 24) -- Tide Bolt: fly, then explode
BL.AddCharSkill("dudod", 29) -- Call Agir: a summon
BL.AddLimitBreakSkill("dudod", 151, "star_fall")

BL.AddCharSkill("zirid", 25) -- Stone Toss: throw
BL.AddCharSkill("zirid", 26) -- Gull Blade: boomerang
BL.AddCharSkill("zirid", 28) -- Venom: poison

BL.AddCharSkill("agir", 36)
