-- Out on the plain for the first time.
VQ.ShowMapTitle(2)
Say(5001, 5007)
EndConversation()
