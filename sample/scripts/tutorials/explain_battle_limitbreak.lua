-- The third battle: the limit break.
-- The battle screen shows its commands once the battle is under way.
local PLAY = 3
while TT.GetBattleState() ~= PLAY do
    VQ.WaitTime(100)
end
TT.TutorialUIInit()
TT.SetBattleFreeze(1)
TT.SkipButtonVisible(1)
TT.SetLimitBreakForce(100)
-- The Skill button, second of the commands at the top right: its middle lies at 63 of this layout on a screen of 480
-- pixels, and a few higher on a taller one, whose ring is taller too.
TT.FlashPointSet(425, 63)
if TT.GetLimitBreakIndex() >= 0 then
    TT.PopupShow(VQ.GetStr(2655))
else
    TT.PopupShow(VQ.GetStr(2656))
end
VQ.WaitUIEvent(23)
TT.FlashPointHide()
TT.SetBattleFreeze(0)
TT.CompleteTutorial()
