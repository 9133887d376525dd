-- The bag: using an item.
TT.TutorialUIInit()
TT.SkipButtonVisible(1)
TT.PopupShow("The bag keeps what you carry, by kind. Choose an item, then the hero to use it on.")
VQ.WaitUIEvent(23)
TT.CompleteTutorial()
