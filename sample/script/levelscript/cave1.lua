-- The cave, on every arrival: dark and close.
VQ.PlayBGM_Script("bgm_cave")
VQ.SetFogColor(10, 10, 20)
VQ.SetFogDistance(500, 6000)
VQ.SetFogEnable(1)
VQ.SetBGAmbientColor(120, 120, 150)
