-- The switch opens the gate.
VQ.SetObstacleActive(Story.gate, 0)
Say(5001, 5009)
EndConversation()
