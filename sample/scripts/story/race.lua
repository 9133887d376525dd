-- The hostler by the plain's course lends the Zedire for a ride through its flags against the clock. A yes to his
-- question starts the race at its first difficulty; a no leaves him waiting for the next talk.
local FIRST_DIFFICULTY = 1
VQ.DirToTarget("hostler", "char")
Say(5060, 5061)
Say(5060, 5062)
EndConversation()
VQ.SetCallBackPopup(5063, FIRST_DIFFICULTY)
