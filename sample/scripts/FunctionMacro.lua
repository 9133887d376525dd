-- The functions that the game calls by name while the party is in the field, and the small helpers that the story's
-- scripts share.

-- Menu events the scripts wait for.
local DIALOG_NEXT = 3
-- Game states.
local FIELD, CINEMATIC = 8, 9
-- What "SetUIVisible" shows: the curtain and the conversation box.
local CURTAIN, DIALOG = 4, 5

-- One line of a conversation, shown until the player taps on. From its first line to its end the conversation is a
-- talk, as a person's own is: the stick, the hand and the pause button stay away between its lines too.
function Say(speakerText, lineText)
    VQ.SetIsNpcTalk(1)
    VQ.SetDialog_voice(speakerText, lineText)
    VQ.SetUIVisible(DIALOG, 1)
    VQ.WaitUIEvent(DIALOG_NEXT)
end

function EndConversation()
    VQ.SetUIVisible(DIALOG, 0)
    VQ.SetIsNpcTalk(0)
end

-- A cut scene: the field stops listening to the player, the curtain falls and rises on the scene.
function CutSceneBegin()
    VQ.SetGameState(CINEMATIC)
    VQ.SetUIVisible(CURTAIN, 1)
    VQ.WaitTime(500)
    VQ.SetUIVisible(CURTAIN, 0)
end

function CutSceneEnd()
    EndConversation()
    VQ.SetUIVisible(CURTAIN, 1)
    VQ.WaitTime(500)
    VQ.SetUIVisible(CURTAIN, 0)
    VQ.SetGameState(FIELD)
end

-- An NPC's ordinary talk: the lines that its level gave it with "SetNormalTalkList", one after the other.
function FieldNpcTalkScene(leaderName, npcId)
    VQ.SetIsNpcTalk(1)
    for line = VQ.GetNpcTalkListStart(npcId), VQ.GetNpcTalkListEnd(npcId) do
        VQ.SetDialog_voice(VQ.Get_TalkList_Name(line), VQ.Get_TalkList_Text(line))
        VQ.SetNpcTalkUIVisible()
        VQ.WaitUIEvent(DIALOG_NEXT)
    end
    EndConversation()
    VQ.SetIsNpcTalk(0)
end

-- A portal inside a level: the leader steps into it, and out of its exit behind the curtain.
function PlayPotalPass(x, y, z, towardX, towardY, exitX, exitY, exitZ, exitDirX, exitDirY)
    VQ.MoveTo("char", x + towardX * 100, y + towardY * 100, z)
    VQ.SetUIVisible(CURTAIN, 1)
    VQ.WaitTime(400)
    VQ.SetPosition("char", exitX, exitY, exitZ)
    VQ.DirTo("char", exitX + exitDirX, exitY + exitDirY)
    VQ.SetUIVisible(CURTAIN, 0)
end

-- What each character wears when it first joins.
local FirstEquipment = {
    vuvodud = {"Harbour Blade", "Reed Cap"},
    dudod = {"Tide Mail"},
    zirid = {"Driftwood Staff"},
}

function PlayerInitEquipment(name)
    for _, item in ipairs(FirstEquipment[name] or {}) do VQ.InitEquipment(name, item) end
end

-- The skills that a character learns on reaching a level; `announce` is 1 when the player should hear of it.
-- The names are the skill table's own.
local SkillsByLevel = {
    vuvodud = {[3] = "blade", [6] = "venom"},
    dudod = {[2] = "rally", [5] = "blast"},
}

function Skill_Level_Inspection(name, level, announce)
    local skills = SkillsByLevel[name]
    if not skills then return end
    for from, skill in pairs(skills) do
        if level >= from then VQ.LearnSkill(name, skill, announce) end
    end
end

-- Footsteps: one sound for every ground of the sample.
function PlayerStepSound(levelName, eventName)
    VQ.PlayStepSound_Script("step")
end

function NpcStepSound(levelName, eventName)
    VQ.PlayStepSound_Script("step")
end

-- The mount: the leader gets on and off its ride where the race rows allow it.
function VuvodudRideZedire()
    if VQ.VuvodudRide then VQ.VuvodudRide() end
end

function VuvodudGetoffZedire()
    if VQ.VuvodudWalk then VQ.VuvodudWalk() end
end
