-- The battle camera's moments. The camera frames every combatant by itself; these leave its choices as they are.
function CameraAngleInitialize() end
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
