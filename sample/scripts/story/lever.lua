-- The switch opens the gate: its bars sink into the ground as the way through clears.
VQ.PlayAni(Story.lever, "on", 0)
VQ.PlayAni(Story.bars, "open", 0)
VQ.SetObstacleActive(Story.gate, 0)
-- Its work is done: the switch is handed to the quest that brought the party here, long finished, so that the hand
-- button no longer offers it while the keeper's quest runs.
VQ.SetSwitchQuest(Story.lever, 120)
Say(5001, 5009)
EndConversation()
-- Once they are down, the bars leave the level, so that nothing of them shows where the ground has an edge.
VQ.WaitTime(1000)
VQ.DeleteObject(Story.bars)
