-- Out on the plain for the first time.
VQ.ShowMapTitle(2282)
Say(5001, 5007)
EndConversation()
