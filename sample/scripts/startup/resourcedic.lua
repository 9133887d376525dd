-- The resource dictionary: every name that the game and the levels use for a model, a level or an effect, and the
-- scene files behind it. A figure's animations are in its own file.

local function figure(name)
    local file = "data/3d/char/" .. name .. ".zozi"
    VQ.SetResourcePath(name, file, file)
end

local function object(name)
    VQ.SetResourcePath(name, "data/3d/object/" .. name .. ".zozi", "")
end

local function effect(name)
    VQ.SetResourcePath(name, "data/3d/effect/" .. name .. ".zozi", "")
end

local function level(name)
    VQ.SetResourcePath(name, "data/3d/level/" .. name .. ".zozi", "")
end

for _, name in ipairs({"vuvodud", "dudod", "zirid", "townsman", "townswoman", "goblin", "skeleton", "ogre",
                       "zedire"}) do
    figure(name)
end
-- The party's shadows are a little larger than the townspeople's.
VQ.SetResourceBound("vuvodud", 120, 0)

-- The rider on the mount is drawn as the mount.
VQ.SetResourcePath("vuvodud_zedire", "data/3d/char/zedire.zozi", "data/3d/char/zedire.zozi")

for _, name in ipairs({"treasurebox", "switch", "savepoint", "portal", "portcullis", "race_start", "race_goal",
                       "race_flag"}) do
    object(name)
end

for _, name in ipairs({"shadow", "waypoint", "focus_mark", "hit_spark", "button_glow", "quest_mark",
                       "quest_mark_npc_main", "quest_mark_npc", "quest_mark_race", "quest_mark_vendor",
                       "select_mark_upper", "select_mark_floor", "race_flag_fx"}) do
    effect(name)
end

for _, name in ipairs({"city1", "plain1", "cave1"}) do
    level(name)
end
