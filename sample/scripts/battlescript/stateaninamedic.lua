-- The clip that each state plays.
BL.SetStateTypeAnimation(State.Idle, "battle_idle")
for _, walk in ipairs(State.Walk) do
    BL.SetStateTypeAnimation(walk, "fstep")
end
BL.SetStateTypeAnimation(State.MoveBeforeAttack, "dash")
BL.SetStateTypeAnimation(State.Attack, "attack")
BL.SetStateTypeAnimation(State.MoveAfterAttack, "backdash")
-- Spells, buffs and items are cast from the guard: the heroes' "defence" clip has the event "spell".
BL.SetStateTypeAnimation(State.Spell, "defence")
BL.SetStateTypeAnimation(State.UseItem, "defence")
BL.SetStateTypeAnimation(State.AgirStrike, "skill01")
BL.SetStateTypeAnimation(State.Ceremony, "battle_dobal")
BL.SetStateTypeAnimation(State.Evade, "evade")
BL.SetStateTypeAnimation(State.Hitted, "hurt")
BL.SetStateTypeAnimation(State.RunAway, "run")
BL.SetStateTypeAnimation(State.RunAwayTurn, "run")
BL.SetStateTypeAnimation(State.RunAwayGone, "run")
BL.SetStateTypeAnimation(State.Dead, "die")
-- One who comes to the battle fallen lies down as he would have fallen: he is never seen standing.
BL.SetStateTypeAnimation(State.PlacedFallen, "die")
