-- The party change: who fights in front.
TT.TutorialUIInit()
TT.SkipButtonVisible(1)
TT.PopupShow(VQ.GetStr(2660))
VQ.WaitUIEvent(23)
TT.CompleteTutorial()
