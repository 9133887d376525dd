-- The equipment: what each hero wears.
TT.TutorialUIInit()
TT.SkipButtonVisible(1)
TT.PopupShow("Each hero wears a weapon, armour, a helmet and an accessory. Choose a piece to see what it changes.")
VQ.WaitUIEvent(23)
TT.CompleteTutorial()
