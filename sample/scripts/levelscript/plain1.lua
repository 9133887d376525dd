-- The plain, on every arrival: wind in the grass, a light haze, and its boxes.
VQ.AddLevelProperty("data/3d/level/plain1_boxes.zozi")
VQ.AddNPC("brigand", "ogre", -1500, -4300, 0)  -- picks a fight that cannot be won
VQ.PlayStartBGM("Bgm_Plain")
VQ.PlayAmbient_Script("Amb_Wind")
VQ.SetFogDistance(3000, 20000)
VQ.SetFogEnable(1)
