-- The cave, on every arrival: dark and close, dripping, and its boxes.
VQ.AddLevelProperty("data/3d/level/cave1_boxes.zozi")
VQ.PlayStartBGM("Bgm_Cave")
VQ.PlayAmbient_Script("Amb_Drips")
VQ.SetFogColor(10, 10, 20)
VQ.SetFogDistance(500, 6000)
VQ.SetFogEnable(1)
VQ.SetBGAmbientColor(120, 120, 150)
-- The lever serves the keeper's quest alone: before it and after it, the hand button does not offer it. Once the
-- keeper is beaten, the gate stands open and the lever thrown whenever the party comes back.
VQ.SetSwitchQuest(Story.lever, 130)
if VQ.IsQuestDone(130) == 1 then
    VQ.PlayAni(Story.lever, "on", 0)
    VQ.DeleteObject(Story.bars)
    VQ.SetObstacleActive(Story.gate, 0)
end
