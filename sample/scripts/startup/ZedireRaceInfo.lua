-- The riding race: its pace, its models, the course's limits and rewards, and what each of its moments stages.

-- Ready, the countdown (until the HUD has counted down), the finish, the ceremony and the result (until the player
-- leaves), in milliseconds.
VQ.SetZedireRaceTimes(1500, -1, 2000, 1000, -1)
VQ.SetZedireRaceInitialSpeed(6)
VQ.SetZedireRaceLimitSpeed(20)
VQ.SetZedireRaceSpeedUpRate(2)
VQ.SetZedireRaceSpeedDownRate(0.05)
VQ.SetZedireLootRadius(250)
VQ.SetZedireMeshName("race_start", "race_goal", "race_flag")
VQ.SetZedireFlagEffectName("race_flag_fx")
-- The race camera looks down on the rider from behind and above. The rider's model is drawn 800 along the view and
-- 850 below the camera, which these offsets put back on the rider once the camera has caught up: 480 back and 210
-- above the rider make a sight line of 800 from a camera 850 up.
VQ.SetZedireCamera(-480, 0, 850, 0, 0, 210)
VQ.UI_Race_SpeedMultiply(5)
VQ.UI_Race_HandlingSense(40)

-- The plain's course: a minute and a half at the first difficulty for a potion and an ether, one minute at the
-- second for a long sword.
VQ.AddLimitTime("plain1", 1, 90000, 2, 21001, 21002)
VQ.AddLimitTime("plain1", 2, 60000, 1, 12002)

function VuvodudRideZedire()
    VQ.VuvodudRide("char")
end

function VuvodudGetoffZedire()
    VQ.VuvodudWalk("char")
end

function ZedireInit() end
function ZedireStartReady() end
function ZedireStartCount() end
function ZedireRaceStart() end
function ZedireFinishInit() end
function ZedireCeremonyInit() end
function ZedireResultInit() end
function ZedireUnInit() end
