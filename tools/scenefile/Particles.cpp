/*
 * Turns descriptions of particle systems and forces into the records of a scene file.
 * writeParticles() returns a function that the scene's writer runs later, with the image and the
 * root record; it fills one array for each of the three kinds. Most emitter values go in by byte
 * offset through put(), while names, shapes, orientations and force parameters become data of
 * their own that the records point to. The two generations of emitters have different layouts, so
 * an offset from one means nothing in the other.
 */
#include "tools/scenefile/Particles.h"

#include <bit>
#include <cstring>

namespace scenefile {

namespace {

using collada::SBuiltInParticleShape;
using collada::SEmitter;
using collada::SForce;
using collada::SKNPSEmitter;
using collada::SNodeParticleShape;

/// Puts a value at its offset in a record, as the file lays the record out.
template <class T>
void put(void* record, std::size_t offset, const T& value) {
    // The number of bytes written follows from the type of the argument, so changing a member's
    // type changes what is overwritten. Enums are cast to a 32-bit integer and flags go through
    // byte() to fix that width. The caller keeps the offset plus the size within the record.
    std::memcpy(static_cast<std::byte*>(record) + offset, &value, sizeof value);
}
void putVector(void* record, std::size_t offset, const vector3df& v) {
    put(record, offset, v.x);
    put(record, offset + 4, v.y);
    put(record, offset + 8, v.z);
}
std::uint8_t byte(bool flag) {
    return flag ? 1 : 0;
}

// For a cylinder of height 5, the words at 16 and 20 both get 5; for a box 2 wide and 5 high they
// get 2 and 5.
void writeEmitter(ImageWriter& image, SEmitter& record, const Emitter& e) {
    image.setString(record.id, e.id);
    put(&record, 8, static_cast<std::int32_t>(e.emission));
    put(&record, 12, e.radiusLength);
    // The box reads its width and height here, the cylinder its height from the first of the two.
    put(&record, 16, e.emission == EmissionShape::Cylinder ? e.height : e.width);
    put(&record, 20, e.height);
    put(&record, 24, e.maxParticles);
    put(&record, 32, e.birthRate);
    put(&record, 40, e.life);
    put(&record, 44, e.lifeVariation);
    put(&record, 48, e.targetSize);
    put(&record, 52, e.sizeVariation);
    put(&record, 56, e.sizeGrowthTime);
    put(&record, 60, e.sizeFadeTime);
    put(&record, 64, e.speed);
    put(&record, 68, e.speedVariation);
    put(&record, 72, static_cast<std::int32_t>(e.direction));
    // A direction's y and z would lie in the shape's kind and record, which is why it has an x alone.
    put(&record, 76, e.directionX);
    put(&record, 88, e.directionVariation);
    put(&record, 92, e.animOffset);
    put(&record, 96, e.animOffsetVariation);
    put(&record, 100, e.animKeyMappingType);
    put(&record, 104, e.animLength);
    put(&record, 108, e.animLengthVariation);
    put(&record, 112, e.animScaleMultiplier);
    put(&record, 116, e.animScaleMultiplierVariation);
    put(&record, 120, e.spinTime);
    put(&record, 124, e.spinVariation);
    put(&record, 128, e.spinPhase);
    put(&record, 132, e.spinPhaseVariation);
    put(&record, 136, e.spinAxisType);
    // The record ends after the axis's x.
    put(&record, 140, e.spinAxisX);
    // The kind tells a reader which type the shape word points to, so each branch sets both
    // together. A node shape stores a reference such as "#spark" rather than the geometry.
    if (const auto* builtIn = std::get_if<BuiltInParticleShape>(&e.shape)) {
        record.shapeKind = SEmitter::ShapeKind::BuiltIn;
        image.createAs<SBuiltInParticleShape>(record.shape) = {
            builtIn->shape, builtIn->orientationFlags, builtIn->orientationMode, builtIn->axisA, builtIn->axisB};
    } else {
        record.shapeKind = SEmitter::ShapeKind::Node;
        image.setUrl(image.createAs<SNodeParticleShape>(record.shape).nodeUrl,
                     std::get<NodeParticleShape>(e.shape).node);
    }
}

// Some neighbours are single bytes: the angle type lies at 104 and the alignment flag at 105, so a
// wider value at 104 would run over the flag. Vectors take 12 bytes from their offset, as the
// direction does from 80 up to its variation at 92.
void writeKNPSEmitter(ImageWriter& image, SKNPSEmitter& record, const KNPSEmitter& e) {
    image.setString(record.id, e.id);
    put(&record, 8, static_cast<std::int32_t>(e.emission));
    put(&record, 12, e.radiusLength);
    put(&record, 16, e.birthRate);
    put(&record, 20, e.birthRateVariation);
    put(&record, 24, e.maxParticles);
    put(&record, 28, e.maxParticlesVariation);
    put(&record, 32, e.life);
    put(&record, 36, e.lifeVariation);
    put(&record, 48, e.targetSize);
    put(&record, 52, e.sizeVariation);
    put(&record, 56, e.sizeScale);
    put(&record, 60, byte(e.sizeScaleOverLife));
    put(&record, 64, e.speed);
    put(&record, 68, e.speedVariation);
    put(&record, 72, e.speedScale);
    put(&record, 76, byte(e.speedScaleOverLife));
    putVector(&record, 80, e.direction);
    putVector(&record, 92, e.directionVariation);
    put(&record, 104, e.startAngleType);
    put(&record, 105, byte(e.spinKeepAlignedToMotion));
    put(&record, 108, e.spinPhase);
    put(&record, 112, e.spinPhaseVariation);
    put(&record, 116, e.spinTime);
    put(&record, 120, e.spinVariation);
    put(&record, 124, e.spinScale);
    put(&record, 128, byte(e.spinScaleOverLife));
    put(&record, 132, e.spinAxisType);
    putVector(&record, 136, e.spinAxis);
    putVector(&record, 148, e.spinAxisVariation);
    putVector(&record, 164, e.spinPivot);
    put(&record, 180, e.motionRandom);
    put(&record, 184, e.motionRandomVariation);
    put(&record, 188, e.motionRandomScale);
    put(&record, 192, byte(e.motionRandomScaleOverLife));
    put(&record, 196, e.textureCells);
    put(&record, 198, byte(e.textureRandomPick));
    record.renderKind = e.render;
    // Created for every render kind, so the pointer is set even where the system does not draw
    // billboards.
    image.create(record.orientation) = e.orientation;
}

// The kind decides how many floats follow and what each one means: three for gravity, six for
// wind, seven for a deflector. The order in each list is the stored layout, so a new value cannot
// go in the middle without shifting the rest.
void writeForce(ImageWriter& image, SForce& record, const Force& f) {
    image.setString(record.id, f.id);
    record.kind = f.kind;
    // A word among the floats: non-zero is spherical.
    const auto spherical = std::bit_cast<float>(std::uint32_t{f.spherical ? 1u : 0u});
    switch (f.kind) {
    case Force::Gravity: image.setData(record.parameters, std::vector<float>{f.strength, f.decay, spherical}); break;
    case Force::Wind:
        image.setData(record.parameters,
                      std::vector<float>{f.strength, f.decay, spherical, f.turbulence, f.frequency, f.scale});
        break;
    case Force::Deflector:
        image.setData(record.parameters, std::vector<float>{f.bounce, f.variation, f.chaos, f.friction,
                                                            f.inheritVelocity, f.width, f.length});
        break;
    }
}

}  // namespace

// The particles are moved into the returned function, which therefore does not depend on the
// caller's object staying alive. It captures them as constants and can run for more than one
// write.
Scene::Extension writeParticles(Particles particles) {
    return [particles = std::move(particles)](ImageWriter& image, collada::SCollada& root) {
        image.writeEach(root.emitters, particles.emitters,
                        [&](SEmitter& record, const Emitter& e) { writeEmitter(image, record, e); });
        image.writeEach(root.knpsEmitters, particles.knpsEmitters,
                        [&](SKNPSEmitter& record, const KNPSEmitter& e) { writeKNPSEmitter(image, record, e); });
        image.writeEach(root.forces, particles.forces,
                        [&](SForce& record, const Force& f) { writeForce(image, record, f); });
    };
}

}  // namespace scenefile
