-- The shards: mounting them into equipment. The hand chooses the first worn piece.
TT.TutorialUIInit()
TT.SkipButtonVisible(1)
TT.PopupShow(VQ.GetStr(2663))
VQ.WaitUIEvent(23)
TT.CursorSet(240, 160)
-- The screen opens on the first tab. When that slot holds no piece with slots, the hand opens the first tab that
-- does: the tabs stand in a row at the top, 89 apart in this layout. The mapping leaves the first tab where it is
-- when every slot is empty too, and the tab already shown is not pressed again: it would say that nothing is worn.
local tab = TT.GetShardTabID(0)
if tab ~= 0 then
    local tabX = 61 + 89 * tab
    TT.FlashPointSet(tabX, 67)
    TT.CursorMove(tabX, 67)
    VQ.WaitUIEvent(24)
    TT.CursorDown(tabX, 67)
    VQ.WaitTime(150)
    TT.CursorUp(tabX, 67)
end
-- The first piece's button, at the upper left.
TT.FlashPointSet(174, 98)
TT.CursorMove(174, 98)
VQ.WaitUIEvent(24)
TT.CursorDown(174, 98)
VQ.WaitTime(150)
TT.CursorUp(174, 98)
TT.CursorHide()
TT.FlashPointHide()
-- The page speaks of the bag's shards only when there are some to choose from.
local SHARD = 3
if TT.GetItemCount_Type(SHARD, 0) > 0 then
    TT.PopupShow(VQ.GetStr(2664))
else
    TT.PopupShow(VQ.GetStr(2666))
end
VQ.WaitUIEvent(23)
TT.CompleteTutorial()
