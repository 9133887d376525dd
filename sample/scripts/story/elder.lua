-- Talking to the elder while the quest asks for it: the errand, and what he gives for the road. His grandson goes
-- along: from here the party is two, and the lead can change hands.
VQ.DirToTarget(Story.elder, "char")
VQ.AddPartyMember("dudod", "dudod", 1)
-- The party walks as one and only its leader is seen: the grandson is taken out of the field at once, before he
-- stands anywhere in it.
VQ.DeleteNPC("dudod")
Say(5000, 5004)
Say(5000, 5005)
Say(5001, 5006)
EndConversation()
VQ.DoQuestComplete(110)
-- The elder has spoken: the villager no longer says that he is asking for you.
VQ.SetNormalTalkList(VQ.GetObject("florin"), 5014, 5015, 0, 0)
