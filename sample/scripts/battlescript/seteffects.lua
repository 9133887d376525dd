-- The battle's effects and agir, in the resource dictionary; projectiles leave from the caster's right hand.
local function effect(name)
    VQ.SetResourcePath(name, "data/3d/effect/" .. name .. ".zozi", "")
end

for _, name in ipairs({"cast_flare", "beam_ray", "fly_bolt", "explode_bolt", "throw_rock", "explode_rock",
                       "boomerang_blade", "explode_blast", "explode_attack", "hit_crash", "critical_hit_crash01"}) do
    effect(name)
end
VQ.SetResourcePath("agir", "data/3d/char/agir.zozi", "data/3d/char/agir.zozi")

for _, name in ipairs({"cast_flare", "beam_ray", "fly_bolt", "throw_rock", "boomerang_blade"}) do
    BL.SetEffectPosName(name, "Bip01_R_Hand")
end
