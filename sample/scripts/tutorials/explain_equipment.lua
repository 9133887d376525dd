-- The equipment: what each hero wears, and the hand opens the weapon slot's list.
TT.TutorialUIInit()
TT.SkipButtonVisible(1)
TT.PopupShow(VQ.GetStr(2657))
VQ.WaitUIEvent(23)
-- The list opens only when the bag holds a weapon that the leader may wear: with none, the slot's tab answers with
-- a notice that nothing fits, so the hand leaves it alone and the page tells where pieces come from.
local EQUIPMENT = 1
local WEAPON = 2
if TT.GetItemCount_Type(EQUIPMENT, WEAPON) > 0 then
    -- The weapon tab, at the lower left of the screen.
    TT.CursorSet(240, 160)
    TT.CursorMove(77, 218)
    VQ.WaitUIEvent(24)
    TT.CursorDown(77, 218)
    VQ.WaitTime(150)
    TT.CursorUp(77, 218)
    TT.CursorHide()
    TT.PopupShow(VQ.GetStr(2658))
else
    TT.PopupShow(VQ.GetStr(2665))
end
VQ.WaitUIEvent(23)
TT.CompleteTutorial()
