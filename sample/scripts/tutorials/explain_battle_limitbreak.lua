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
-- The Skill button, second of the commands at the top right.
TT.FlashPointSet(425, 60)
if TT.GetLimitBreakIndex() >= 0 then
    TT.PopupShow("The gauge is full: this hero's limit break is ready among the skills.")
else
    TT.PopupShow("Taking blows fills the limit gauge. When it is full, a limit break is ready.")
end
VQ.WaitUIEvent(23)
TT.FlashPointHide()
TT.SetBattleFreeze(0)
TT.CompleteTutorial()
