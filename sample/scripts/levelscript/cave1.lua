-- The cave, on every arrival: dark and close, dripping, and its boxes.
VQ.AddLevelProperty("data/3d/level/cave1_boxes.zozi")
VQ.PlayStartBGM("Bgm_Cave")
VQ.PlayAmbient_Script("Amb_Drips")
VQ.SetFogColor(10, 10, 20)
VQ.SetFogDistance(500, 6000)
VQ.SetFogEnable(1)
VQ.SetBGAmbientColor(120, 120, 150)
