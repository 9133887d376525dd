/*
 * Builds small animations in memory and checks what their tracks return against hand-worked values
 * or independent double-precision arithmetic. A test fills an AnimationSpec and passes it with the
 * fixture's arena to build; the result gives an accessor, which samples by time, and the track
 * chosen for the channel. Absolute samples take one time, relative ones take a reference time and
 * then a target time. Tests of blending and adding mostly skip the accessor and hand flat arrays
 * of values and weights straight to a track's shared instance. Because there is one instance per
 * track type, the selector tests can compare addresses.
 */
#include "AnimationFixture.h"
#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/animation/MaterialTracks.h"
#include "kelvor/collada/animation/NamedTracks.h"
#include "kelvor/collada/animation/NodeTracks.h"
#include "kelvor/scene/CEmptySceneNode.h"

#include <array>
#include <cmath>
#include <cstring>
#include <random>

namespace {

using namespace collada::animation_track;
using core::quaternion;
using core::vector3df;
using Type = SChannel::Type;

using Double4 = std::array<double, 4>;

/// Spherical interpolation the long way, in double precision, along the shorter arc.
Double4 referenceSlerp(Double4 a, Double4 b, double t) {
    double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // Negating b when the dot product is negative keeps the angle at 90 degrees or less. With a =
    // (0, 0, 0, 1) and b = (0, 0, 0, -1) the dot is -1, b turns into a, and the result is a for
    // any t.
    if (dot < 0) {
        for (double& c : b) c = -c;
        dot = -dot;
    }
    // Rounding can push the dot product of two unit quaternions just above 1, where acos would
    // return NaN.
    const double angle = std::acos(std::min(dot, 1.0));
    Double4 out;
    // Nearly equal inputs make sin(angle) vanish, so the weights below would become 0/0. A plain
    // lerp is accurate enough at that size.
    if (angle < 1e-9) {
        for (int i = 0; i < 4; ++i) out[i] = a[i] + t * (b[i] - a[i]);
        return out;
    }
    const double wa = std::sin((1 - t) * angle) / std::sin(angle);
    const double wb = std::sin(t * angle) / std::sin(angle);
    for (int i = 0; i < 4; ++i) out[i] = wa * a[i] + wb * b[i];
    return out;
}

// Inverse of the decoding stored * scale + offset, rounded to the nearest step. Nothing checks the
// range before the cast, so the caller must choose a scale and offset that keep each result within
// T.
template <class T>
std::vector<T> quantise(const std::vector<float>& values, float scale, float offset) {
    std::vector<T> stored;
    for (float v : values) stored.push_back(static_cast<T>(std::lround((v - offset) / scale)));
    return stored;
}

// GoogleTest constructs a new fixture for each test, so every test starts with its own arena and
// with the generator at the same seed. Keys drawn through uniform therefore don't depend on which
// tests ran earlier.
class Tracks : public testing::Test {
protected:
    RecordArena arena;
    std::mt19937 random{11};
    float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
};

TEST_F(Tracks, PositionClipsOfEveryStorageMatchADoublePrecisionLerp) {
    const std::vector<std::int32_t> times = {0, 250, 500, 1000};
    std::vector<float> keys;
    for (int i = 0; i < 12; ++i) keys.push_back(uniform(-50, 50));
    // The keys span 100 units, divided here into 65535 or 255 steps. That puts -50 to 50 at about
    // -32767.5 to 32767.5, or -127.5 to 127.5, which is why the offsets can stay 0.
    const float scale16 = 100.0f / 65535, scale8 = 100.0f / 255;
    struct Storage {
        AnimationSpec spec;
        double tolerance;
    };
    const Storage storages[] = {
        {{.times = times, .components = 3, .floats = keys}, 1e-4},
        {{.times = times,
          .components = 3,
          .shorts = quantise<std::int16_t>(keys, scale16, 0),
          .scales = {scale16, scale16, scale16},
          .offsets = {0, 0, 0},
          .quantisation = 1},
         2 * scale16},
        {{.times = times,
          .components = 3,
          .chars = quantise<std::int8_t>(keys, scale8, 0),
          .scales = {scale8, scale8, scale8},
          .offsets = {0, 0, 0},
          .quantisation = 0},
         2 * scale8},
    };
    // Rounding moves a stored key by at most half a step and a lerp between two such keys adds
    // nothing to that. Two steps, about 0.003 for 16 bits and 0.78 for 8 bits, thus leave room for
    // float arithmetic.
    for (const auto& [spec, tolerance] : storages) {
        auto built = build(arena, spec);
        ASSERT_NE(built.track(), nullptr);
        scene::CEmptySceneNode node;
        // One hint is carried through all the samples of a clip and starts again at 0 for the next
        // storage.
        int hint = 0;
        // The range runs past both ends of the clip. A step of 37 from -100 misses every key time,
        // so the samples inside the clip fall between keys, while those outside must hold the
        // first or last key.
        for (int time = -100; time <= 1100; time += 37) {
            built.accessor().applyValue(time, &node, hint, true);
            const int clamped = std::clamp(time, 0, 1000);
            // Finds the last key at or before the clamped time. Time 270 gives k = 1 (key time
            // 250) and next = 2 (key time 500), so t = 20 / 250 = 0.08.
            std::size_t k = 0;
            while (k + 1 < times.size() && times[k + 1] <= clamped) ++k;
            // At time 1000 k is already the last key. Next then equals k and t is forced to 0,
            // which avoids both a read past the keys and a division by zero.
            const std::size_t next = std::min(k + 1, times.size() - 1);
            const double t = next == k ? 0.0 : double(clamped - times[k]) / (times[next] - times[k]);
            for (int c = 0; c < 3; ++c) {
                const double expected = (1 - t) * keys[k * 3 + c] + t * keys[next * 3 + c];
                EXPECT_NEAR(node.getPosition()[c], expected, tolerance) << "time " << time;
            }
        }
    }
}

TEST_F(Tracks, RotationClipsOfEveryStorageMatchADoublePrecisionSlerp) {
    const std::vector<std::int32_t> times = {0, 300, 600};
    std::vector<float> keys;
    for (int i = 0; i < 3; ++i) {
        quaternion q;
        // The axis is normalised because fromAngleAxis yields a unit quaternion only for a unit
        // axis.
        q.fromAngleAxis(uniform(-3, 3), vector3df(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)).normalize());
        // Rotation keys are laid out as x, y, z, w, the order in which the expected values are
        // read back below.
        keys.insert(keys.end(), {q.x, q.y, q.z, q.w});
    }
    // Components of a unit quaternion lie between -1 and 1, so the span to quantise is 2.
    const float scale16 = 2.0f / 65535, scale8 = 2.0f / 255;
    const std::vector<float> ones16(4, scale16), ones8(4, scale8), zeros(4, 0);
    const AnimationSpec specs[] = {
        {.type = Type::Rotation, .times = times, .components = 4, .floats = keys},
        {.type = Type::Rotation,
         .times = times,
         .components = 4,
         .shorts = quantise<std::int16_t>(keys, scale16, 0),
         .scales = ones16,
         .offsets = zeros,
         .quantisation = 1},
        {.type = Type::Rotation,
         .times = times,
         .components = 4,
         .chars = quantise<std::int8_t>(keys, scale8, 0),
         .scales = ones8,
         .offsets = zeros,
         .quantisation = 0},
    };
    // Single-precision slerp loses about 1e-4 near small angles, whatever the storage.
    const double tolerances[] = {1e-3, 1e-3, 2e-2};
    // The index s pairs each storage with its tolerance. For 8 bits a step is 2 / 255, about
    // 0.0078, so 2e-2 allows roughly two and a half steps.
    for (int s = 0; s < 3; ++s) {
        auto built = build(arena, specs[s]);
        scene::CEmptySceneNode node;
        int hint = 0;
        for (int time = 0; time <= 600; time += 25) {
            built.accessor().applyValue(time, &node, hint, true);
            // Time 600 would give index 2, which has no key after it. Capping at 1 keeps the pair
            // of keys 1 and 2, with t = (600 - 300) / 300 = 1.
            const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(time / 300), 1);
            const double t = (time - times[k]) / 300.0;
            const Double4 a = {keys[k * 4], keys[k * 4 + 1], keys[k * 4 + 2], keys[k * 4 + 3]};
            const Double4 b = {keys[k * 4 + 4], keys[k * 4 + 5], keys[k * 4 + 6], keys[k * 4 + 7]};
            const Double4 expected = referenceSlerp(a, b, t);
            const quaternion& q = node.getRotation();
            // q and -q are one rotation.
            const double sign =
                q.x * expected[0] + q.y * expected[1] + q.z * expected[2] + q.w * expected[3] < 0 ? -1 : 1;
            EXPECT_NEAR(q.x, sign * expected[0], tolerances[s]) << s << " at " << time;
            EXPECT_NEAR(q.y, sign * expected[1], tolerances[s]) << s << " at " << time;
            EXPECT_NEAR(q.z, sign * expected[2], tolerances[s]) << s << " at " << time;
            EXPECT_NEAR(q.w, sign * expected[3], tolerances[s]) << s << " at " << time;
        }
    }
}

TEST_F(Tracks, ComponentTracksTakeTheOtherComponentsFromTheDefaultValue) {
    auto x = build(arena, {.type = Type::PositionX, .times = {0}, .floats = {5}, .defaultValue = {1, 2, 3}});
    scene::CEmptySceneNode node;
    // These values must vanish completely: Y and Z are expected from the default value, 2 and 3,
    // and not from the node's current 8 and 9.
    node.setPosition({7, 8, 9});
    int hint = 0;
    x.accessor().applyValue(0, &node, hint, true);
    EXPECT_EQ(node.getPosition(), vector3df(5, 2, 3));

    auto scaleZ = build(arena, {.type = Type::ScaleZ, .times = {0, 100}, .floats = {1, 3}, .defaultValue = {4, 5, 6}});
    // Halfway between the keys 1 and 3 the Z scale is 2, while X and Y are the defaults 4 and 5.
    scaleZ.accessor().applyValue(50, &node, hint, true);
    EXPECT_EQ(node.getScale(), vector3df(4, 5, 2));

    auto angle =
        build(arena, {.type = Type::RotationLast, .times = {0}, .floats = {core::PI}, .defaultValue = {0, 1, 0, 0}});
    // The first three defaults are the axis (0, 1, 0) and the key replaces the fourth, the angle
    // in radians. A half turn about Y gives y = sin(PI / 2) = 1 and w = cos(PI / 2), nearly 0.
    angle.accessor().applyValue(0, &node, hint, true);
    EXPECT_NEAR(node.getRotation().y, 1, 1e-6);
    EXPECT_NEAR(node.getRotation().w, std::cos(core::PI / 2), 1e-6);
}

TEST_F(Tracks, DecodeQuantisedKeysWithScaleAndOffset) {
    auto built = build(arena, {.type = Type::PositionY,
                               .times = {0},
                               .shorts = {-32768},
                               .defaultValue = {0, 0, 0},
                               .scales = {0.5f},
                               .offsets = {1},
                               .quantisation = 1});
    // The lowest 16-bit value decodes as -32768 * 0.5 + 1 = -16383. The single scale and offset
    // belong to the animated Y; X and Z are the defaults.
    vector3df value;
    int hint = 0;
    built.accessor().getValue(0, &value, hint, true);
    EXPECT_EQ(value, vector3df(0, -16383, 0));
}

TEST_F(Tracks, RelativeValuesLeadFromTheReferenceKey) {
    auto position = build(arena, {.times = {0, 100}, .components = 3, .floats = {1, 1, 1, 3, 5, 7}});
    vector3df value;
    int hint = 0;
    // The first time is the reference and its value is subtracted: (3, 5, 7) - (1, 1, 1) = (2, 4,
    // 6). At time 50 the clip is at (2, 3, 4), which leaves (1, 2, 3).
    position.accessor().getValue(0, 100, &value, hint, true);
    EXPECT_EQ(value, vector3df(2, 4, 6));
    position.accessor().getValue(0, 50, &value, hint, true);
    EXPECT_EQ(value, vector3df(1, 2, 3));

    quaternion a, b;
    a.fromAngleAxis(0.5f, {0, 0, 1});
    b.fromAngleAxis(1.25f, {0, 0, 1});
    auto rotation = build(arena, {.type = Type::Rotation,
                                  .times = {0, 100},
                                  .components = 4,
                                  .floats = {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w}});
    // For rotations the difference is itself a rotation, not a component-wise subtraction. Turning
    // from 0.5 to 1.25 radians leaves 0.75, and a quaternion holds the sine and cosine of half of
    // that.
    quaternion relative;
    rotation.accessor().getValue(0, 100, &relative, hint, true);
    // From a to b about the same axis: the difference of the angles.
    EXPECT_NEAR(relative.z, std::sin(0.75f / 2), 1e-6);
    EXPECT_NEAR(relative.w, std::cos(0.75f / 2), 1e-6);
}

TEST_F(Tracks, LightColoursInterpolateAndWrapAsBytes) {
    auto built = build(arena, {.type = Type::LightColor,
                               .times = {0, 100, 200},
                               .components = 3,
                               .outputType = 1,
                               .bytes = {0, 10, 255, 255, 20, 0, 255, 128, 0},
                               .quantisation = 1});
    ASSERT_EQ(built.track(), &CLightColorEx::getInstance());
    const auto light = video::CLight::allocate();
    int hint = 0;
    // Each byte is divided by 255 on its way to the light, and alpha comes out as 1 although the
    // keys carry three components.
    built.accessor().applyValue(200, light.get(), hint, true);
    EXPECT_EQ(light->getDiffuseColor(), video::SColorf(1.0f, 128 / 255.0f, 0.0f, 1.0f));

    std::array<std::uint8_t, 3> value{};
    // Interpolated bytes are truncated: halfway between 0 and 255 is 127.5, stored as 127. Green
    // goes from 10 to 20 and gives exactly 15.
    built.accessor().getValue(50, &value, hint, true);
    EXPECT_EQ(value, (std::array<std::uint8_t, 3>{127, 15, 127}));
    // Here the reference is the later key, so the differences are negative and wrap modulo 256: 0
    // - 255 becomes 1 and 10 - 20 becomes 246, while 255 - 0 stays 255.
    built.accessor().getValue(100, 0, &value, hint, true);
    EXPECT_EQ(value, (std::array<std::uint8_t, 3>{1, 246, 255}));

    light->setDiffuseColor({0.5f, 0.5f, 0.5f, 1});
    // Reading back from the light truncates as well, since 0.5 * 255 = 127.5 gives 127.
    built.track()->retrieveValue(light.get(), value.data());
    EXPECT_EQ(value, (std::array<std::uint8_t, 3>{127, 127, 127}));
}

TEST_F(Tracks, QuaternionBlendsFollowTheirWeights) {
    const auto& track = CSceneNodeQuaternionEx<float>::getInstance();
    quaternion q1, q2, out;
    q1.fromAngleAxis(0.3f, {1, 0, 0});
    q2.fromAngleAxis(1.1f, {0, 1, 0});
    const quaternion values[] = {q1, q2};
    struct Case {
        std::array<float, 2> weights;
        quaternion expected;
    };
    quaternion half;
    half.slerp(q1, q2, 0.5f);
    // With no weight at all the result is the identity. A leading weight of 1 yields q1 whatever
    // follows it, and a lone non-zero weight yields its value whole: 0.4 on q2 gives q2, not a
    // partial turn. Equal halves match a slerp at 0.5.
    const Case cases[] = {{{0, 0}, quaternion()}, {{1, 0.7f}, q1}, {{0, 0.4f}, q2}, {{0.5f, 0.5f}, half}};
    for (const auto& [weights, expected] : cases) {
        track.getBlendedValue(values, weights.data(), 2, &out);
        EXPECT_EQ(out, expected) << weights[0] << ", " << weights[1];
    }
    // A count of 0 comes with null weights, so the track must not read them before it looks at the
    // count.
    track.getBlendedValue(values, nullptr, 0, &out);
    EXPECT_EQ(out, quaternion());

    const float one = 1, minusOne = -1;
    // Adding, unlike blending, lets the weight scale the rotation, and a weight of -1 gives the
    // inverse. For unit quaternions a dot product of 1 means that both are equal.
    track.getAddedValue(values, &one, 1, &out);
    EXPECT_NEAR(out.dotProduct(q1), 1, 1e-6);
    track.getAddedValue(values, &minusOne, 1, &out);
    EXPECT_NEAR(out.dotProduct(q1.getConjugate()), 1, 1e-6);
}

TEST_F(Tracks, VectorBlendsAreUnnormalisedSumsAndTheirIdentityIsZero) {
    const auto& track = CSceneNodeScaleEx<float>::getInstance();
    const vector3df a(1, 2, 3), b(10, 20, 30);
    const vector3df values[] = {a, b};
    const float weights[] = {0.3f, 0.3f};
    vector3df out;
    // The identity is zero even for a scale track, where one might expect (1, 1, 1).
    track.getIdentityValue(&out);
    EXPECT_EQ(out, vector3df(0, 0, 0));
    // A single value is returned whole despite its weight of 0.3. Two values are weighted and
    // summed without dividing by the total of 0.6, which gives about (3.3, 6.6, 9.9).
    track.getBlendedValue(values, weights, 1, &out);
    EXPECT_EQ(out, a);
    track.getBlendedValue(values, weights, 2, &out);
    EXPECT_EQ(out, a * 0.3f + b * 0.3f);
}

TEST_F(Tracks, TheSelectorChoosesByChannelTypeAndStorage) {
    // The spec is taken by value, so the brace-enclosed specs below can be passed directly and no
    // call affects the next one.
    const auto select = [this](AnimationSpec spec) { return build(arena, spec).track(); };
    const std::vector<std::int32_t> t = {0};
    EXPECT_EQ(select({.type = Type::Position, .times = t, .components = 3, .floats = {0, 0, 0}}),
              &CSceneNodePositionEx<float>::getInstance());
    EXPECT_EQ(select({.type = Type::Position, .times = t, .components = 3, .shorts = {0, 0, 0}, .quantisation = 1}),
              &CSceneNodePositionEx<std::int16_t>::getInstance());
    EXPECT_EQ(select({.type = Type::Position, .times = t, .components = 3, .chars = {0, 0, 0}, .quantisation = 0}),
              &CSceneNodePositionEx<std::int8_t>::getInstance());
    // A quantisation outside the known storages yields no track, even though float keys are
    // present.
    EXPECT_EQ(select({.type = Type::Position, .times = t, .floats = {0}, .quantisation = 7}), nullptr);
    // All four of these channel types share one track that animates only the angle of a rotation.
    for (int type = 6; type <= 9; ++type) {
        EXPECT_EQ(select({.type = Type(type), .times = t, .floats = {0}}),
                  &CSceneNodeQuaternionAngleEx<float>::getInstance());
    }
    // Types without a track must give null, which callers have to expect from the selector.
    for (int type : {0, 15, 17, 26, 27, 71, 85, 92, 200})
        EXPECT_EQ(select({.type = Type(type), .times = t}), nullptr) << type;
    EXPECT_EQ(select({.type = Type::MorphWeight, .times = t}), &CWeightEx::getInstance());
    EXPECT_EQ(select({.type = Type::Visibility, .times = t}), &CVisibilityEx::getInstance());
    EXPECT_EQ(select({.type = Type(28), .times = t}), &CFloatEx::getInstance());
    EXPECT_EQ(select({.type = Type(58), .times = t}), &CVector3dEx::getInstance());
    EXPECT_EQ(select({.type = Type(89), .times = t}), &CTextureTransformEx::getInstance());

    // One row per selection. Without defaults, components gives the width of the value. With one
    // component and several defaults, defaultCount gives the width and a mask with one bit set
    // names the animated component: 4 is bit 2, so index 2. Masks 15 and 7 over four defaults
    // select the whole-value track, whereas a bit beyond the defaults, such as mask 4 over two,
    // selects nothing.
    struct Material {
        std::uint32_t outputType, components, defaultCount, mask;
        const CAnimationTrackEx* expected;
    };
    const Material materials[] = {
        {1, 3, 0, 0, &CMaterialParameterEx<std::uint8_t, 3>::getInstance()},
        {1, 4, 0, 0, &CMaterialParameterEx<std::uint8_t, 4>::getInstance()},
        {1, 1, 1, 1, nullptr},
        {1, 1, 4, 4, &CMaterialParameterEx<std::uint8_t, 4, 2>::getInstance()},
        {1, 1, 4, 15, &CMaterialParameterEx<std::uint8_t, 4>::getInstance()},
        {1, 1, 4, 3, nullptr},
        {6, 2, 0, 0, &CMaterialParameterEx<float, 2>::getInstance()},
        {6, 1, 1, 1, &CMaterialParameterEx<float, 1>::getInstance()},
        {6, 1, 1, 2, nullptr},
        {6, 1, 3, 2, &CMaterialParameterEx<float, 3, 1>::getInstance()},
        {6, 1, 2, 4, nullptr},
        {6, 1, 4, 8, &CMaterialParameterEx<float, 4, 3>::getInstance()},
        {6, 1, 4, 7, &CMaterialParameterEx<float, 4>::getInstance()},
        {6, 1, 5, 1, nullptr},
        {6, 5, 0, 0, nullptr},
        {2, 4, 0, 0, nullptr},
    };
    for (const auto& [outputType, components, defaultCount, mask, expected] : materials) {
        AnimationSpec spec{
            .type = Type::MaterialParameter, .times = t, .components = components, .outputType = outputType};
        // Rows with a defaultCount of 0 keep the spec's own default settings. Five stored values
        // are enough for the largest count in the table.
        if (defaultCount) {
            spec.defaultValue = std::vector<float>(5, 0);
            spec.defaultCount = defaultCount;
            spec.defaultMask = mask;
        }
        EXPECT_EQ(select(spec), expected) << outputType << " " << components << " " << defaultCount << " " << mask;
    }
    EXPECT_EQ(CColladaDatabase::getAnimationTrackEx(nullptr), nullptr);
}

TEST_F(Tracks, MaterialParameterTracksInterpolateWholeValuesAndComponents) {
    auto whole =
        build(arena,
              {.type = Type::MaterialParameter,
               .times = {0, 100, 200, 300, 400, 500},
               .components = 4,
               .floats = std::vector<float>{0, 0, 0, 0, 1, 1, 1, 1, 2, 4, 6, 8, 4, 8, 12, 16, 9, 9, 9, 9, 9, 9, 9, 9}});
    // Key 2 is (2, 4, 6, 8) and key 3 is (4, 8, 12, 16), so a factor of 0.5 gives (3, 6, 9, 12).
    // Using key 5 would have given (5.5, 6.5, 7.5, 8.5).
    std::array<float, 4> value{};
    // Keys 2 and 5 are never given together; the key after key 2 is what counts.
    whole.track()->getKeyBasedValue(whole.accessor(), 2, 5, 0.5f, value.data());
    EXPECT_EQ(value, (std::array<float, 4>{3, 6, 9, 12}));

    auto component = build(arena, {.type = Type::MaterialParameter,
                                   .times = {0},
                                   .floats = {9},
                                   .defaultValue = {1, 2, 3, 4},
                                   .defaultMask = 4,
                                   .defaultCount = 4});
    int hint = 0;
    // Mask 4 is bit 2, so the key 9 replaces the third default and the other three pass through.
    component.accessor().getValue(0, value.data(), hint, true);
    EXPECT_EQ(value, (std::array<float, 4>{1, 2, 9, 4}));

    const auto& colours = CMaterialParameterEx<std::uint8_t, 4>::getInstance();
    const std::array<std::uint8_t, 8> two = {200, 0, 0, 255, 0, 200, 0, 255};
    const float halves[] = {0.5f, 0.5f};
    std::array<std::uint8_t, 4> colour{};
    // Red and green become 200 * 0.5 = 100. Alpha is 127.5 + 127.5 and must reach 255, which would
    // fail if each product were cut to a byte before the sum.
    colours.getBlendedValue(two.data(), halves, 2, colour.data());
    EXPECT_EQ(colour, (std::array<std::uint8_t, 4>{100, 100, 0, 255}));
    const float fifth = 0.2f;
    // A single colour is returned whole, whatever its weight.
    colours.getBlendedValue(two.data(), &fifth, 1, colour.data());
    EXPECT_EQ(colour, (std::array<std::uint8_t, 4>{200, 0, 0, 255}));
}

TEST_F(Tracks, NamedTracksCombineAsTheirValuesDo) {
    float f = 0;
    const float value = 4, half = 0.5f;
    // A float track applies the weight even to a single value: 4 * 0.5 = 2. The vector track below
    // differs.
    CFloatEx::getInstance().getBlendedValue(&value, &half, 1, &f);
    EXPECT_EQ(f, 2.0f);

    const std::array<float, 6> vectors = {0, 0, 0, 10, 0, 0};
    const float weights[] = {1, 3};
    std::array<float, 3> v{};
    // Vectors are divided by the total weight: (0 * 1 + 10 * 3) / 4 = 7.5. A single vector is
    // therefore returned whole even at weight 0.5.
    CVector3dEx::getInstance().getBlendedValue(vectors.data(), weights, 2, v.data());
    EXPECT_EQ(v, (std::array<float, 3>{7.5f, 0, 0}));
    CVector3dEx::getInstance().getBlendedValue(vectors.data() + 3, &half, 1, v.data());
    EXPECT_EQ(v, (std::array<float, 3>{10, 0, 0}));

    scene::CEmptySceneNode node;
    // A key of 0.99 still means hidden, so the value is neither rounded nor merely tested for
    // being non-zero.
    auto visibility = build(arena, {.type = Type::Visibility, .times = {0, 100}, .floats = {0.99f, 1.0f}});
    int hint = 0;
    visibility.accessor().applyValue(0, &node, hint, true);
    EXPECT_FALSE(node.isVisible());
    hint = 1;
    visibility.accessor().applyValue(100, &node, hint, true);
    EXPECT_TRUE(node.isVisible());
    const std::int32_t shown[] = {1, 0};
    // The second value is a hidden one. At weight 0 it is ignored, but even 0.01 is enough to hide
    // the node.
    const float keep[] = {1, 0}, hide[] = {1, 0.01f};
    CVisibilityEx::getInstance().applyBlendedValue(shown, keep, 2, &node, nullptr);
    EXPECT_TRUE(node.isVisible());
    CVisibilityEx::getInstance().applyBlendedValue(shown, hide, 2, &node, nullptr);
    EXPECT_FALSE(node.isVisible());

    auto weight = build(arena, {.type = Type::MorphWeight, .times = {0, 100}, .floats = {0.25f, 0.75f}});
    // Morph weights ignore the reference time: the result is 0.75 itself and not 0.75 - 0.25.
    weight.accessor().getValue(0, 100, &f, hint, true);
    EXPECT_EQ(f, 0.75f);
}

/// Every visibility it is given, in order.
class WatchedNode : public scene::CEmptySceneNode {
public:
    // The call is recorded and then forwarded, because the test also checks isVisible, which
    // relies on the base class's state.
    void setVisible(bool visible) override {
        seen.push_back(visible);
        CEmptySceneNode::setVisible(visible);
    }
    std::vector<bool> seen;
};

// Checks the sequence of setVisible calls, not just the final state. Blending shows the node first
// and hides it once at the first weighted hidden value, so {1, 0, 0} gives true, false. Adding is
// the mirror image, and zero weights are skipped in both.
TEST_F(Tracks, BlendedVisibilityShowsFirstAndAddedVisibilityHidesFirst) {
    struct Case {
        bool added;
        std::vector<std::int32_t> values;
        std::vector<float> weights;
        std::vector<bool> seen;
    };
    const Case cases[] = {
        {false, {1, 0, 0}, {1, 1, 1}, {true, false}}, {false, {1, 0}, {1, 0}, {true}}, {false, {}, {}, {true}},
        {true, {0, 1, 1}, {1, 1, 1}, {false, true}},  {true, {0, 1}, {1, 0}, {false}}, {true, {}, {}, {false}},
    };
    for (const Case& c : cases) {
        // A new node for each case keeps the recorded calls of one case out of the next.
        WatchedNode node;
        const CVisibilityEx& track = CVisibilityEx::getInstance();
        const int count = static_cast<int>(c.values.size());
        if (c.added) {
            track.applyAddedValue(c.values.data(), c.weights.data(), count, &node, nullptr);
        } else {
            track.applyBlendedValue(c.values.data(), c.weights.data(), count, &node, nullptr);
        }
        EXPECT_EQ(node.seen, c.seen) << (c.added ? "added " : "blended ") << count;
        // Every case expects at least one call, even with no values, so back() has an element to
        // return.
        EXPECT_EQ(node.isVisible(), c.seen.back());
    }
}

TEST_F(Tracks, TextureTransformsStartFromTheDefaultAndTakeEachChannelOnItsOwn) {
    AnimationSpec rotation{.type = Type(89), .times = {0, 100}, .floats = {0, 90}, .defaultValue = {0, 0, 0, 1, 1}};
    // Interpolation 0 holds a key until the next one, so this channel stays at 1 up to time 200.
    AnimationSpec vOffset{.type = Type(88), .times = {0, 200}, .interpolation = 0, .floats = {1, 3}};
    auto built = build(arena, std::vector{rotation, vOffset});
    ASSERT_EQ(built.track(), &CTextureTransformEx::getInstance());
    std::array<float, 5> value{};
    int hint = 0;
    // Rotation is halfway to 90 at 45. The held offset is 1, where linear interpolation would give
    // 1.5, and slots without a channel keep their defaults.
    built.accessor().getValue(50, value.data(), hint, true);
    EXPECT_EQ(value, (std::array<float, 5>{0, 1, 45, 1, 1}));
    // Rotation is clamped to its last key, 90 - 0 = 90. The offset is still 1 at time 150, so its
    // difference is 0, and the scales remain 1 instead of cancelling to 0.
    built.accessor().getValue(0, 150, value.data(), hint, true);
    EXPECT_EQ(value, (std::array<float, 5>{0, 0, 90, 1, 1}));
    const float weights[] = {0.5f, 0.5f};
    const std::array<float, 10> two = {0, 0, 90, 1, 1, 2, 0, 0, 3, 3};
    // The first three slots are weighted sums, such as 90 * 0.5 = 45. The scales are treated
    // differently: 1 and 3 give 3, not the mean of 2.
    CTextureTransformEx::getInstance().getBlendedValue(two.data(), weights, 2, value.data());
    EXPECT_EQ(value, (std::array<float, 5>{1, 0, 45, 3, 3}));
}

TEST_F(Tracks, TheInheritedWeightedFormsLeaveTheOutputAlone) {
    auto built = build(arena, {.times = {0, 100}, .components = 3, .floats = {1, 2, 3, 4, 5, 6}});
    vector3df out(9, 9, 9);
    // Interpolation at time 50 would give (2.5, 3.5, 4.5), so an unchanged (9, 9, 9) proves that
    // this form writes nothing.
    built.track()->getValue(built.accessor(), 50, &out, 0.5f, true);
    EXPECT_EQ(out, vector3df(9, 9, 9));
}

// Two keys blend without the running slerp's loop; the result must be the loop's, bit for bit, at the factor's edges
// too (0, 1, the smallest steps, factors beyond the keys and a NaN from a broken file).
TEST(TwoKeyBlend, GivesTheRunningSlerpsResultBitForBit) {
    quaternion a, b;
    a.fromAngleAxis(0.7f, vector3df(1, 2, 3).normalize());
    b.fromAngleAxis(-2.1f, vector3df(-1, 0.5f, 2).normalize());
    const float cases[] = {0.0f, 1.0f, 0.5f, 1e-7f, 0.99999994f, 0.3f, 0.7f, -0.5f, 2.5f, 1e30f, std::nanf("")};
    for (const float t : cases) {
        const quaternion values[] = {a, b};
        // The weights add up to about 1 except at the extremes: for t = 1e30 they round to -1e30
        // and 1e30, which sum to 0. Both paths must agree there too.
        const float weights[] = {1 - t, t};
        const quaternion loop = CBlender<quaternion>::getBlendedValueEx(values, weights, 2);
        const quaternion pair = CBlender<quaternion>::getBlendedPair(a, b, t);
        // Comparing bytes tells 0 from -0 and lets equal NaN patterns match, neither of which a
        // floating-point comparison does.
        EXPECT_EQ(0, std::memcmp(&loop, &pair, sizeof(quaternion))) << "t = " << t;
    }
}

}  // namespace
