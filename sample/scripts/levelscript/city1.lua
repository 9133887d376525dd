-- The town, on every arrival: what its people say, the smith's wares and shards, and the boxes.
local smith = VQ.GetObject(Story.smith)
local florin = VQ.GetObject("florin")
local guard = VQ.GetObject("guard")
local elder = VQ.GetObject(Story.elder)
-- What the villager says follows the story: the elder's call until his errand is given, the road after it, and the
-- quiet cave once its keeper is beaten. The elder's own script moves him on when the errand is given in town.
if VQ.IsQuestDone(130) == 1 then
    VQ.SetNormalTalkList(florin, 5014, 5019, 0, 0)
elseif VQ.IsQuestDone(110) == 1 then
    VQ.SetNormalTalkList(florin, 5014, 5015, 0, 0)
else
    VQ.SetNormalTalkList(florin, 5014, 5015, 5014, 5016, 0, 0)
end
VQ.SetNormalTalkList(guard, 5052, 5053, 0, 0)
-- Once his errand is given, the elder points the way; while a quest asks for him, the quest's own talk comes first.
VQ.SetNormalTalkList(elder, 5000, 5013, 0, 0)
-- Every kind of thing a hero drinks or throws is sold here, the salts that wake a fallen hero among them: whatever
-- way the party came, a battle won pays for them.
VQ.SetVendorItemTable(smith, 0, "Potion", "Ether", "Harbour Blade", "Reed Cap", "Tonic", "Smoke Jar", "Salt Water",
    "Tide Salve", "Blink Scroll", "Waking Salts")
-- Beside his wares, the shards that the smith sets into weapons.
VQ.SetVendorSPItem(smith, 0, "Spring Shard", "Spark Shard")
VQ.SetNPCRoutes(florin, 600, 600, 0, 1200, 600, 0, 1200, 1100, 0, 0, 0, 0)
VQ.AddLevelProperty("data/3d/level/city1_boxes.zozi")
VQ.PlayStartBGM("Bgm_Town")
