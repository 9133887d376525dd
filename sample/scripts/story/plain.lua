-- Out on the plain for the first time. The script starts behind the loading screen, where the place's name would
-- pass unseen: it follows the hero's first words, which wait for the player.
Say(5001, 5007)
EndConversation()
VQ.ShowMapTitle(2282)
