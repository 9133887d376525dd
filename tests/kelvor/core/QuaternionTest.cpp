/*
 * Checks quaternions against the reference turns and against the matrices they convert to.
 * Applying a quaternion turns a vector by minus its angle, so tests that expect the
 * counter-clockwise turn apply the conjugate. Results whose sign may differ are compared as
 * rotations and not by their components.
 */
#include "MathSamples.h"
#include "kelvor/core/math/dual_quaternion.h"

namespace kelvor::core::test {
namespace {

quaternion about(const vector3df& axis, float radians) {
    return quaternion().fromAngleAxis(radians, axis);
}

/// A quaternion and its negative are the same rotation.
bool sameRotation(const quaternion& a, const quaternion& b) {
    // Holds for unit quaternions only: q with itself gives 1 and with its negative -1, and both
    // count as equal.
    return equals(std::abs(a.dotProduct(b)), 1, 1e-5f);
}

TEST(Quaternion, TurnsVectorsAndNodesByMinusTheAngle) {
    Samples samples;
    for (int i = 0; i < SampleCount; ++i) {
        const vector3df axis = samples.direction(), p = samples.point();
        const float angle = samples.number(PI);
        const quaternion q = about(axis, angle);
        matrix4 plain, transposed;
        q.getMatrix(plain);
        q.getMatrix_transposed(transposed);

        EXPECT_TRUE(near(q * p, turned(p, axis, -angle)));
        EXPECT_TRUE(near(transposed.transformPoint(p), q * p));
        // The form that returns a matrix gives the transposed one, while the form that fills an
        // argument gives the plain one. Taking one for the other reverses the turn.
        EXPECT_EQ(q.getMatrix(), transposed);
        EXPECT_TRUE(near(plain.transformPoint(p), turned(p, axis, angle)));
        EXPECT_TRUE(sameRotation(quaternion(transposed), q));

        const quaternion other = about(samples.direction(), samples.number(PI));
        // Products act from right to left, so other turns p first.
        EXPECT_TRUE(near((q * other) * p, q * (other * p)));
    }
}

TEST(Quaternion, EulerAnglesGoInAndComeBackOut) {
    Samples samples;
    for (int i = 0; i < SampleCount; ++i) {
        // 1.5 is just under a quarter turn, about 1.5708, so the turn about y stays off the lock.
        const vector3df radians = samples.point(1.5f), p = samples.point();
        const quaternion q(radians);
        EXPECT_TRUE(near(q.getConjugate() * p, turnedByEuler(p, radians)));
        vector3df degrees;
        q.toEulerDegree(degrees);
        EXPECT_TRUE(sameRotation(quaternion(degrees * DEGTORAD), q));
    }
}

TEST(Quaternion, RotationFromToReachesAnyDirectionIncludingTheOpposite) {
    Samples samples;
    for (int i = 0; i < SampleCount; ++i) {
        const vector3df from = samples.point();
        // The vectors are not of unit length. The last target is exactly opposite, where the cross
        // product is zero and an axis has to be picked some other way.
        for (const vector3df& to : {samples.point(), from * 3.0f, from * -3.0f}) {
            const quaternion q = quaternion().rotationFromTo(from, to);
            EXPECT_TRUE(near(q.getConjugate() * from.getNormalized(), to.getNormalized(), 1e-3f));
        }
    }
    EXPECT_TRUE(sameRotation(quaternion().rotationFromTo({1, 0, 0}, {-1, 0, 0}), {0, 0, 1, 0}));
}

TEST(Quaternion, SlerpTakesTheShortWayAtAnEvenPace) {
    const vector3df axis = Samples().direction();
    // From -2 to 2 the short way leads backwards over PI and is 2 * PI - 4, about 2.28, long, so
    // its middle is PI. The ends of the last case are q and -q, whose plain average would be zero.
    const struct {
        float from, to, t, expected;
    } cases[] = {{0, 2, 0.25f, 0.5f}, {0.1f, 0.2f, 0.5f, 0.15f}, {-2, 2, 0.5f, PI}, {1, 1 + 2 * PI, 0.5f, 1}};
    for (const auto& [from, to, t, expected] : cases) {
        const quaternion q = quaternion().slerp(about(axis, from), about(axis, to), t);
        EXPECT_TRUE(sameRotation(q, about(axis, expected))) << from << " to " << to;
    }
}

TEST(Quaternion, NormalizesAllButZero) {
    EXPECT_EQ(quaternion(0, 0, 0, 2).normalize(), quaternion());
    // Dividing by a length of 0 would give NaN, so zero stays zero.
    EXPECT_EQ(quaternion(0, 0, 0, 0).normalize(), quaternion(0, 0, 0, 0));
}

TEST(DualQuaternion, GivesItsTranslationBackAsASkinningShaderReadsIt) {
    const quaternion q = about(Samples().direction(), 1);
    const auto [real, dual] = dual_quaternion().fromQuatAndTrans(q, {1, -2, 3});
    const vector3df r(real.x, real.y, real.z), d(dual.x, dual.y, dual.z);
    EXPECT_EQ(real, q);
    // The dual part is half the translation times the rotation. The vector part of dual times the
    // conjugate of real, doubled, is therefore the translation.
    EXPECT_TRUE(near((d * real.w - r * dual.w + r.crossProduct(d)) * 2.0f, {1, -2, 3}));
}

}  // namespace
}  // namespace kelvor::core::test
