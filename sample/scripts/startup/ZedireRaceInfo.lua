-- The riding race: its pace, its models, the course's limits and rewards, and what each of its moments stages.

-- Ready, the countdown (until the HUD has counted down), the finish, the ceremony and the result (until the player
-- leaves), in milliseconds.
VQ.SetZedireRaceTimes(1500, -1, 2000, 1000, -1)
-- The mount cruises a little faster than the party walks (3.4) and runs at more than twice that speed while the
-- boost button is kept busy; the boost wears off in a few seconds.
VQ.SetZedireRaceInitialSpeed(4)
VQ.SetZedireRaceLimitSpeed(9)
VQ.SetZedireRaceSpeedUpRate(1)
VQ.SetZedireRaceSpeedDownRate(0.02)
VQ.SetZedireLootRadius(250)
VQ.SetZedireMeshName("race_start", "race_goal", "race_flag")
VQ.SetZedireFlagEffectName("race_flag_fx")
-- The race camera looks down on the rider from behind and above. The rider's model is drawn 800 along the view and
-- 850 below the camera, which these offsets put back on the rider once the camera has caught up: 480 back and 210
-- above the rider make a sight line of 800 from a camera 850 up.
VQ.SetZedireCamera(-480, 0, 850, 0, 0, 210)
VQ.UI_Race_SpeedMultiply(11)  -- the top speed fills the bar
VQ.UI_Race_HandlingSense(40)

-- The plain's course: fifteen seconds at the first difficulty, which a steady ride makes, for a potion and an ether;
-- eight at the second, which needs the boost most of the way, for a blade.
VQ.AddLimitTime("plain1", 1, 15000, 2, 21001, 21002)
VQ.AddLimitTime("plain1", 2, 8000, 1, 12002)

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
