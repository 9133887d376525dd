-- The fourth battle: what the other heroes do on their own.
TT.TutorialUIInit()
TT.SetBattleFreeze(1)
TT.SkipButtonVisible(1)
TT.PopupShow("Heroes you do not lead act on their own. Their manner can be changed in the battle menu.")
VQ.WaitUIEvent(23)
TT.SetBattleFreeze(0)
TT.CompleteTutorial()
