-- The cave's boss is beaten: it leaves the cave, and the way home lies open.
VQ.DeleteNPC(Story.boss)
VQ.SetUIVisible(4, 1)
VQ.WaitTime(300)
VQ.SetUIVisible(4, 0)
Say(5001, 5010)
EndConversation()
