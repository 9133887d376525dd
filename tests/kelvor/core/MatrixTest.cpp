/*
 * Holds the 4x4 matrix against independent answers: a product written out from the definition, the
 * reference rotations, and values worked out by hand. Random samples cover the general case, and
 * separate checks cover the edges, such as the identity flag, singular matrices and Euler angles
 * at the lock. Elements are stored column by column, so index i is row i % 4 of column i / 4, and
 * 3, 7, 11 and 15 form the bottom row.
 */
#include "MathSamples.h"

namespace kelvor::core::test {
namespace {

matrix4 productByDefinition(const matrix4& a, const matrix4& b) {
    matrix4 product;
    for (std::size_t i = 0; i < 16; ++i) {
        double sum = 0;
        // Element 6, row 2 of column 1, is a[2]*b[4] + a[6]*b[5] + a[10]*b[6] + a[14]*b[7].
        for (std::size_t k = 0; k < 4; ++k) sum += double{a[k * 4 + i % 4]} * b[i / 4 * 4 + k];
        product[i] = static_cast<float>(sum);
    }
    return product;
}

vector3df project(const matrix4& projection, const vector3df& p) {
    float v[4] = {p.x, p.y, p.z, 1};
    projection.multiplyWith1x4Matrix(v);
    return vector3df(v[0], v[1], v[2]) / v[3];
}

TEST(Matrix, ProductsAgreeWithTheDefinitionEvenInPlace) {
    Samples samples;
    for (int i = 0; i < SampleCount; ++i) {
        const matrix4 a = samples.matrix(), b = samples.matrix();
        EXPECT_TRUE((a * b).equals(productByDefinition(a, b), 1e-5f));
        EXPECT_TRUE((a * b).getTransposed().equals(b.getTransposed() * a.getTransposed(), 1e-5f));
        matrix4 square = a;
        // The destination is also both operands, so a product that wrote elements before it had
        // read them all would fail here.
        square *= square;
        EXPECT_TRUE(square.equals(productByDefinition(a, a), 1e-5f));
    }
}

TEST(Matrix, AffineProductsIgnoreTheBottomRows) {
    Samples samples;
    matrix4 a = samples.affineMatrix(), b = samples.affineMatrix();
    const matrix4 expected = productByDefinition(a, b);
    // Spoils the bottom rows only after the expected product was taken, so a 3x4 product that read
    // them would be off.
    a[3] = a[15] = b[7] = b[15] = 9;

    matrix4 raw;
    rowMatrixProduct34(raw, a, b.pointer());
    for (const matrix4& product : {raw, a.mult34(b), a.mult34(b.pointer())})
        EXPECT_TRUE(product.equals(expected, 1e-5f));
    // An identity on the left hands b back whole, with the 9s in its bottom row.
    EXPECT_EQ(IdentityMatrix.mult34(b.pointer()), b);
}

TEST(Matrix, TrustsTheIdentityFlagAndClearsItOnWriting) {
    const matrix4 other = Samples().matrix();
    matrix4 flagged;
    flagged[0] = 5;
    EXPECT_FALSE(flagged.isIdentity());

    // Claims identity although element 0 is 5. The operators below must believe the flag, while
    // setbyproduct_nocheck multiplies the elements and lets the 5 through.
    flagged.setDefinitelyIdentityMatrix(true);
    EXPECT_EQ(flagged * other, other);
    EXPECT_EQ(other.mult34(flagged), other);
    EXPECT_TRUE((flagged * IdentityMatrix).getDefinitelyIdentityMatrix());
    matrix4 unchecked;
    unchecked.setbyproduct_nocheck(flagged, IdentityMatrix);
    EXPECT_FALSE(unchecked.isIdentity());
}

TEST(Matrix, InvertsWhatCanBeInverted) {
    Samples samples;
    for (int i = 0; i < SampleCount; ++i) {
        matrix4 m = samples.matrix();
        // The other elements stay within 2, so three of them add up to at most 6 while the
        // diagonal is at least 7. Such a matrix cannot be singular.
        for (std::size_t diagonal = 0; diagonal < 16; diagonal += 5) m[diagonal] += 9;  // Well conditioned.
        matrix4 inverse = m;
        ASSERT_TRUE(inverse.makeInverse());
        EXPECT_TRUE(productByDefinition(m, inverse).equals(IdentityMatrix, 1e-5f));
    }

    const matrix4 before = samples.matrix();
    matrix4 out = before;
    // The zero scale on y makes the determinant 0, so the call has to fail and leave its output as
    // it was.
    EXPECT_FALSE(matrix4().postScale({1, 0, 1}).getInverse(out));
    EXPECT_EQ(out, before);
}

TEST(Matrix, EulerAnglesGoInAndComeBackOut) {
    Samples samples;
    for (int i = 0; i < SampleCount; ++i) {
        vector3df degrees = samples.point(180);
        // Puts every tenth sample at the lock, in turn at 90 and -90, where the turns about x and
        // z share one axis.
        if (i % 10 == 0) degrees.y = i % 20 == 0 ? 90 : -90;
        const vector3df p = samples.point();
        const matrix4 m = matrix4().setRotationDegrees(degrees);
        EXPECT_TRUE(near(m.transformPoint(p), turnedByEuler(p, degrees * DEGTORAD)));

        const vector3df back = m.getRotationDegrees();
        // Different angles can describe one rotation, so turned points are compared instead of
        // angles.
        EXPECT_TRUE(near(turnedByEuler(p, back * DEGTORAD), m.transformPoint(p), 0.02f));
        for (const float angle : {back.x, back.y, back.z}) EXPECT_TRUE(angle >= 0 && angle < 360) << angle;
    }
    EXPECT_TRUE(near(matrix4().setRotationDegrees({0, 0, -90}).getRotationDegrees(), {0, 0, 270}));
    // In a float, 360 minus 1e-7 rounds to 360, which is outside the range, so 0 has to come back.
    EXPECT_EQ(matrix4().setRotationDegrees({0, 0, -1e-7f}).getRotationDegrees(), vector3df());
}

TEST(Matrix, GivesBackTheTurnsOfANearlyLockedRotationAndAnswersAtTheLock) {
    // Close to a quarter turn about y, yet far from the lock: the turn about x stays on x.
    for (const vector3df degrees : {vector3df(30, 89.95f, 0), vector3df(10, 89.9f, 20), vector3df(45, 270.03f, 0)}) {
        const matrix4 m = matrix4().setRotationDegrees(degrees);
        const vector3df back = m.getRotationDegrees();
        EXPECT_TRUE(near(back, {degrees.x, std::fmod(degrees.y, 360.0f), degrees.z}, 0.05f))
            << back.x << ", " << back.y << ", " << back.z;
    }
    // At the lock itself, and with a sine rounded past 1, the angles still describe the same rotation.
    const vector3df p(1, 2, 3);
    for (const float sine : {1.0f, 1.0000001f, -1.0000001f}) {
        // Element 2 is minus the sine of the turn about y, hence -90 for a positive value. An
        // arcsine of a value just past 1 would be NaN.
        matrix4 m = matrix4().setRotationDegrees({0, sine > 0 ? -90.0f : 90.0f, 40});
        m.pointer()[2] = sine;
        const vector3df back = m.getRotationDegrees();
        for (const float angle : {back.x, back.y, back.z}) EXPECT_TRUE(angle >= 0 && angle < 360) << angle;
        EXPECT_TRUE(near(matrix4().setRotationDegrees(back).transformPoint(p), m.transformPoint(p), 0.01f))
            << sine << ": " << back.x << ", " << back.y << ", " << back.z;
    }
}

TEST(Matrix, ScalesBeforeItRotates) {
    matrix4 m = matrix4().setRotationDegrees({0, 0, 90}).setTranslation({1, 1, 1}).postScale({2, 3, 4});
    // (1, 1, 1) is scaled to (2, 3, 4), turned to (-3, 2, 4) and moved to (-2, 3, 5).
    EXPECT_TRUE(near(m.transformPoint({1, 1, 1}), {-2, 3, 5}));
    EXPECT_TRUE(near(m.getScale(), {2, 3, 4}));
}

TEST(Matrix, TransformsBoxes) {
    Samples samples;
    for (int i = 0; i < SampleCount; ++i) {
        const matrix4 m = samples.affineMatrix();
        aabbox3df box(samples.point());
        box.addInternalPoint(samples.point());

        // Taken before transformBoxEx, which changes the box in place. The bounds of the
        // transformed corners are the bounds of the whole transformed box.
        aabbox3df expected(m.transformPoint(box.minEdge));
        for (const vector3df& corner : box.getEdges()) expected.addInternalPoint(m.transformPoint(corner));
        m.transformBoxEx(box);
        EXPECT_TRUE(near(box.minEdge, expected.minEdge));
        EXPECT_TRUE(near(box.maxEdge, expected.maxEdge));
    }

    aabbox3df box(0, 0, 0, 1, 2, 3);
    // The negative scale turns 0 to 1 into 0 to -2, so the x edges have to change places.
    matrix4().setScale({-2, 1, 1}).transformBox(box);
    EXPECT_EQ(box, aabbox3df(-2, 0, 0, 0, 2, 3));
}

TEST(Matrix, LookAtPutsTheTargetAheadAndUpAbove) {
    const matrix4 view = buildCameraLookAtMatrix<float>({1, 2, 3}, {1, 12, 3}, {0, 0.5f, 1});
    EXPECT_TRUE(near(view.transformPoint({1, 12, 3}), {0, 0, 10}));
    // The point is 2 to the side of the eye and 1 above it, at depth 0; the lean of the up vector
    // towards the target must not show.
    EXPECT_TRUE(near(view.transformPoint({3, 2, 4}), {2, 1, 0}));
}

TEST(Matrix, ProjectionsMapTheirVolumeToClipSpace) {
    const matrix4 perspective = buildProjectionMatrixPerspectiveFov(PI / 2, 2.0f, 1.0f, 100.0f);
    // At a right angle of view the half height equals the distance, and the aspect doubles the
    // half width: 2 by 1 at the near plane, 200 by 100 at the far one.
    EXPECT_TRUE(near(project(perspective, {2, 1, 1}), {1, 1, 0}));
    EXPECT_TRUE(near(project(perspective, {-200, 50, 100}), {-1, 0.5f, 1}));

    const matrix4 endless = buildProjectionMatrixPerspectiveFovInfinity(PI / 2, 2.0f, 3.0f);
    EXPECT_TRUE(near(project(endless, {6, 3, 3}), {1, 1, 0}));
    EXPECT_TRUE(near(project(endless, {0, 0, 1e7f}), {0, 0, 1}));

    const matrix4 ortho = buildProjectionMatrixOrtho(8.0f, 4.0f, 2.0f, 12.0f);
    EXPECT_TRUE(near(project(ortho, {4, -2, 2}), {1, -1, 0}));
    EXPECT_TRUE(near(project(ortho, {0, 1, 12}), {0, 0.5f, 1}));
}

TEST(Matrix, TextureTransformTurnsThenScalesThenMoves) {
    const matrix4 m = buildTextureTransform<float>(PI / 2, {0.5f, 0.25f}, {10, 20}, {2, 4});
    // Seen from the centre (0.5, 0.25), the offset (0.5, 0.25) turns into (-0.25, 0.5), which
    // gives (0.25, 0.75) before scale and move.
    EXPECT_TRUE(near(m.transformPoint({1, 0.5f, 1}), {0.25f * 2 + 10, 0.75f * 4 + 20, 1}));
}

}  // namespace
}  // namespace kelvor::core::test
