-- The shards: mounting them into equipment.
TT.TutorialUIInit()
TT.SkipButtonVisible(1)
TT.PopupShow(VQ.GetStr(2663))
VQ.WaitUIEvent(23)
-- The screen opens on the first tab. The mapping names another tab only when the first lists nothing and that one
-- lists a worn piece with slots; it leaves the first tab as it is both when that tab lists pieces and when no tab
-- lists any, which nothing here can tell apart. So the hand chooses a piece only where one is sure to be listed, and
-- otherwise the page shows where the pieces are listed and where they come from, with no hand on a list that may be
-- empty.
local tab = TT.GetShardTabID(0)
if tab == 0 then
    -- The first tab, at the upper left: the row of tabs, one for each kind of piece.
    TT.FlashPointSet(61, 67)
    TT.PopupShow(VQ.GetStr(2667))
    VQ.WaitUIEvent(23)
    TT.FlashPointHide()
    TT.CompleteTutorial()
    return
end
-- The tabs stand in a row at the top, 89 apart in this layout; the hand opens the one that lists the pieces.
local tabX = 61 + 89 * tab
TT.CursorSet(240, 160)
TT.FlashPointSet(tabX, 67)
TT.CursorMove(tabX, 67)
VQ.WaitUIEvent(24)
TT.CursorDown(tabX, 67)
VQ.WaitTime(150)
TT.CursorUp(tabX, 67)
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
