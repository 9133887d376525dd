-- The party change: who fights in front.
TT.TutorialUIInit()
TT.SkipButtonVisible(1)
TT.PopupShow("Three heroes fight. Touch two of them to change their places, then confirm.")
VQ.WaitUIEvent(23)
TT.CompleteTutorial()
