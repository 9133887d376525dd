-- The town, on every arrival: what its people say, and the merchant's wares.
local villager = VQ.GetObject("villager")
local merchant = VQ.GetObject("merchant")
VQ.SetNormalTalkList(villager, 5014, 5015, 5014, 5016, 0, 0)
VQ.SetNormalTalkList(merchant, 5017, 5018, 0, 0)
VQ.SetVendorItemTable(merchant, 0, "Potion", "Wooden Sword", "Leather Cap")
VQ.SetNPCRoutes(villager, 300, 200, 0, 600, 200, 0, 600, 500, 0, 0, 0, 0)
VQ.PlayBGM_Script("bgm_town")
