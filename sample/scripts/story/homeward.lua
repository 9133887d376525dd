-- The cave's boss is beaten: it leaves the cave, and the way home lies open. The battle handed the game back to
-- the script in a cut scene; the field returns at its end.
VQ.DeleteNPC(Story.boss)
VQ.SetUIVisible(4, 1)
VQ.WaitTime(300)
VQ.SetUIVisible(4, 0)
Say(5001, 5010)
CutSceneEnd()
