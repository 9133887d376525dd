-- The first battle: turns and the attack. The battle stands still while this explains.
-- The battle screen shows its commands once the battle is under way.
local PLAY = 3
while TT.GetBattleState() ~= PLAY do
    VQ.WaitTime(100)
end
TT.TutorialUIInit()
TT.SetBattleFreeze(1)
TT.SetBattleIdle(1)
TT.SkipButtonVisible(1)
TT.PopupShow(VQ.GetStr(2651))
VQ.WaitUIEvent(23)
-- The Attack button stands at the top right of the battle screen. While the tutorial waits, its popup takes every
-- touch, so the words ask for its OK before the Attack that they point at.
TT.FlashPointSet(425, 28)
TT.PopupShow(VQ.GetStr(2652))
VQ.WaitUIEvent(23)
TT.FlashPointHide()
TT.SetBattleIdle(0)
TT.SetBattleFreeze(0)
TT.CompleteTutorial()
