/*
 * Pins down the random generator and the domains that place particles. PSRandom must reproduce a
 * known sequence, because domains draw their points from it and equal seeds have to give equal
 * points. The domain tests then check that generate agrees with within, that sizes and degenerate
 * shapes come out as defined, and that transform works from the untransformed shape.
 */
#include "kelvor/ps/PDomain.h"

#include <gmock/gmock.h>

#include <random>

namespace {

using namespace kelvor;
using namespace kelvor::ps;

TEST(PSRandom, IsTheMinimalStandardGenerator) {
    PSRandom random;
    std::minstd_rand reference(PSRandom::DefaultSeed);
    for (int i = 0; i < 100000; ++i) {
        const auto expected = static_cast<std::int32_t>(reference());
        const float value = random.Rand();
        ASSERT_EQ(random.getState(), expected) << i;
        ASSERT_EQ(value, static_cast<float>(expected / 2147483647.0));
        ASSERT_GT(value, 0.0f);
        // The state stays below 2147483647, but its largest values divided by that number round up
        // to 1.0 as floats, so 1 is a possible result while 0 is not.
        ASSERT_LE(value, 1.0f);
    }
}

TEST(PSRandom, GaussianDrawsHaveTheirDeviation) {
    PSRandom random;
    double sum = 0, squares = 0;
    constexpr int Draws = 200000;
    for (int i = 0; i < Draws; ++i) {
        const double x = random.NRandf(2.0f);
        sum += x;
        squares += x * x;
    }
    // The mean of 200000 draws has a standard error of 2 / √200000 ≈ 0.0045, so the tolerance is
    // over four of them; the fixed seed makes the outcome repeatable.
    EXPECT_NEAR(sum / Draws, 0.0, 0.02);
    EXPECT_NEAR(std::sqrt(squares / Draws), 2.0, 0.02);
}

/// Every generated point of every domain lies inside it, and copies generate the same points.
TEST(PDomain, GeneratedPointsLieWithin) {
    std::vector<std::unique_ptr<PDomain>> domains;
    domains.push_back(std::make_unique<PDPoint>(vector3df(1, 2, 3)));
    domains.push_back(std::make_unique<PDBox>(vector3df(1, 2, 3), vector3df(-1, 0, 5)));
    domains.push_back(std::make_unique<PDBox>(2.0f, 4.0f, 6.0f));
    domains.push_back(std::make_unique<PDSphere>(vector3df(1, 1, 1), 1.0f, 2.0f));
    domains.push_back(std::make_unique<PDSphere>(vector3df(0, 0, 0), 3.0f));
    domains.push_back(std::make_unique<PDCylinder>(vector3df(0, 0, 0), vector3df(2, 3, 1), 0.5f, 1.5f));
    domains.push_back(std::make_unique<PDCylinder>(4.0f, 1.0f));
    domains.push_back(std::make_unique<PDCone>(vector3df(1, 0, 0), vector3df(1, 5, 0), 2.0f, 1.0f));
    // Boundaries are tested with the rounding of the generation; the line's test has its own tolerance.
    for (const auto& domain : domains) {
        PSRandom random;
        // Starts from the same seed as `random`, so the copy must consume the same number of draws
        // per point to stay equal.
        PSRandom again;
        const auto copy = domain->copy();
        EXPECT_EQ(copy->getType(), domain->getType());
        EXPECT_EQ(copy->size(), domain->size());
        int inside = 0;
        for (int i = 0; i < 2000; ++i) {
            const vector3df p = domain->generate(random);
            EXPECT_EQ(p, copy->generate(again));
            inside += domain->within(p) ? 1 : 0;
        }
        // Leaves half a percent for points that rounding puts just outside a boundary.
        EXPECT_GE(inside, 1990) << "type " << domain->getType();
    }
}

TEST(PDomain, SizesAndShapesFollowTheirDefinitions) {
    const PDBox box(vector3df(1, 2, 3), vector3df(0, 0, 0));
    EXPECT_EQ(box.min, vector3df(0, 0, 0));
    EXPECT_EQ(box.max, vector3df(1, 2, 3));
    EXPECT_EQ(box.size(), 6);

    const PDSphere a(vector3df(0, 0, 0), 2, 1), b(vector3df(0, 0, 0), 1, 2);
    EXPECT_EQ(a.outer, b.outer);
    EXPECT_EQ(a.inner, b.inner);
    // A shell's volume is the difference of two balls: 2³ - 1³ = 7, whichever order the radii were
    // given in.
    EXPECT_NEAR(a.size(), 4.0 / 3.0 * M_PI * 7, 1e-4);
    const PDSphere shell(vector3df(0, 0, 0), 2, 2);
    PSRandom random;
    for (int i = 0; i < 100; ++i) EXPECT_NEAR(shell.generate(random).getLength(), 2.0f, 1e-5f);

    const PDCylinder alongX(vector3df(0, 0, 0), vector3df(3, 0, 0), 1);
    EXPECT_EQ(alongX.u, vector3df(0, 1, 0));
    EXPECT_FALSE(alongX.within({-0.1f, 0.5f, 0}));
    EXPECT_FALSE(alongX.within({3.1f, 0.5f, 0}));
    EXPECT_TRUE(alongX.within({1.5f, 0.5f, 0}));
    EXPECT_NEAR(alongX.size(), 3 * M_PI, 1e-4);
    // With equal radii there is no volume, so the size is the lateral area, 2π × 1 × 3.
    EXPECT_NEAR(PDCylinder(vector3df(0, 0, 0), vector3df(3, 0, 0), 1, 1).size(), 3 * 2 * M_PI, 1e-4);

    const PDCylinder flat(vector3df(1, 1, 1), vector3df(1, 1, 1), 1, 0);
    // A zero-length axis has no inverse square; 0 takes its place and keeps within free of a
    // division by zero.
    EXPECT_EQ(flat.inverseAxisSquared, 0);
    EXPECT_TRUE(flat.within({1.5f, 1, 1}));

    const PDBlob sharp(vector3df(0, 0, 0), 0);
    EXPECT_TRUE(std::isfinite(sharp.k1) && std::isfinite(sharp.k2));
}

TEST(PDomain, TransformsDoNotAccumulate) {
    core::matrix4 move;
    move.setTranslation({10, 0, 0});
    PDBox box(2, 2, 2);
    box.transform(move);
    box.transform(move);
    EXPECT_EQ(box.min, vector3df(9, -1, -1));
    EXPECT_EQ(box.max, vector3df(11, 1, 1));
    PDCylinder cylinder(2, 1);
    cylinder.transform(move);
    cylinder.transform(move);
    EXPECT_EQ(cylinder.base, vector3df(10, -1, 0));
    PDPoint point({1, 1, 1});
    point.transform(move);
    EXPECT_EQ(point.point, vector3df(11, 1, 1));
    PDSphere sphere({5, 5, 5}, 1);
    sphere.transform(move);
    // The sphere takes the matrix's translation as its centre and drops the (5, 5, 5) it was built
    // with, unlike the point above, which is moved from its own position.
    EXPECT_EQ(sphere.centre, vector3df(10, 0, 0));
}

}  // namespace
