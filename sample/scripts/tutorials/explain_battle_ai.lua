-- The fourth battle: what the other heroes do on their own.
-- The battle screen shows its commands once the battle is under way.
local PLAY = 3
while TT.GetBattleState() ~= PLAY do
    VQ.WaitTime(100)
end
TT.TutorialUIInit()
TT.SetBattleFreeze(1)
TT.SkipButtonVisible(1)
-- The Pause button, at the right end of the party's panel, opens the battle menu. It stands 70 pixels above the
-- screen's foot, so its middle lies at 288 of this layout on a screen of 480 pixels and at 296 on one of 640; the
-- point lies between them.
TT.FlashPointSet(425, 292)
TT.PopupShow(VQ.GetStr(2650))
VQ.WaitUIEvent(23)
TT.FlashPointHide()
TT.SetBattleFreeze(0)
TT.CompleteTutorial()
