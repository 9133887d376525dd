-- What the quest screens show of each quest: its kind, title, description and log line.
local MAIN = 1
for index, id in ipairs({100, 110, 120, 130, 140}) do
    VQ.QuestDic_SetString(id, MAIN, 5019 + index, 5029 + index)
    VQ.QuestDic_SetLog(id, 5039 + index)
end
