-- Talking to the elder while the quest asks for it: the errand, and what he gives for the road.
VQ.DirToTarget(Story.elder, "char")
Say(5000, 5004)
Say(5000, 5005)
Say(5001, 5006)
EndConversation()
VQ.DoQuestComplete(110)
