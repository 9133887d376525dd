-- The cave: the gate is shut until its switch is thrown, and the cave's boss waits beyond.
VQ.ShowMapTitle(3)
VQ.SetObstacleActive(Story.gate, 1)
VQ.AddSwitchAction(Story.lever, 1, "on")
VQ.SetSwitchQuest(Story.lever, 130)
Say(5001, 5008)
EndConversation()
