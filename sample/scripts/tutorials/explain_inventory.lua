-- The bag: using an item.
TT.TutorialUIInit()
TT.SkipButtonVisible(1)
TT.PopupShow(VQ.GetStr(2659))
VQ.WaitUIEvent(23)
TT.CompleteTutorial()
