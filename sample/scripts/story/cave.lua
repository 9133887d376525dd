-- The cave: the gate is shut until its switch is thrown, and the cave's boss waits beyond.
VQ.SetObstacleActive(Story.gate, 1)
-- An action without a clip: the switch takes its state and tells the quests at once; the lever's swing is played by
-- the quest's own script.
VQ.AddSwitchAction(Story.lever, 1, "")
VQ.SetSwitchQuest(Story.lever, 130)
-- The script starts behind the loading screen: the place's name follows the hero's first words, which wait for the
-- player.
-- The hall's skeletons wait until the words are read.
VQ.SetPlayerDisregard(1)
Say(5001, 5008)
EndConversation()
VQ.SetPlayerDisregard(0)
VQ.ShowMapTitle(2288)
