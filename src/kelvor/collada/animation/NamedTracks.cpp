/*
 * Turns stored float keys into values for particle parameters, morph weights, node visibility and
 * texture transforms, and writes them to the objects they drive. For the first three kinds the
 * caller has already found the key indices and the fraction between them; small helpers read the
 * keys, and the get forms fill a buffer while the apply forms write to the target. Texture
 * transforms look up their own keys, because each animated element has its own sampler, and reach
 * the material as one matrix. Buffers filled by the get forms can be passed on for blending. The
 * classes add no fields of their own, so accessor, buffers and target come in with each call.
 */
#include "kelvor/collada/animation/NamedTracks.h"

#include "kelvor/collada/animation/CApplicatorInfo.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/material/CMaterial.h"

#include <cstring>

namespace kelvor::collada::animation_track {

namespace {

const float* floats(const SAnimationAccessor& acc, int sampler = 0) {
    return acc.getOutputAs<float>(sampler);
}
float& floatAt(void* p) {
    return *static_cast<float*>(p);
}
// Gives exactly a at t = 0; for example a = 2, b = 6, t = 0.25 gives 3. Nothing clamps t, so a
// fraction outside 0 to 1 extrapolates.
float lerp(float a, float b, float t) {
    return a + t * (b - a);
}

float floatKey(const SAnimationAccessor& acc, int k) {
    return floats(acc)[k];
}
float floatBetween(const SAnimationAccessor& acc, int k0, int k1, float t) {
    return lerp(floats(acc)[k0], floats(acc)[k1], t);
}
// The sum is not divided by the total weight: 0.2 and 0.6 at weights 0.5 and 0.5 give 0.4, but at
// weights 1 and 1 they give 0.8. No values give 0.
float weightedSum(const void* values, const float* weights, int count) {
    float sum = 0;
    for (int i = 0; i < count; ++i) sum += weights[i] * static_cast<const float*>(values)[i];
    return sum;
}

using Vector = std::array<float, 3>;
// Keys are packed three floats apart, so key 2 is read from floats 6, 7 and 8.
Vector vectorKey(const SAnimationAccessor& acc, int k) {
    const float* v = floats(acc) + 3 * k;
    return {v[0], v[1], v[2]};
}
Vector vectorBetween(const SAnimationAccessor& acc, int k0, int k1, float t) {
    const Vector a = vectorKey(acc, k0);
    const Vector b = vectorKey(acc, k1);
    return {lerp(a[0], b[0], t), lerp(a[1], b[1], t), lerp(a[2], b[2], t)};
}
Vector minus(Vector a, const Vector& b) {
    for (int i = 0; i < 3; ++i) a[i] -= b[i];
    return a;
}
void storeVector(const Vector& v, void* out) {
    std::memcpy(out, v.data(), sizeof v);
}
/// out = (1 - weight) * out + weight * r.
void mixVector(const Vector& r, void* out, float weight) {
    float* o = static_cast<float*>(out);
    for (int i = 0; i < 3; ++i) o[i] = (1 - weight) * o[i] + weight * r[i];
}
// A weighted mean of vectors packed one after another. The first is read unconditionally, so
// callers must rule out an empty set, and the weights added so far must not sum to zero, since
// they are the divisor.
Vector vectorBlend(const void* values, const float* weights, int count) {
    const Vector* v = static_cast<const Vector*>(values);
    if (count == 2) {
        // Only the ratio of the weights matters: 1 and 3 give f = 0.75, three quarters of the way
        // from the first vector to the second.
        const float f = weights[1] / (weights[0] + weights[1]);
        return {v[0][0] + f * (v[1][0] - v[0][0]), v[0][1] + f * (v[1][1] - v[0][1]),
                v[0][2] + f * (v[1][2] - v[0][2])};
    }
    // Each step moves the mean towards the next value by that value's share of the weight so far.
    // Components 0, 4 and 10 at weights 1, 1 and 2 go to 2 (f = 1/2) and then to 6 (f = 2/4), the
    // same as (0 + 4 + 20) / 4.
    Vector acc = v[0];
    float sum = weights[0];
    for (int i = 1; i < count; ++i) {
        sum += weights[i];
        const float f = weights[i] / sum;
        for (int j = 0; j < 3; ++j) acc[j] += f * (v[i][j] - acc[j]);
    }
    return acc;
}

// The result is exactly 0 or 1, which getAddedValue and applyAddedValue rely on when they compare
// with 1. A key of 0.5 counts as hidden.
std::int32_t visibleKey(const SAnimationAccessor& acc, int k) {
    return floats(acc)[k] >= 1.0f ? 1 : 0;
}
scene::ISceneNode* node(void* target) {
    return static_cast<scene::ISceneNode*>(target);
}

}  // namespace

// Particle floats

const CFloatEx& CFloatEx::getInstance() {
    // Built on the first call and shared by all callers; the language makes that first
    // construction safe between threads.
    static const CFloatEx instance;
    return instance;
}
void CFloatEx::getIdentityValue(void* out) const {
    floatAt(out) = 0;
}
void CFloatEx::getBlendedValue(const void* values, const float* weights, int count, void* out) const {
    floatAt(out) = weightedSum(values, weights, count);
}
// Same arithmetic as the blend: for a float the two differ only in the values and weights that the
// caller passes.
void CFloatEx::getAddedValue(const void* values, const float* weights, int count, void* out) const {
    floatAt(out) = weightedSum(values, weights, count);
}
void CFloatEx::getKeyBasedValue(const SAnimationAccessor& acc, int k0, int k1, float t, void* out) const {
    floatAt(out) = floatBetween(acc, k0, k1, t);
}
void CFloatEx::getKeyBasedValue(const SAnimationAccessor& acc, int ref, int k0, int k1, float t, void* out) const {
    // The reference key is subtracted after interpolation: keys 2 and 6 at t = 0.5 with a
    // reference of 1 give 4 - 1 = 3.
    floatAt(out) = floatBetween(acc, k0, k1, t) - floatKey(acc, ref);
}
void CFloatEx::getKeyBasedValue(const SAnimationAccessor& acc, int k, void* out) const {
    floatAt(out) = floatKey(acc, k);
}
void CFloatEx::getKeyBasedValue(const SAnimationAccessor& acc, int ref, int k, void* out) const {
    floatAt(out) = floatKey(acc, k) - floatKey(acc, ref);
}
void CFloatEx::applyKeyBasedValue(const SAnimationAccessor& acc, int k0, int k1, float t, void* target,
                                  CApplicatorInfo*) const {
    // The target is the float itself and is written without a null check, so callers must skip
    // unbound channels first.
    floatAt(target) = floatBetween(acc, k0, k1, t);
}
void CFloatEx::applyKeyBasedValue(const SAnimationAccessor& acc, int k, void* target, CApplicatorInfo*) const {
    floatAt(target) = floatKey(acc, k);
}
void CFloatEx::applyValue(const void* value, void* target, CApplicatorInfo*) const {
    std::memcpy(target, value, sizeof(float));
}

// Morph weights

const CWeightEx& CWeightEx::getInstance() {
    static const CWeightEx instance;
    return instance;
}
// The reference index is ignored, so a relative request gives the absolute weight; a caller must
// not add this result to a base weight as if it were a difference.
void CWeightEx::getKeyBasedValue(const SAnimationAccessor& acc, int, int k0, int k1, float t, void* out) const {
    floatAt(out) = floatBetween(acc, k0, k1, t);
}
void CWeightEx::getKeyBasedValue(const SAnimationAccessor& acc, int, int k, void* out) const {
    floatAt(out) = floatKey(acc, k);
}
void CWeightEx::applyBlendedValue(const void* values, const float* weights, int count, void* target,
                                  CApplicatorInfo*) const {
    // Overwrites the target with the plain weighted sum; what it held before does not count.
    floatAt(target) = weightedSum(values, weights, count);
}

// Particle vectors

const CVector3dEx& CVector3dEx::getInstance() {
    static const CVector3dEx instance;
    return instance;
}
void CVector3dEx::getIdentityValue(void* out) const {
    storeVector({0, 0, 0}, out);
}
void CVector3dEx::getBlendedValue(const void* values, const float* weights, int count, void* out) const {
    // With no values the output keeps what it held. A single value is copied whatever its weight,
    // unlike CFloatEx, which would scale it.
    if (count <= 0) return;
    storeVector(count == 1 ? *static_cast<const Vector*>(values) : vectorBlend(values, weights, count), out);
}
void CVector3dEx::getAddedValue(const void* values, const float* weights, int count, void* out) const {
    // Unlike the blend, this is a true sum: weights are not normalised, a single value is scaled
    // by its weight, and an empty set gives zeros.
    Vector sum{0, 0, 0};
    const Vector* v = static_cast<const Vector*>(values);
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < 3; ++j) sum[j] += weights[i] * v[i][j];
    }
    storeVector(sum, out);
}
void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int k0, int k1, float t, void* out) const {
    storeVector(vectorBetween(acc, k0, k1, t), out);
}
void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int ref, int k0, int k1, float t, void* out) const {
    storeVector(minus(vectorBetween(acc, k0, k1, t), vectorKey(acc, ref)), out);
}
void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int k, void* out) const {
    storeVector(vectorKey(acc, k), out);
}
void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int ref, int k, void* out) const {
    storeVector(minus(vectorKey(acc, k), vectorKey(acc, ref)), out);
}
// The output is also an input here, so it must already hold a valid vector. The values are first
// blended among themselves, then mixed in: an old component of 2 and a blended one of 6 at weight
// 0.25 give 0.75 * 2 + 0.25 * 6 = 3.
void CVector3dEx::getBlendedValue(const void* values, const float* weights, int count, void* out, float weight) const {
    if (count <= 0) return;
    mixVector(count == 1 ? *static_cast<const Vector*>(values) : vectorBlend(values, weights, count), out, weight);
}
void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int k0, int k1, float t, void* out,
                                   float weight) const {
    mixVector(vectorBetween(acc, k0, k1, t), out, weight);
}
void CVector3dEx::getKeyBasedValue(const SAnimationAccessor& acc, int k, void* out, float weight) const {
    mixVector(vectorKey(acc, k), out, weight);
}
void CVector3dEx::applyKeyBasedValue(const SAnimationAccessor& acc, int k0, int k1, float t, void* target,
                                     CApplicatorInfo*) const {
    storeVector(vectorBetween(acc, k0, k1, t), target);
}
void CVector3dEx::applyKeyBasedValue(const SAnimationAccessor& acc, int k, void* target, CApplicatorInfo*) const {
    storeVector(vectorKey(acc, k), target);
}
void CVector3dEx::applyValue(const void* value, void* target, CApplicatorInfo*) const {
    std::memcpy(target, value, sizeof(Vector));
}

// Visibility

const CVisibilityEx& CVisibilityEx::getInstance() {
    static const CVisibilityEx instance;
    return instance;
}
void CVisibilityEx::getIdentityValue(void* out) const {
    *static_cast<std::int32_t*>(out) = 1;
}
void CVisibilityEx::getBlendedValue(const void* values, const float* weights, int count, void* out) const {
    // Starts visible, so an empty set, or one whose weights are all zero, gives 1. The size of a
    // nonzero weight does not matter: a hidden value at 0.01 hides the node as surely as one at 1.
    std::int32_t visible = 1;
    for (int i = 0; i < count; ++i) {
        if (weights[i] != 0 && static_cast<const std::int32_t*>(values)[i] == 0) visible = 0;
    }
    *static_cast<std::int32_t*>(out) = visible;
}
void CVisibilityEx::getAddedValue(const void* values, const float* weights, int count, void* out) const {
    // The mirror of the blend: starts hidden, so an empty set gives 0, and one weighted value
    // equal to 1 is enough to show the node.
    std::int32_t visible = 0;
    for (int i = 0; i < count; ++i) {
        if (weights[i] != 0 && static_cast<const std::int32_t*>(values)[i] == 1) visible = 1;
    }
    *static_cast<std::int32_t*>(out) = visible;
}
// The blended write shows the node and hides it again at the first weighted hidden value; the added write hides it
// and shows it again at the first weighted visible value. A node that watches its flag sees both steps.
void CVisibilityEx::applyBlendedValue(const void* values, const float* weights, int count, void* target,
                                      CApplicatorInfo*) const {
    scene::ISceneNode* shown = node(target);
    shown->setVisible(true);
    for (int i = 0; i < count; ++i) {
        if (weights[i] != 0 && static_cast<const std::int32_t*>(values)[i] == 0) {
            shown->setVisible(false);
            // One hidden value settles the result, so the remaining values need no look.
            return;
        }
    }
}
void CVisibilityEx::applyAddedValue(const void* values, const float* weights, int count, void* target,
                                    CApplicatorInfo*) const {
    scene::ISceneNode* hidden = node(target);
    hidden->setVisible(false);
    for (int i = 0; i < count; ++i) {
        if (weights[i] != 0 && static_cast<const std::int32_t*>(values)[i] == 1) {
            hidden->setVisible(true);
            return;
        }
    }
}
// Holds the earlier key until the next one is reached; the second index and the fraction are
// unused, since a flag has no value in between.
void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int k0, int, float, void* out) const {
    *static_cast<std::int32_t*>(out) = visibleKey(acc, k0);
}
// The reference key is ignored too: the result is the plain flag at k0, not a difference.
void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int, int k0, int, float, void* out) const {
    *static_cast<std::int32_t*>(out) = visibleKey(acc, k0);
}
void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int k, void* out) const {
    *static_cast<std::int32_t*>(out) = visibleKey(acc, k);
}
void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& acc, int, int k, void* out) const {
    *static_cast<std::int32_t*>(out) = visibleKey(acc, k);
}
void CVisibilityEx::applyKeyBasedValue(const SAnimationAccessor& acc, int k0, int, float, void* target,
                                       CApplicatorInfo*) const {
    node(target)->setVisible(visibleKey(acc, k0) != 0);
}
void CVisibilityEx::applyKeyBasedValue(const SAnimationAccessor& acc, int k, void* target, CApplicatorInfo*) const {
    node(target)->setVisible(visibleKey(acc, k) != 0);
}
void CVisibilityEx::applyValue(const void* value, void* target, CApplicatorInfo*) const {
    node(target)->setVisible(*static_cast<const std::uint8_t*>(value) != 0);
}
void CVisibilityEx::retrieveValue(const void* target, void* out) const {
    *static_cast<std::uint8_t*>(out) = static_cast<const scene::ISceneNode*>(target)->isVisible() ? 1 : 0;
}

// Texture transforms

namespace {

// In the order of the elements: u and v offset, rotation in degrees, u and v scale.
constexpr float TextureTransformIdentity[CTextureTransformEx::Elements] = {0, 0, 0, 1, 1};
/// A texture track's degrees turn into radians by 3.141596, a little more than PI, so a key of 360 degrees turns a
/// hair past a whole turn. The frames drawn from the data's texture animations depend on that factor: PI would turn
/// every keyed texture a little less.
constexpr float TextureTrackPi = 3.141596f;

void setTextureMatrix(const float* v, void* material, CApplicatorInfo* info) {
    // An unbound material or a missing info makes this a no-op. A non-null info must be a
    // CMaterialApplicatorInfo, as the cast below does not check it.
    if (!material || !info) return;
    // Values stay in degrees through evaluation and blending and are converted only here; 90
    // degrees become 1.570798.
    const float radians = v[2] / 180.0f * TextureTrackPi;
    const core::matrix4 matrix = core::buildTextureTransform(radians, core::vector2df(0.5f, 0.5f),
                                                             core::vector2df(v[0], v[1]), core::vector2df(v[3], v[4]));
    static_cast<video::CMaterial*>(material)->setParameter(static_cast<CMaterialApplicatorInfo*>(info)->parameterId,
                                                           matrix);
}

}  // namespace

const CTextureTransformEx& CTextureTransformEx::getInstance() {
    static const CTextureTransformEx instance;
    return instance;
}
void CTextureTransformEx::getIdentityValue(void* out) const {
    std::memcpy(out, TextureTransformIdentity, sizeof TextureTransformIdentity);
}
void CTextureTransformEx::getBlendedValue(const void* values, const float* weights, int count, void* out) const {
    // Summed in a local array and copied at the end, so the output may overlap the input values.
    // Value n starts at float n * Elements.
    float sum[Elements] = {};
    const float* v = static_cast<const float*>(values);
    for (int n = 0; n < count; ++n) {
        for (int i = 0; i < Elements; ++i) sum[i] += weights[n] * v[n * Elements + i];
    }
    // Scales grow from 1.
    sum[3] += 1;
    // With no values the result is therefore the identity. A scale value of 0.4 at weight 0.5
    // comes out as 1.2, while offsets and rotation are plain weighted sums.
    sum[4] += 1;
    std::memcpy(out, sum, sizeof sum);
}
void CTextureTransformEx::getAddedValue(const void* values, const float* weights, int count, void* out) const {
    getBlendedValue(values, weights, count, out);
}

void CTextureTransformEx::evaluate(const SAnimationAccessor& acc, int time, const int* refTime, float* out,
                                   bool interpolate) const {
    // All five elements are filled first, because the loop below overwrites only those that have a
    // channel.
    if (const void* defaults = acc.getDefaultValue()) {
        std::memcpy(out, defaults, Elements * sizeof(float));
    } else {
        std::memcpy(out, TextureTransformIdentity, sizeof TextureTransformIdentity);
    }
    const int channels = static_cast<int>(acc.getChannelsCount());
    for (int i = 0; i < channels; ++i) {
        // The element is the channel type's distance from TextureTransformFirst, so the order of
        // those enumerators must match the order of the five floats: the type two places after the
        // first writes element 2, the rotation. Types outside the range are skipped.
        const int element = static_cast<int>(acc.getType(i)) - static_cast<int>(SChannel::Type::TextureTransformFirst);
        if (element < 0 || element >= Elements) continue;
        const float* keys = acc.getOutputAs<float>(i);
        int k = 0;
        float f = 0;
        const bool between = acc.findKeyFrameNo(i, time, k, f, 0);
        // The next key is read only when the lookup reports a time between two keys, so the last
        // key never leads to a read past the end. Without interpolation the key found is held.
        float value = interpolate && between ? lerp(keys[k], keys[k + 1], f) : keys[k];
        if (refTime) {
            int r = 0;
            // The reference is the key found for the reference time, never interpolated, even when
            // the value is: an interpolated 45 against a reference key of 30 gives 15.
            acc.findKeyFrameNo(i, *refTime, r);
            value -= keys[r];
        }
        out[element] = value;
    }
}

void CTextureTransformEx::getValue(const SAnimationAccessor& acc, int time, void* out, bool interpolate) const {
    evaluate(acc, time, nullptr, static_cast<float*>(out), interpolate);
}
// The hint is neither read nor updated, so a caller gets it back unchanged; each channel has its
// own keys and is looked up afresh.
void CTextureTransformEx::getValue(const SAnimationAccessor& acc, int time, void* out, int&, bool interpolate) const {
    evaluate(acc, time, nullptr, static_cast<float*>(out), interpolate);
}
void CTextureTransformEx::getValue(const SAnimationAccessor& acc, int refTime, int time, void* out, int&,
                                   bool interpolate) const {
    // The reference time comes first in this signature but after the time in evaluate, so the two
    // must not be swapped.
    evaluate(acc, time, &refTime, static_cast<float*>(out), interpolate);
}
void CTextureTransformEx::applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info,
                                     bool interpolate) const {
    // The elements are gathered in a local buffer first, because the material takes them only
    // together, as one matrix.
    float value[Elements];
    evaluate(acc, time, nullptr, value, interpolate);
    setTextureMatrix(value, target, info);
}
void CTextureTransformEx::applyValue(const SAnimationAccessor& acc, int time, void* target, CApplicatorInfo* info, int&,
                                     bool interpolate) const {
    applyValue(acc, time, target, info, interpolate);
}
void CTextureTransformEx::applyValue(const void* value, void* target, CApplicatorInfo* info) const {
    // Expects all five floats in element order, as getValue and getBlendedValue write them, with
    // the rotation still in degrees.
    setTextureMatrix(static_cast<const float*>(value), target, info);
}

}  // namespace kelvor::collada::animation_track
