-- The keeper is beaten: the way home.
VQ.SetUIVisible(4, 1)
VQ.WaitTime(300)
VQ.SetUIVisible(4, 0)
Say(5001, 5010)
EndConversation()
