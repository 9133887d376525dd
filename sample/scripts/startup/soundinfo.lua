-- The sound map: the names that the game and the scripts play, the animation events' aliases, and the files.

local music = {
    {"Bgm_Main", "bgm_main.wav"}, {"Bgm_Town", "bgm_town.wav"}, {"Bgm_Plain", "bgm_plain.wav"},
    {"Bgm_Cave", "bgm_cave.wav"}, {"Bgm_Fight", "bgm_fight.wav"}, {"Bgm_Boss", "bgm_boss.wav"},
    {"Bgm_Race", "bgm_race.wav"}, {"bgm_ingame_menu", "bgm_menu.wav"}, {"Bgm_BattleWin", "bgm_win.wav"},
    {"Bgm_BattleLose", "bgm_lose.wav"}, {"Amb_Wind", "amb_wind.wav"}, {"Amb_Drips", "amb_drips.wav"},
    -- The chapter's close plays the victory's tune.
    {"bgm_debriefing", "bgm_win.wav"},
}
for _, entry in ipairs(music) do
    VQ.SetSoundMap(entry[1], "", entry[2])
end

local effects = {
    {"Sound_menu_confirm", "menu_confirm", "sfx_menu_confirm.wav"}, {"Sound_menu_back", "menu_back", "sfx_menu_back.wav"},
    {"Sound_menu_slide", "menu_slide", "sfx_menu_slide.wav"}, {"Sound_coins", "coins", "sfx_coins.wav"},
    {"Sound_score_up", "score_up", "sfx_score_up.wav"}, {"Sound_box", "box", "sfx_box.wav"},
    {"Sound_Box_Item", "box_item", "sfx_box_item.wav"},
    {"Sound_step", "step", "sfx_step.wav"}, {"Sound_switch", "switch", "sfx_switch.wav"},
    {"Sound_into_battle", "into_battle", "sfx_into_battle.wav"}, {"Sound_swoosh", "swoosh", "sfx_swoosh.wav"},
    {"Sound_hit", "hit", "sfx_hit.wav"}, {"Sound_parry", "parry", "sfx_parry.wav"},
    {"Sound_magic", "magic", "sfx_magic.wav"}, {"Sound_heal", "heal", "sfx_heal.wav"},
    {"Sound_hurt", "hurt", "sfx_hurt.wav"}, {"Sound_death", "death", "sfx_death.wav"},
    {"Sound_result", "result", "sfx_result.wav"}, {"Sound_race_start", "race_start", "sfx_race_start.wav"},
    {"Sound_race_flag", "race_flag", "sfx_race_flag.wav"}, {"Sound_race_goal", "race_goal", "sfx_race_goal.wav"},
    {"Sound_mount_call", "mount_call", "sfx_mount_call.wav"}, {"Sound_zedire_yell", "zedire_yell", "sfx_zedire_yell.wav"},
    {"Sound_Menu_Buy", "menu_buy", "sfx_coins.wav"},
    -- The names that the game's own screens play: a save, a target chosen, a volume set, a battle's result.
    {"UI_Confirm", "ui_confirm", "sfx_menu_confirm.wav"}, {"UI_Slide", "ui_slide", "sfx_menu_slide.wav"},
    {"sfx_BattleResult", "battle_result", "sfx_result.wav"},
    -- The mount's hoof beats are played by their animation event, which names them by their alias.
    {"Sound_zedire_step", "sn_piyag_run_step", "sfx_zedire_step.wav"},
}
for _, entry in ipairs(effects) do
    VQ.SetSoundMap(entry[1], entry[2], entry[3])
end

-- A battle plays its characters' footfalls by the animation events' own names.
VQ.SetSoundMap("Sound_walk", "sn_walk", "sfx_step.wav")
VQ.SetSoundMap("Sound_run", "sn_run", "sfx_step.wav")

-- A blow that lands plays "sn_hit_" with the striker's weapon, the struck body's material and one of three takes;
-- a skill's blow names its own hit sound in place of the weapon. A blow that misses, and a thrown blade on its way,
-- play the weapon's swoosh, in three takes too.
local bodies = {{"flesh", "sfx_hit.wav"}, {"bone", "sfx_hit_bone.wav"}}
for _, weapon in ipairs({"sword", "staff", "claws"}) do
    for take = 1, 3 do
        for _, body in ipairs(bodies) do
            local alias = "sn_hit_" .. weapon .. "_" .. body[1] .. take
            VQ.SetSoundMap("Sound" .. string.sub(alias, 3), alias, body[2])
        end
        local swoosh = "Sound_" .. weapon .. "_swoosh" .. take
        VQ.SetSoundMap(swoosh, swoosh, "sfx_swoosh.wav")
    end
end
