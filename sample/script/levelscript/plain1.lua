-- The plain, on every arrival: wind in the grass, and monsters that roam in their ground.
VQ.PlayBGM_Script("bgm_field")
VQ.SetFogDistance(3000, 20000)
VQ.SetFogEnable(1)
