-- The story: a chain of quests from the town through the plain into the cave, and home to the ending.
--
--   100 Arrival        enter city1 (the opening cut scene plays)
--   110 The elder      talk to the elder                       gold and a potion
--   120 The plain      cross the plain and enter the cave      experience for everyone
--   130 The keeper     open the gate and defeat the cave's boss   experience for the party, an item
--   140 Home           come back to city1 (the ending plays)

-- Trigger kinds.
local TALK_START, TALK_END, BATTLE_WON, LEVEL_ENTER, OBJECT_USED, OBJECT_NEAR, QUEST_ADDED = 1, 2, 4, 6, 7, 8, 10
-- Reward types.
local GOLD, ITEM, EXP_ALL, EXP_PARTY = 1, 2, 3, 4

Story = {
    town = "city1",
    plain = "plain1",
    cave = "cave1",
    elder = "elder",
    smith = "smith",
    boss = "cave_boss",
    lever = "gate_switch",
    gate = "cave_gate",
    bars = "cave_gate_bars",
}

VQ.AddStartQuest(100)

-- Quests 1 and 2 are always current: their events are the levels' own scripts.
VQ.QuestDic_Add(2)
for _, level in ipairs({Story.town, Story.plain, Story.cave}) do
    VQ.QuestDic_RegEvent(1, LEVEL_ENTER, level, "data/script/levelscript/" .. level .. ".lua")
end
-- The brigand looks and fights like the keeper: walking into him starts his battle, as walking into any monster does.
VQ.QuestDic_RegEvent(1, OBJECT_NEAR, "brigand", "data/script/story/brigand.lua")
VQ.QuestDic_RegEvent(1, TALK_START, "brigand", "data/script/story/brigand.lua")
VQ.QuestDic_RegEvent(1, TALK_START, "hostler", "data/script/story/race.lua")

VQ.QuestDic_Add(100)
VQ.QuestDic_AddTarget(100, LEVEL_ENTER, Story.town, 1)
VQ.QuestDic_RegEvent(100, LEVEL_ENTER, Story.town, "data/script/story/opening.lua")

-- The errand's target marks the elder on the maps. Each line shown ends a talk, and only the first end of a talk with
-- him counts, so a count of 2 is never reached by the talk: the elder's script completes the errand once his last
-- line has been read, and only then is it paid.
VQ.QuestDic_Add(110)
VQ.QuestDic_AddTarget(110, TALK_END, Story.elder, 2)
VQ.QuestDic_RegEvent(110, TALK_START, Story.elder, "data/script/story/elder.lua")
VQ.QuestDic_SetNaviTarget(110, Story.town, Story.elder, 0, 0, 0)
VQ.SetQuestReward(110, GOLD, 300)
VQ.SetQuestReward(110, ITEM, 21001)  -- a potion

VQ.QuestDic_Add(120)
VQ.QuestDic_AddTarget(120, LEVEL_ENTER, Story.cave, 1)
VQ.QuestDic_RegEvent(120, LEVEL_ENTER, Story.plain, "data/script/story/plain.lua")
VQ.QuestDic_SetNaviTarget(120, Story.plain, "to_cave1", 0, 0, 0)
VQ.SetQuestReward(120, EXP_ALL, 120)

VQ.QuestDic_Add(130)
VQ.QuestDic_AddTarget(130, BATTLE_WON, Story.boss, 1)
-- The quest begins on the arrival in the cave, after that arrival's own events: its set-up runs as it begins, and again
-- on every later arrival.
VQ.QuestDic_RegEvent(130, QUEST_ADDED, 130, "data/script/story/cave.lua")
VQ.QuestDic_RegEvent(130, LEVEL_ENTER, Story.cave, "data/script/story/cave.lua")
VQ.QuestDic_RegEvent(130, OBJECT_USED, Story.lever, "data/script/story/lever.lua")
-- The boss is a monster, and is fought as every monster is: walking into him starts his words and the battle. The
-- hand button, facing him, offers the same.
VQ.QuestDic_RegEvent(130, OBJECT_NEAR, Story.boss, "data/script/story/boss.lua")
VQ.QuestDic_RegEvent(130, TALK_START, Story.boss, "data/script/story/boss.lua")
VQ.QuestDic_SetNaviTarget(130, Story.cave, Story.boss, 0, 0, 0)
VQ.SetQuestReward(130, EXP_PARTY, 400)
VQ.SetQuestReward(130, ITEM, 22001)  -- a tonic

VQ.QuestDic_Add(140)
VQ.QuestDic_AddTarget(140, LEVEL_ENTER, Story.town, 1)
VQ.QuestDic_RegEvent(140, QUEST_ADDED, 140, "data/script/story/homeward.lua")
VQ.QuestDic_RegEvent(140, LEVEL_ENTER, Story.town, "data/script/story/ending.lua")
-- The way home leads to the elder in town: out of the cave, and across the plain to the town, never back into the cave.
VQ.QuestDic_SetNaviTarget(140, Story.town, Story.elder, 0, 0, 0)

VQ.QuestDic_Link(100, 110)
VQ.QuestDic_Link(110, 120)
VQ.QuestDic_Link(120, 130)
VQ.QuestDic_Link(130, 140)

-- The chapters follow the story; the plain opens on the world map once the elder has spoken.
VQ.QuestDic_ChapterMove(1, 110)
VQ.QuestDic_ChapterMove(2, 130)
VQ.QuestDic_MapOpen(Story.plain, 110)
VQ.QuestDic_MapOpen(Story.cave, 120)

-- Each portal: its level, its name, and the level it leads to with that level's portal back.
VQ.RegLevelLink(Story.town, "to_plain1", Story.plain, "to_city1")
VQ.RegLevelLink(Story.plain, "to_city1", Story.town, "to_plain1")
VQ.RegLevelLink(Story.plain, "to_cave1", Story.cave, "to_plain1")
VQ.RegLevelLink(Story.cave, "to_plain1", Story.plain, "to_cave1")
