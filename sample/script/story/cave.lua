-- The cave: the gate is shut until the lever is pulled, and its keeper waits beyond.
VQ.ShowMapTitle(3)
VQ.SetObstacleActive(Story.gate, 1)
VQ.AddSwitchAction(Story.lever, 1, "open")
VQ.SetSwitchQuest(Story.lever, 130)
Say(5001, 5008)
EndConversation()
