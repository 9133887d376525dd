-- The battle camera's moments. The camera frames every combatant by itself; the others leave its choices as they are.
-- The framing keeps every combatant clear of the battle HUD: its command buttons fill the 170 pixels at the right
-- and its panel the 96 at the bottom. A combatant's feet and head are what the framing measures, so the right margin
-- also leaves room for half a body and an arm beside them.
-- The camera looks down on the field from the side, so that the foes behind the heroes' row are seen over and beside
-- them: the start placement looks along the line from the first foe through the middle of the heroes' row.
function CameraAngleInitialize()
    BL.SetCameraMargin(100, 260, 50, 120)
    BL.SetCameraAngle(25, 25)
end
function CameraAngleUpdate() end
function CastAttackCameraSettingPlayer() end
function CastAttackCameraSettingEnemy() end
function AfterAttackCameraSettingPlayer() end
function AfterAttackCameraSettingEnemy() end
function CastEndAttackCameraSettingPlayer() end
function CastEndAttackCameraSettingEnemy() end
function BeforeAttackCameraSettingPlayer() end
function BeforeAttackCameraSettingEnemy() end
function MoveAfterAttackCameraSettingPlayer() end
function MoveAfterAttackCameraSettingEnemy() end
-- Once a preset angle has been applied, the camera's own settings come back.
function RollBackCameraSetting() end
