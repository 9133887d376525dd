-- The shards: mounting them into equipment.
TT.TutorialUIInit()
TT.SkipButtonVisible(1)
TT.PopupShow("Shards fit into the slots of worn equipment and add to it. Choose a piece, then a shard.")
VQ.WaitUIEvent(23)
TT.CompleteTutorial()
