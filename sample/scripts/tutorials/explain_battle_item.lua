-- The second battle: items.
-- The battle screen shows its commands once the battle is under way.
local PLAY = 3
while TT.GetBattleState() ~= PLAY do
    VQ.WaitTime(100)
end
TT.TutorialUIInit()
TT.SetBattleFreeze(1)
TT.SkipButtonVisible(1)
-- The Item button, third of the commands at the top right: its middle lies at 97 of this layout on a screen of 480
-- pixels, and a few higher on a taller one, whose ring is taller too. The popup takes every touch while it waits, so
-- its words ask for its OK before the Item that they point at.
TT.FlashPointSet(425, 97)
if TT.GetItemCount_Type(2, 0) > 0 then
    TT.PopupShow(VQ.GetStr(2653))
else
    TT.PopupShow(VQ.GetStr(2654))
end
VQ.WaitUIEvent(23)
TT.FlashPointHide()
TT.SetBattleFreeze(0)
TT.CompleteTutorial()
