-- The cave: the gate is shut until its switch is thrown, and the cave's boss waits beyond.
VQ.ShowMapTitle(2288)
VQ.SetObstacleActive(Story.gate, 1)
-- An action without a clip: the switch takes its state and tells the quests at once; the lever's swing is played by
-- the quest's own script.
VQ.AddSwitchAction(Story.lever, 1, "")
VQ.SetSwitchQuest(Story.lever, 130)
Say(5001, 5008)
EndConversation()
