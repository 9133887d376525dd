-- The switch opens the gate.
VQ.PlayAni(Story.lever, "on", 0)
VQ.SetObstacleActive(Story.gate, 0)
Say(5001, 5009)
EndConversation()
