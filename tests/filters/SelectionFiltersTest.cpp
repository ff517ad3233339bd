// The selection list's work on particle frames: the visibility pass with its Boolean and
// Filtering filters, the Periodic wrap, the BoxCulling marks and visible boxes, the Info
// labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/CommandItem.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "filters/FilterBoolean.h"
#include "filters/FilterBoxCulling.h"
#include "filters/FilterCell.h"
#include "filters/FilterFiltering.h"
#include "filters/FilterInfo.h"
#include "filters/FilterPeriodic.h"
#include "filters/FilterVisibility.h"
#include "params/ParamGroup.h"
#include "render/SortKeys.h"
#include "render/ZSortState.h"
#include "tests/data/FrameAttributesFixture.h"
#include "tests/filters/FilterTestSupport.h"

namespace {

// Joins the filter lists of the base fixture to one periodic cell and one sort state. A test adds
// filters, gives them a transform through Place, then either calls a filter directly or goes
// through RunPass. The first list holds a pointer to the cell, so a test that edits the cell's
// vectors later changes what the filters work with at their next call, without another Place.
class SelectionFiltersTest : public filtertest::FilterListsTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the last line here writes into lists[0].
        FilterListsTest::SetUp();
        cell.InitConfig();  // edges of 10 along x, y, z
        lists[0]->periodicBoundary = &cell;
    }

    // Keys the transform at time 0 and evaluates the list, as a paint does.
    void Place(FilterBase_cls& filter, std::vector<double> t, std::vector<double> r = {0, 0, 0},
               std::vector<double> s = {1, 1, 1}) {
        // The transform goes in through key frames and reaches the filters by the evaluation
        // below. The default arguments are written too: a call that gives a translation alone sets
        // rotation back to 0 and scale to 1, undoing an earlier turned or scaled placement.
        FilterData_cls& data = *filter.GetData();
        data.translateGroup->SetKeyFrame(t, 0.0);
        data.rotationGroup->SetKeyFrame(r, 0.0);
        data.scaleGroup->SetKeyFrame(s, 0.0);
        for (auto& list : lists) list->EvaluateAll(0.0);
    }

    // Builds records whose index equals their place in the array, at full weight, so that a test
    // can read off which particles a pass kept. The pass reorders and reweights the array it is
    // given, hence the tests build fresh records before each further pass.
    static std::vector<SortKey> Records(std::int32_t count) {
        std::vector<SortKey> records(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) records[static_cast<std::size_t>(i)] = {i, 0.0f, kFullSortWeight};
        return records;
    }

    std::int32_t RunPass(std::vector<SortKey>& records, const std::vector<float>& positions,
                         const std::int32_t* ids = nullptr, const std::int64_t* longIds = nullptr) {
        // The particle count comes from the positions and the record count from the records, so
        // the two may differ. The pass works in place and returns the number kept: the vector
        // keeps its size, and just the first entries up to that number may be read afterwards.
        return ApplyVisibilityFilters(records.data(), positions.data(), static_cast<std::int32_t>(positions.size() / 3),
                                      static_cast<std::int32_t>(records.size()), 0.0, state, ids, longIds);
    }

    PeriodicBoundary_cls cell;
    // Keeps the signature written by the last pass, which lets a test compare it with a later
    // state of the list.
    ZSortState_cls state;
};

// Gives x, y, z triples from a seeded generator, so a run can be repeated. The distribution's
// exact values may differ between standard libraries; tests therefore compute what they expect
// from the positions rather than counting on particular numbers.
std::vector<float> RandomPositions(std::size_t count, float low, float high, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> coordinate(low, high);
    std::vector<float> positions(3 * count);
    for (float& value : positions) value = coordinate(generator);
    return positions;
}

// ---------------------------------------------------------------------------------------
// The visibility pass

TEST_F(SelectionFiltersTest, PassWithoutFiltersOrWithOnlyWrapAndCullingKeepsEveryRecord) {
    const std::vector<float> positions = RandomPositions(50, -5, 5, 1);
    std::vector<SortKey> records = Records(50);
    // A marker value: it shows whether a pass over an empty list writes to the state at all.
    state.visibilitySignature = "before";
    EXPECT_EQ(RunPass(records, positions), 50);
    EXPECT_EQ(state.visibilitySignature, "before");  // not touched by an empty list
    for (const SortKey& record : records) EXPECT_EQ(record.weight, kFullSortWeight);

    Add(FILTER_PERIODIC);
    Add(FILTER_BOX_CULLING);
    Add(FILTER_INFO);
    records = Records(50);
    EXPECT_EQ(RunPass(records, positions), 50);
    EXPECT_EQ(state.visibilitySignature, "");
    for (std::int32_t i = 0; i < 50; ++i) {
        EXPECT_EQ(records[static_cast<std::size_t>(i)].index, i);
        EXPECT_EQ(records[static_cast<std::size_t>(i)].weight, kFullSortWeight);
    }
}

TEST_F(SelectionFiltersTest, IntersectBoxKeepsTheParticlesInsideInTheirOrder) {
    auto& filter = static_cast<FilterBoolean_cls&>(Add(FILTER_BOOLEAN));
    // Without a border the box ends sharply. With one, the nearest outer particle at x = -0.12,
    // which is 0.62 from the box's centre, would begin to count once the border factor passed
    // 0.24.
    filter.Data().BorderFactor.value = 0;
    Place(filter, {0.5, 0, 0});  // the box spans x 0 .. 1
    std::vector<float> positions;
    std::vector<std::int32_t> inside;
    for (int i = 0; i < 40; ++i) {
        // Even particles run from x = 0.1 to 0.86 and odd ones from -0.12 to -0.88. The spread
        // makes the translation matter: a box left about the origin would keep particle 1 at -0.12
        // and lose particle 38 at 0.86.
        const float x = (i % 2 == 0) ? 0.1f + 0.02f * i : -0.1f - 0.02f * i;
        positions.insert(positions.end(), {x, 0.1f, -0.2f});
        if (i % 2 == 0) inside.push_back(i);
    }
    std::vector<SortKey> records = Records(40);
    std::reverse(records.begin(), records.end());  // the pass keeps the records' order
    std::reverse(inside.begin(), inside.end());
    const std::int32_t kept = RunPass(records, positions);
    ASSERT_EQ(kept, static_cast<std::int32_t>(inside.size()));
    for (std::int32_t k = 0; k < kept; ++k) {
        EXPECT_EQ(records[static_cast<std::size_t>(k)].index, inside[static_cast<std::size_t>(k)]);
        EXPECT_EQ(records[static_cast<std::size_t>(k)].weight, kFullSortWeight);
    }
}

// A Boolean block without its scale group (a hand-written or older project) reads as the
// unit box: the particles inside it stay.
TEST_F(SelectionFiltersTest, BooleanBlockWithoutScaleLinesKeepsItsBoxsParticles) {
    Add(FILTER_BOOLEAN);
    std::istringstream written(ProjectText());
    std::string text, line;
    bool inScale = false;
    while (std::getline(written, line)) {
        // A group heading switches the flag, which then holds until the next heading, so the Scale
        // heading goes together with the lines below it. The rfind call with position 0 is a test
        // for the start of the line.
        if (line.rfind("-ParamGroup=", 0) == 0) inScale = line.find(" Scale") != std::string::npos;
        if (!inScale) text += line + "\n";
    }
    // Guards the test itself: if the written format changed and the stripping missed the group,
    // the checks below would pass without having tried a block that lacks it.
    ASSERT_EQ(text.find(" Scale\n"), std::string::npos) << text;
    // Starts again from new lists, so that the filter examined below comes from the shortened text
    // and not from the Add above.
    MakeLists();
    ReadProject(text);
    ASSERT_EQ(lists[0]->Count(), 1);
    for (auto& list : lists) list->EvaluateAll(0.0);
    // Inside the unit box about the origin, inside, outside, outside.
    const std::vector<float> positions = {0.1f, 0.2f, -0.3f, -0.45f, 0.4f, 0.0f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f};
    std::vector<SortKey> records = Records(4);
    ASSERT_EQ(RunPass(records, positions), 2);
    EXPECT_EQ(records[0].index, 0);
    EXPECT_EQ(records[1].index, 1);
}

// A scale of 0 on any axis leaves the region empty, for every region and border: an
// intersection keeps nothing, a difference and an addition change nothing, and the matrix
// holds no NaN or infinity.
TEST_F(SelectionFiltersTest, BooleanScaleZeroIsAnEmptyRegion) {
    auto& filter = static_cast<FilterBoolean_cls&>(Add(FILTER_BOOLEAN));
    FilterBooleanData_cls& d = filter.Data();
    const std::vector<float> positions = RandomPositions(200, -1.0f, 1.0f, 3);
    for (int axis = 0; axis < 3; ++axis) {
        // A scale of 2 on the other axes lets the region reach from -1 to 1 there, the whole range
        // of the random positions. An empty result then comes from the zero axis and not from
        // particles lying outside.
        std::vector<double> scale{2, 2, 2};
        scale[static_cast<std::size_t>(axis)] = 0;
        Place(filter, {0, 0, 0}, {0, 0, 0}, scale);
        float m[16];
        std::uint8_t rotated = 0;
        // The false result reports the empty region, yet the matrix must still be filled with
        // finite numbers, since inverting a scale of 0 would otherwise divide by it.
        EXPECT_FALSE(filter.GetRegionMatrix(m, rotated, 0.0)) << "axis " << axis;
        for (float value : m) EXPECT_TRUE(std::isfinite(value)) << "axis " << axis;
        // The loops over regions and operators count from 0 to the last enumerator. An enumerator
        // added after REGION_WEDGE or BOOLEAN_ADD would need these bounds moved to be tested as
        // well.
        for (std::uint32_t region = 0; region <= REGION_WEDGE; ++region) {
            for (float border : {0.0f, 0.3f}) {
                d.RegionType.value = region;
                d.BorderFactor.value = border;
                for (std::uint32_t op = 0; op <= BOOLEAN_ADD; ++op) {
                    d.OperatorType.value = op;
                    // Starting at 0.5 shows a change in either direction, down to 0 or up to 1.
                    // The value is exact in binary, so the comparison below can ask for equality.
                    std::vector<float> weights(200, 0.5f);
                    // The temporary record vector lives until the end of this full expression, so
                    // its data pointer is valid for the duration of the call and no longer.
                    filter.Apply(Records(200).data(), positions.data(), 200, weights.data(), 0.0);
                    const float expected = op == BOOLEAN_INTERSECT ? 0.0f : 0.5f;
                    EXPECT_EQ(std::count(weights.begin(), weights.end(), expected), 200)
                        << "axis " << axis << " region " << region << " border " << border << " op " << op;
                }
            }
        }
    }
}

TEST_F(SelectionFiltersTest, SoftWeightsAreStoredInFixedPointAndTinyOnesKeepTheirRecord) {
    auto& filter = static_cast<FilterBoolean_cls&>(Add(FILTER_BOOLEAN));
    // Border 0.5 puts the outer edge at (1 + 0.5) / 2 = 0.75, with the weight falling from 1 at
    // 0.5 to 0 there. For u = 0.625 that is 1 - 0.125 * 2 / 0.5 = 0.5.
    filter.Data().BorderFactor.value = 0.5f;
    Place(filter, {0, 0, 0});
    // u = 0.625 gives 0.5; 0.74995 gives 0.0002 (below 1/4096); 0.8 gives 0.
    const std::vector<float> positions = {0.625f, 0, 0, 0.74995f, 0, 0, 0.8f, 0, 0, 0, 0, 0};
    std::vector<SortKey> records = Records(4);
    // Whether a record stays is decided on the weight before it is stored. The second one has
    // 0.0002 * 4096 = 0.82, which is cut to 0 rather than rounded to 1, and still it must not be
    // dropped; the particle at 0.8 lies beyond the edge and goes.
    ASSERT_EQ(RunPass(records, positions), 3);
    EXPECT_EQ(records[0].index, 0);
    EXPECT_EQ(records[0].weight, 2048);
    EXPECT_EQ(records[1].index, 1);
    EXPECT_EQ(records[1].weight, 0);
    EXPECT_EQ(records[2].index, 3);
    EXPECT_EQ(records[2].weight, kFullSortWeight);
    EXPECT_TRUE(AnyBooleanWithBorder());
    // An invalid filter does not count as a Boolean with a border, although its border factor is
    // still 0.5.
    filter.Data().FilterValid.value = false;
    EXPECT_FALSE(AnyBooleanWithBorder());
}

TEST_F(SelectionFiltersTest, SignatureFollowsTheValidFlagAndTheRegionAtTheTime) {
    auto& filter = static_cast<FilterBoolean_cls&>(Add(FILTER_BOOLEAN));
    Place(filter, {0, 0, 0});
    const std::vector<float> positions = {0, 0, 0, 3, 0, 0};
    std::vector<SortKey> records = Records(2);
    EXPECT_EQ(RunPass(records, positions), 1);
    // Copied, because the next pass writes the state again while this text serves for comparison
    // to the end of the test.
    const std::string on = state.visibilitySignature;
    EXPECT_NE(on.find("OperatorType=0\n"), std::string::npos);
    EXPECT_NE(on.find("1.000000"), std::string::npos);
    EXPECT_EQ(lists[0]->VisibilitySignature(0.0), on);

    // Switching the filter off has to change the signature, as the set of kept particles changes
    // with it: the particle at x = 3 comes back in the pass below.
    filter.Data().FilterValid.value = false;
    EXPECT_NE(lists[0]->VisibilitySignature(0.0), on);
    records = Records(2);
    EXPECT_EQ(RunPass(records, positions), 2);

    // Every track of the region asks for a re-sort when it changes.
    for (ParamGroup_cls* group : {filter.GetData()->translateGroup.get(), filter.GetData()->rotationGroup.get(),
                                  filter.GetData()->scaleGroup.get()}) {
        for (const Parameter_cls& track : group->tracks) EXPECT_NE(track.refreshFlags & REFRESH_DEPTH_SORT, 0u);
    }

    // A second translate key moves the region after time 0 only.
    filter.Data().FilterValid.value = true;
    // The tracks are made time dependent before the second key is set, so x is 0 at time 0 and 2
    // at time 1.
    for (Parameter_cls& track : filter.GetData()->translateGroup->tracks) track.timeDepend.value = true;
    filter.GetData()->translateGroup->SetKeyFrame({2, 0, 0}, 1.0);
    lists[0]->EvaluateAll(0.0);
    // Adding a key alone must not alter the signature at time 0: it describes the region as
    // evaluated, not the keys behind it. The list is evaluated at the same time as the signature
    // is asked for, here and at 0.5.
    EXPECT_EQ(lists[0]->VisibilitySignature(0.0), on);
    lists[0]->EvaluateAll(0.5);
    EXPECT_NE(lists[0]->VisibilitySignature(0.5), on);
}

// ---------------------------------------------------------------------------------------
// Boolean regions against an evaluator written from the region rules

struct ReferenceRegion {
    // The field order matters, since the test fills this struct by position: region, border, then
    // the lower and upper bounds of radius, elevation and azimuth.
    std::uint32_t region;
    float b;
    // Angles are in degrees. A radius bound of 0 stands for no bound, and the azimuth's upper
    // bound may pass 360 to describe a range that runs through 0. The defaults give a ball of
    // radius 1.
    float rMin = 0, rMax = 1, tMin = -90, tMax = 90, pMin = 0, pMax = 360;
};

// Weight along one axis of the unit box: 1 inside, falling in a straight line to 0 at the outer
// edge on both sides. With b = 0.2 the edge is 0.6, and c = 0.55 gives 1 - 0.05 * 2 / 0.2 = 0.5.
double ReferenceBoxAxis(double c, double b) {
    // The sum is rounded to float before it is halved, so the cut-off lands where single precision
    // arithmetic puts it, although the rest is computed in double.
    const double edge = static_cast<double>(static_cast<float>(1 + b)) * 0.5;
    if (c > edge) return 0;
    if (c > 0.5) return 1 - (c - 0.5) * 2 / b;
    if (c > -0.5) return 1;
    if (c > -edge) return (c + 0.5) * 2 / b + 1;
    return 0;
}

// The same ramp with one side, as a radius has no negative values. With b = 0.3 the edge is 0.65,
// and r = 0.575 gives 1 - 0.075 * 2 / 0.3 = 0.5.
double ReferenceRadial(double r, double b) {
    const double edge = static_cast<double>(static_cast<float>(1 + b)) * 0.5;
    if (r > edge) return 0;
    if (r > 0.5) return 1 - (r - 0.5) * 2 / b;
    return 1;
}

// Weight of an angle against its range, with a border of a degrees beyond either end. The hard
// form counts both bounds as inside. For low = -40 and a = 27, x = -53.5 gives 1 - 13.5 / 27 =
// 0.5.
double ReferenceAngle(double x, double low, double high, double a, bool soft) {
    if (!soft) return (x < low || x > high) ? 0 : 1;
    double f = x < low - a ? 0 : x < low ? 1 - (low - x) / a : 1;
    if (x > high + a) f = 0;
    else if (x > high) f *= 1 - (x - high) / a;
    return f;
}

// Returns the region's share of a point, from 0 to 1, for coordinates already taken into the
// region's own space. A border of 0 selects the sharp tests, which also keeps the ramps from
// dividing by it.
double ReferenceFactor(const ReferenceRegion& g, double u, double v, double w) {
    const bool soft = g.b != 0;
    const double b = g.b;
    switch (g.region) {
    case REGION_BOX:
        // The comparisons are strict, so a point on the box's surface is outside.
        if (!soft) return (std::fabs(u) < 0.5 && std::fabs(v) < 0.5 && std::fabs(w) < 0.5) ? 1 : 0;
        return ReferenceBoxAxis(u, b) * ReferenceBoxAxis(v, b) * ReferenceBoxAxis(w, b);
    case REGION_PLANE:
        if (!soft) return w < 0 ? 1 : 0;
        // The plane's border is used in full and not halved as for the box: with b = 0.3 the
        // weight reaches 0 at w = 0.3 and is 0.5 at w = 0.15.
        return w > b ? 0 : w > 0 ? 1 - w / b : 1;
    case REGION_SPHERE:
        // The squares are summed in float on purpose. The hard tests are compared without
        // tolerance, and a sum in double could put a point close to the surface on the other side.
        if (!soft) return static_cast<float>(u) * static_cast<float>(u) + static_cast<float>(v) * static_cast<float>(v) +
                                  static_cast<float>(w) * static_cast<float>(w) < 0.25f ? 1 : 0;
        return ReferenceRadial(std::sqrt(u * u + v * v + w * w), b);
    case REGION_CYLINDER:
        if (!soft) return (static_cast<float>(u) * static_cast<float>(u) + static_cast<float>(v) * static_cast<float>(v) < 0.25f &&
                           std::fabs(w) < 0.5) ? 1 : 0;
        return ReferenceRadial(std::sqrt(u * u + v * v), b) * ReferenceBoxAxis(w, b);
    // The wedge is the default branch, so a region value not named above is treated as a wedge
    // too.
    default: {
        const double R = std::sqrt(u * u + v * v + w * w);
        const double toDegrees = 57.295827908797776;  // 180 / 3.14159
        const double theta = std::atan2(w, std::sqrt(u * u + v * v)) * toDegrees;
        double phi = std::atan2(v, u) * toDegrees;
        // atan2 gives -180 to 180, and this moves the azimuth to 0 to 360, the scale of the
        // bounds.
        if (phi < 0) phi += 360;
        // For a range past 360 the small angles are lifted by a turn: with 300 to 420, an azimuth
        // of 10 becomes 370 and lies inside, while 200 becomes 560 and lies outside.
        if (g.pMax > 360 && phi < g.pMin) phi += 360;
        double radial = 1;
        if (!soft) {
            if ((g.rMin > 0 && R < g.rMin) || (g.rMax > 0 && R > g.rMax)) radial = 0;
        } else {
            // The radial border is a fraction of the bound it belongs to. With b = 0.3 the inner
            // ramp runs from 0.21 to 0.3 for a minimum of 0.3, so R = 0.255 gives 0.5, and the
            // outer one from 1 to 1.3 for a maximum of 1.
            if (g.rMin > 0) radial = R < g.rMin * (1 - b) ? 0 : R < g.rMin ? 1 - (g.rMin - R) / (b * g.rMin) : 1;
            if (g.rMax > 0) radial *= R > g.rMax * (1 + b) ? 0 : R > g.rMax ? 1 - (R - g.rMax) / (b * g.rMax) : 1;
        }
        // A full circle skips the angle test, since a border or rounding at its ends must not thin
        // out particles where there is no end. The default elevation of -90 to 90 is not such a
        // case and is still tested.
        const double elevation = (g.tMin == -180 && g.tMax == 180) ? 1 : ReferenceAngle(theta, g.tMin, g.tMax, 90 * b, soft);
        const double azimuth = (g.pMin == 0 && g.pMax == 360) ? 1 : ReferenceAngle(phi, g.pMin, g.pMax, 90 * b, soft);
        return radial * elevation * azimuth;
    }
    }
}

TEST_F(SelectionFiltersTest, BooleanMatchesTheReferenceForEveryRegionOperatorAndBorder) {
    constexpr std::int32_t kCount = 1000000;
    const std::vector<float> positions = RandomPositions(kCount, -1.6f, 1.6f, 7);
    const std::vector<SortKey> records = Records(kCount);
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> startWeight(0.0f, 1.0f);
    std::vector<float> initial(kCount);
    // Random starting weights tell the operators apart better than 1 would: with a weight of 1 an
    // addition could not be seen to work.
    for (float& w : initial) w = startWeight(generator);

    auto& filter = static_cast<FilterBoolean_cls&>(Add(FILTER_BOOLEAN));
    FilterBooleanData_cls& d = filter.Data();
    // These bounds must agree with the ReferenceRegion built in the loop below. The outer radius
    // is not set here, and the reference takes 1 for it, the filter's default.
    d.WedgeR.values[0] = 0.3f;
    d.WedgeTheta.values[0] = -40;
    d.WedgeTheta.values[1] = 60;
    d.WedgePhi.values[0] = 30;
    d.WedgePhi.values[1] = 250;
    const struct {
        std::vector<double> r;
        bool diagonal;
    } placements[] = {{{0, 0, 0}, true}, {{30, 20, 10}, false}};
    for (const auto& placement : placements) {
        // Different scales on the axes and an offset on each make a swapped axis or a wrong sign
        // show up as mismatches.
        Place(filter, {0.2, -0.1, 0.3}, placement.r, {1.5, 1, 2});
        float m[16];
        std::uint8_t rotated = 0;
        filter.GetRegionMatrix(m, rotated, 0.0);
        EXPECT_EQ(rotated, placement.diagonal ? 0 : 1);
        // An unrotated placement needs just the matrix diagonal and the offset, a rotated one the
        // whole matrix. The two placements make sure that both ways of computing are compared with
        // the reference.
        EXPECT_EQ(filter.RegionTest(0.0).diagonalOnly, placement.diagonal);
        for (std::uint32_t region = 0; region <= REGION_WEDGE; ++region) {
            for (float border : {0.0f, 0.3f}) {
                const ReferenceRegion g{region, border, 0.3f, 1, -40, 60, 30, 250};
                // The factors do not depend on the operator, so they are worked out once per
                // region and border and used for the three operators below.
                std::vector<double> factors(kCount);
                for (std::int32_t i = 0; i < kCount; ++i) {
                    const float* p = &positions[3 * static_cast<std::size_t>(i)];
                    // The matrix is stored by columns, with the offset in elements 12 to 14. The
                    // sums are kept in float so that the reference starts from single precision
                    // coordinates, without which the exact comparison of the hard tests could not
                    // hold.
                    const float u = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
                    const float v = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
                    const float w = m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14];
                    factors[static_cast<std::size_t>(i)] = ReferenceFactor(g, u, v, w);
                }
                for (std::uint32_t op = 0; op <= BOOLEAN_ADD; ++op) {
                    d.RegionType.value = region;
                    d.BorderFactor.value = border;
                    d.OperatorType.value = op;
                    // Apply changes the weights in place, so each operator starts from a new copy.
                    std::vector<float> weights = initial;
                    filter.Apply(records.data(), positions.data(), kCount, weights.data(), 0.0);
                    int mismatches = 0;
                    // Stops after five mismatches, as a systematic error would otherwise report up
                    // to a million failures for one combination.
                    for (std::int32_t i = 0; i < kCount && mismatches < 5; ++i) {
                        const double f = factors[static_cast<std::size_t>(i)];
                        const double w0 = initial[static_cast<std::size_t>(i)];
                        // With w0 = 0.4 and f = 0.5 an intersection gives 0.2, a difference 0.2
                        // and a soft addition 0.9, capped at 1. A hard addition does not sum: it
                        // sets a particle inside to 1 and leaves one outside at w0.
                        double expected = op == 0 ? w0 * f : op == 1 ? w0 * (1 - f) : border == 0 ? (f > 0 ? 1 : w0)
                                                                                                   : std::min(1.0, w0 + f);
                        const double got = weights[static_cast<std::size_t>(i)];
                        // Hard tests are exact; soft ones differ from the double reference by rounding.
                        const double tolerance = border == 0 ? 0.0 : 2e-5;
                        if (std::fabs(got - expected) > tolerance) {
                            ++mismatches;
                            ADD_FAILURE() << "region " << region << " border " << border << " op " << op << " particle "
                                          << i << ": " << got << " vs " << expected;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(SelectionFiltersTest, BooleanSurfacesBordersAndWedgeBounds) {
    // The region test is used by itself here, with no filter or placement, so the arguments of
    // Factor are coordinates in the region's own space.
    BooleanRegionTest test;
    test.border = 0;
    for (std::uint32_t region : {REGION_BOX, REGION_SPHERE, REGION_CYLINDER}) {
        test.region = region;
        // A point exactly on the surface is outside; 0.5 and its square are exact in float, so
        // rounding plays no part.
        EXPECT_EQ(test.Factor(0.5f, 0, 0), 0.0f) << region;
        EXPECT_EQ(test.Factor(0.49f, 0, 0), 1.0f) << region;
    }
    test.region = REGION_PLANE;
    EXPECT_EQ(test.Factor(0, 0, 0), 0.0f);
    EXPECT_EQ(test.Factor(5, 5, -0.01f), 1.0f);

    test.region = REGION_BOX;
    test.border = 0.2f;
    // The outer edge is at 0.6, which makes 0.55 the middle of the border. Neither 0.55 nor 0.2 is
    // exact in float, hence the comparison with a tolerance.
    EXPECT_FLOAT_EQ(test.Factor(0.55f, 0, 0), 0.5f);
    EXPECT_EQ(test.Factor(0.61f, 0, 0), 0.0f);
    EXPECT_EQ(test.Factor(-0.61f, 0, 0), 0.0f);

    // The default wedge is a ball of radius 1.
    test.region = REGION_WEDGE;
    test.border = 0;
    EXPECT_EQ(test.Factor(0.99f, 0, 0), 1.0f);
    // The distance is the root of 0.98, about 0.99, so this point below the x axis's side of the
    // ball is just inside.
    EXPECT_EQ(test.Factor(0, -0.7f, 0.7f), 1.0f);
    // (Exactly on the axis the elevation is -90.00015: pi is taken as 3.14159.)
    EXPECT_EQ(test.Factor(0, 0.01f, -0.98f), 1.0f);
    EXPECT_EQ(test.Factor(1.01f, 0, 0), 0.0f);
    // Azimuth 300 .. 420 runs through 0.
    test.phiMin = 300;
    test.phiMax = 420;
    const double rad = 3.14159 / 180;
    // Azimuth 10 is below the lower bound of 300 and has to be read as 370 to fall inside; 200
    // becomes 560 and stays outside.
    EXPECT_EQ(test.Factor(0.5f * static_cast<float>(std::cos(10 * rad)), 0.5f * static_cast<float>(std::sin(10 * rad)), 0), 1.0f);
    EXPECT_EQ(test.Factor(0.5f * static_cast<float>(std::cos(200 * rad)), 0.5f * static_cast<float>(std::sin(200 * rad)), 0), 0.0f);
    // No inner bound at R min 0, none outside at R max 0.
    test.phiMin = 0;
    test.phiMax = 360;
    test.rMax = 0;
    EXPECT_EQ(test.Factor(50, 0, 0), 1.0f);
}

TEST_F(SelectionFiltersTest, BooleanTurnedPoseTurnsTheRegionAndUnknownOperatorsChangeNothing) {
    auto& filter = static_cast<FilterBoolean_cls&>(Add(FILTER_BOOLEAN));
    filter.Data().BorderFactor.value = 0;
    filter.Data().RegionType.value = REGION_BOX;
    Place(filter, {0, 0, 0}, {0, 0, 0}, {4, 1, 1});  // a bar along x
    const std::vector<float> positions = {1.5f, 0, 0, 1.1f, 1.1f, 0};
    std::vector<float> weights = {1, 1};
    filter.Apply(Records(2).data(), positions.data(), 2, weights.data(), 0.0);
    // The bar reaches from -2 to 2 along x and from -0.5 to 0.5 across it, so 1.5 on the axis is
    // inside and y = 1.1 is not.
    EXPECT_EQ(weights, (std::vector<float>{1, 0}));
    // The filter's own rotation is 0, but its pose is turned by 45 degrees about z (as a
    // turning parent would): the bar lies along the diagonal.
    Orientation& o = filter.GetData()->worldPose.orientation;
    const double c = std::sqrt(0.5);
    const double direction[3] = {c, c, 0}, up[3] = {0, 0, 1};
    // The pose is written directly, after Place, and the list is not evaluated again, because an
    // evaluation would work the pose out anew from the filter's own rotation of 0.
    std::copy(direction, direction + 3, o.direction);
    std::copy(up, up + 3, o.up);
    EXPECT_FALSE(filter.RegionTest(0.0).diagonalOnly);
    weights = {1, 1};
    filter.Apply(Records(2).data(), positions.data(), 2, weights.data(), 0.0);
    // The results swap: the second point lies 1.56 along the diagonal and 0 off it, while the
    // first one is now 1.06 off the bar, beyond its half width of 0.5.
    EXPECT_EQ(weights, (std::vector<float>{0, 1}));

    filter.Data().OperatorType.value = 3;
    weights = {0.25f, 0.75f};
    filter.Apply(Records(2).data(), positions.data(), 2, weights.data(), 0.0);
    EXPECT_EQ(weights, (std::vector<float>{0.25f, 0.75f}));
}

// ---------------------------------------------------------------------------------------
// Filtering

TEST_F(SelectionFiltersTest, FilteringListsByIndex) {
    // Two numbers are a range and three are first, step and last: 1-2-9 shows 1, 3, 5, 7, 9, and
    // 1-9-2 shows 1 alone because the next would be 10. A falling range is empty, -4-2 runs from
    // -4 to 2 and shows 0, 1, 2, and parts that are no number are passed over. Ranges end at the
    // particle count however large their last number is.
    const struct {
        const char* list;
        std::int32_t count;
        std::vector<std::int32_t> shown;
    } cases[] = {
        {"0", 15, {0}},
        {"1-2-9, 20", 15, {1, 3, 5, 7, 9}},
        {"1-9", 15, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"1-9-2", 15, {1}},
        {"5-3", 15, {}},
        {"-4-2", 15, {0, 1, 2}},
        {"-3, 5", 15, {0, 5}},
        {"-3", 15, {}},
        {"", 15, {}},
        {" 7 , x, 12-", 15, {7, 12}},
        {"3-1000000000000", 6, {3, 4, 5}},
    };
    auto& filter = static_cast<FilterFiltering_cls&>(Add(FILTER_FILTERING));
    for (const auto& c : cases) {
        // One filter takes the lists in turn, so each case also relies on the changed text being
        // noticed.
        filter.Data().FilteringString.valueText = c.list;
        std::vector<float> weights(static_cast<std::size_t>(c.count), 1.0f);
        filter.Apply(Records(c.count).data(), c.count, c.count, weights.data(), nullptr, nullptr);
        std::vector<std::int32_t> shown;
        for (std::int32_t i = 0; i < c.count; ++i) {
            if (weights[static_cast<std::size_t>(i)] > 0) shown.push_back(i);
        }
        EXPECT_EQ(shown, c.shown) << '"' << c.list << '"';
    }
}

TEST_F(SelectionFiltersTest, FilteringByIdModesAndOrderWithBoolean) {
    auto& boolean = static_cast<FilterBoolean_cls&>(Add(FILTER_BOOLEAN));
    boolean.Data().BorderFactor.value = 0;
    Place(boolean, {0, 0, 0});
    // Added after the Boolean filter and so applied after it. The order counts for the force mode,
    // which brings back a particle that the box has already removed.
    auto& filter = static_cast<FilterFiltering_cls&>(Add(FILTER_FILTERING));
    FilterFilteringData_cls& d = filter.Data();
    d.IndexType.value = 1;
    d.FilteringString.valueText = "100-200";
    // Particles 0, 1 inside the box, 2, 3 outside; IDs 150, 250, 150, 1000000000000.
    const std::vector<float> positions = {0, 0, 0, 0.1f, 0, 0, 3, 0, 0, 3, 3, 3};
    const std::int64_t longIds[4] = {150, 250, 150, 1000000000000LL};
    // The last ID does not fit into 32 bits, so the two arrays differ there. Neither value is in
    // the list of 100 to 200.
    const std::int32_t ids[4] = {150, 250, 150, -5};
    const struct {
        std::uint32_t mode;
        const std::int64_t* longIds;
        std::vector<std::int32_t> kept;
    } cases[] = {
        {FILTERING_SHOW, longIds, {0}},
        {FILTERING_HIDE, longIds, {1}},
        {FILTERING_FORCE, longIds, {0, 1, 2}},  // listed particle 2 back to weight 1
        {FILTERING_SHOW, nullptr, {0}},         // 32-bit IDs when there are no 64-bit ones
    };
    // Showing keeps particle 0, inside the box and listed. Hiding keeps particle 1, inside and not
    // listed. Forcing leaves 0 and 1 as the box left them and adds the listed particle 2.
    for (const auto& c : cases) {
        d.FilteringType.value = c.mode;
        std::vector<SortKey> records = Records(4);
        const std::int32_t kept = RunPass(records, positions, ids, c.longIds);
        std::vector<std::int32_t> indices;
        for (std::int32_t k = 0; k < kept; ++k) indices.push_back(records[static_cast<std::size_t>(k)].index);
        EXPECT_EQ(indices, c.kept) << c.mode;
        for (std::int32_t k = 0; k < kept; ++k) EXPECT_EQ(records[static_cast<std::size_t>(k)].weight, kFullSortWeight);
    }
    // ID mode on a frame without IDs changes nothing.
    d.FilteringType.value = FILTERING_SHOW;
    // Both box particles stay, including the one with ID 250, which the show mode would have
    // removed had the IDs been given.
    std::vector<SortKey> records = Records(4);
    EXPECT_EQ(RunPass(records, positions), 2);
}

TEST_F(SelectionFiltersTest, FilteringListIsParsedOnceAPerTextChange) {
    auto& filter = static_cast<FilterFiltering_cls&>(Add(FILTER_FILTERING));
    filter.Data().FilteringString.valueText = "1000000000000";
    filter.Data().IndexType.value = 1;
    const std::int64_t ids[2] = {1000000000000LL, 5};
    std::vector<float> weights(2, 1.0f);
    for (int pass = 0; pass < 3; ++pass) filter.Apply(Records(2).data(), 2, 2, weights.data(), nullptr, ids);
    EXPECT_EQ(weights, (std::vector<float>{1, 0}));
    // Three passes over an unchanged text must parse it once; the weights stay as they are when
    // the same list is applied again.
    EXPECT_EQ(filter.parser.ParseCount(), 1);
    filter.Data().FilteringString.valueText = "5";
    weights.assign(2, 1.0f);
    for (int pass = 0; pass < 3; ++pass) filter.Apply(Records(2).data(), 2, 2, weights.data(), nullptr, ids);
    EXPECT_EQ(weights, (std::vector<float>{0, 1}));
    EXPECT_EQ(filter.parser.ParseCount(), 2);
    // The list stands for later frames with more particles.
    weights.assign(3, 1.0f);
    filter.Data().IndexType.value = 0;
    filter.Apply(Records(3).data(), 3, 3, weights.data(), nullptr, nullptr);
    // The new list is first used with one particle, although it names index 2. Were it cut to the
    // particle count while being parsed, the call with three particles below would show nothing.
    filter.Data().FilteringString.valueText = "2";
    weights.assign(3, 1.0f);
    filter.Apply(Records(3).data(), 1, 1, weights.data(), nullptr, nullptr);
    weights.assign(3, 1.0f);
    filter.Apply(Records(3).data(), 3, 3, weights.data(), nullptr, nullptr);
    EXPECT_EQ(weights, (std::vector<float>{0, 0, 1}));
}

// ---------------------------------------------------------------------------------------
// Periodic

TEST_F(SelectionFiltersTest, PeriodicWrapsIntoTheFiltersCell) {
    // The cell at the origin covers 0 up to but not including 10, so 10 goes to 0, -0.5 to 9.5 and
    // 10003 to 3. Moved by 5 along x it covers 5 to 15, so 4 goes to 14 and 15 to 5.
    const struct {
        const char* name;
        std::vector<double> t, r;
        std::vector<float> in, out;
    } cases[] = {
        {"origin", {0, 0, 0}, {0, 0, 0}, {12.5f, -0.5f, 10, 1e4f + 3, 2, 2}, {2.5f, 9.5f, 0, 3, 2, 2}},
        {"translated", {5, 0, 0}, {0, 0, 0}, {4, 1, 1, 15, 1, 1}, {14, 1, 1, 5, 1, 1}},
    };
    auto& filter = static_cast<FilterPeriodic_cls&>(Add(FILTER_PERIODIC));
    for (const auto& c : cases) {
        Place(filter, c.t, c.r);
        std::vector<float> positions = c.in;
        filter.Apply(positions.data(), static_cast<std::int64_t>(positions.size() / 3));
        // The tolerance allows for the far coordinate: near 10003 neighbouring floats are about
        // 0.001 apart.
        for (std::size_t i = 0; i < positions.size(); ++i) EXPECT_NEAR(positions[i], c.out[i], 1e-3) << c.name << " " << i;
    }
    // Turned by 45 degrees about z: the wrap follows the turned axes (local x the pose's
    // direction, local y up x direction).
    Place(filter, {0, 0, 0}, {0, 0, 45});
    const Orientation& o = filter.GetData()->worldPose.orientation;
    const double x[3] = {o.direction[0], o.direction[1], o.direction[2]};
    // This is up cross direction for an up vector along z, so the two axes are at right angles
    // whichever way the 45 degrees turn.
    const double y[3] = {-o.direction[1], o.direction[0], 0};
    EXPECT_NEAR(std::fabs(x[0]), std::sqrt(0.5), 1e-6);
    std::vector<float> turned(3), expected(3);
    for (int k = 0; k < 3; ++k) {
        // The point sits at 12.5, 13, 2 along the turned axes and has to come back to 2.5, 3, 2.
        // Wrapping along the world axes would give a different place.
        turned[static_cast<std::size_t>(k)] = static_cast<float>(12.5 * x[k] + 13 * y[k] + (k == 2 ? 2 : 0));
        expected[static_cast<std::size_t>(k)] = static_cast<float>(2.5 * x[k] + 3 * y[k] + (k == 2 ? 2 : 0));
    }
    filter.Apply(turned.data(), 1);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(turned[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)], 1e-4) << k;
}

TEST_F(SelectionFiltersTest, PeriodicShearedCellsTwoFiltersAndFlatCells) {
    // A sheared cell: A = (10, 0, 0), B = (4, 10, 0), C = (0, 0, 10).
    cell.PeriodicBaseVector[1].values[0] = 4;
    auto& first = static_cast<FilterPeriodic_cls&>(Add(FILTER_PERIODIC));
    Place(first, {0, 0, 0});
    const float a[3] = {10, 0, 0}, b[3] = {4, 10, 0};
    // Turns fractions of A and B into a position, so the expected result can be stated as a
    // fraction between 0 and 1: whole numbers of cells drop out and the rest remains.
    auto point = [&](float fa, float fb) {
        return std::vector<float>{fa * a[0] + fb * b[0], fa * a[1] + fb * b[1], 1};
    };
    std::vector<float> positions = point(1.25f, 0.5f);
    // A thousand cells away on the negative side: -1000.25 has to become 0.75 and not 0.25 or
    // -0.25. The looser tolerance below is for the rounding of coordinates near 10000.
    const std::vector<float> far = point(-1000.25f, 3.5f);
    positions.insert(positions.end(), far.begin(), far.end());
    first.Apply(positions.data(), 2);
    const std::vector<float> expected0 = point(0.25f, 0.5f), expected1 = point(0.75f, 0.5f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(positions[static_cast<std::size_t>(k)], expected0[static_cast<std::size_t>(k)], 1e-3);
        EXPECT_NEAR(positions[static_cast<std::size_t>(3 + k)], expected1[static_cast<std::size_t>(k)], 1e-2);
    }

    // Two filters wrap twice, the second into its own cell.
    cell.PeriodicBaseVector[1].values[0] = 0;
    auto& second = static_cast<FilterPeriodic_cls&>(Add(FILTER_PERIODIC));
    Place(second, {5, 0, 0});
    // Placing the second filter before the first does not change the order of the wraps, which
    // follows the list.
    Place(first, {0, 0, 0});
    frametest::Attributes attributes;
    SnapData_cls snap;
    snap.Allocate(1);
    const float start[3] = {23, 1, 1};
    std::copy(start, start + 3, snap.Positions.get());
    SnapFrame_cls* frame = SnapFrame_cls::Build(&snap, attributes.pointers, 0.0f, 1, 0.0, 0, true, {});
    WrapPeriodicFilters(*frame);
    EXPECT_NEAR(frame->Positions[0], 13.0f, 1e-4);  // 3 after the first, 13 after the second

    // Cells without length or volume leave positions as they are.
    for (int flat = 0; flat < 2; ++flat) {
        // First A has no length, then A and B are the same vector and span no volume. In both
        // cases no fractions can be computed, and x = 23 must stay although it lies well outside
        // the former cell.
        cell.PeriodicBaseVector[0].values[0] = flat == 0 ? 0.0f : 10.0f;
        if (flat == 1) cell.PeriodicBaseVector[1].values[0] = 10;  // B parallel to A
        if (flat == 1) cell.PeriodicBaseVector[1].values[1] = 0;
        std::vector<float> p = {23, 1, 1};
        first.Apply(p.data(), 1);
        EXPECT_EQ(p, (std::vector<float>{23, 1, 1})) << flat;
    }
    SnapFrame_cls::Release(frame);
}

// ---------------------------------------------------------------------------------------
// BoxCulling

SnapFrame_cls* BuildFrame(SnapData_cls& snap, frametest::Attributes& attributes, const std::vector<float>& positions) {
    // The snapshot must have its arrays before the positions are copied in. The caller gets the
    // frame and has to hand it back through SnapFrame_cls::Release.
    snap.Allocate(static_cast<std::int64_t>(positions.size() / 3));
    std::copy(positions.begin(), positions.end(), snap.Positions.get());
    return SnapFrame_cls::Build(&snap, attributes.pointers, 0.0f, 1, 0.0, 0, true, {});
}

TEST_F(SelectionFiltersTest, BoxCullingMarksWrapIntoTheGrid) {
    auto& filter = static_cast<FilterBoxCulling_cls&>(Add(FILTER_BOX_CULLING));
    Place(filter, {0, 0, 0});
    // The range covers several cells in both directions, so negative coordinates are tested as
    // well as those past the upper face.
    const std::vector<float> positions = RandomPositions(20000, -15, 25, 3);
    frametest::Attributes attributes;
    SnapData_cls snap;
    SnapFrame_cls* frame = BuildFrame(snap, attributes, positions);
    MarkBoxCullingParticles(*frame);
    ASSERT_NE(frame->BoxMarks, nullptr);
    EXPECT_EQ(frame->BoxMarkCount, 64);
    std::vector<bool> seen(64, false);
    for (std::int32_t i = 0; i < frame->Count; ++i) {
        const float* p = &positions[3 * static_cast<std::size_t>(i)];
        int index[3];
        for (int a = 0; a < 3; ++a) {
            const int k = static_cast<int>(std::floor(p[a] / 2.5f));
            // The remainder keeps the sign of its left side in C++, hence the added 4: x = -1 lies
            // in slab -1, which becomes 3, the last one of the neighbouring image.
            index[a] = ((k % 4) + 4) % 4;
        }
        // A runs fastest, then B, then C: the sub-box 1, 2, 3 has the number 1 + 4 * (2 + 4 * 3) =
        // 57.
        const int expected = index[0] + 4 * (index[1] + 4 * index[2]);
        ASSERT_EQ(frame->BoxMarks[i], expected) << i;
        seen[static_cast<std::size_t>(expected)] = true;
    }
    // Makes sure that no sub-box went untested.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 64);

    // Just beyond the upper face along A: the periodic image's first sub-box.
    SnapData_cls edgeSnap;
    SnapFrame_cls* edge = BuildFrame(edgeSnap, attributes, {10.001f, 1, 1, std::nanf(""), 1, 1});
    MarkBoxCullingParticles(*edge);
    EXPECT_EQ(edge->BoxMarks[0], 0);
    // A position that is no number has no proper sub-box, but its mark must still be below 64,
    // because marks are used to look up the boxes' visibility.
    EXPECT_LT(edge->BoxMarks[1], 64);
    SnapFrame_cls::Release(edge);

    // A flat cell marks nothing and no box count is left for the drawer to match.
    cell.PeriodicBaseVector[2].values[2] = 0;
    // A mark set by hand, which shows that the call below leaves the marks alone and resets their
    // count instead.
    frame->BoxMarks[0] = 63;
    filter.MarkParticles(*frame);
    EXPECT_EQ(frame->BoxMarkCount, 0);
    EXPECT_EQ(frame->BoxMarks[0], 63);
    SnapFrame_cls::Release(frame);
}

// A Box Culling filter just made marks by its own placement at once: the frame built for it
// comes before any paint has evaluated the list.
TEST_F(SelectionFiltersTest, ANewBoxCullingFilterMarksByItsPlacementBeforeAnyEvaluation) {
    // Place is left out here on purpose, since it would evaluate the lists and hide a filter that
    // does not know its placement yet.
    Add(FILTER_BOX_CULLING);
    const std::vector<float> positions = RandomPositions(2000, 0, 10, 5);
    frametest::Attributes attributes;
    SnapData_cls snap;
    SnapFrame_cls* frame = BuildFrame(snap, attributes, positions);
    MarkBoxCullingParticles(*frame);
    ASSERT_NE(frame->BoxMarks, nullptr);
    for (std::int32_t i = 0; i < frame->Count; ++i) {
        const float* p = &positions[3 * static_cast<std::size_t>(i)];
        int index[3];
        // The positions lie in the cell itself, so no wrapping is needed; the minimum holds the
        // index in the grid should a quotient at the upper end come out as 4.
        for (int a = 0; a < 3; ++a) index[a] = std::min(3, static_cast<int>(std::floor(p[a] / 2.5f)));
        ASSERT_EQ(frame->BoxMarks[i], index[0] + 4 * (index[1] + 4 * index[2])) << i;
    }
    SnapFrame_cls::Release(frame);
}

TEST_F(SelectionFiltersTest, BoxCullingShearedCellMarksByFractionalCoordinates) {
    cell.PeriodicBaseVector[1].values[0] = 4;
    cell.PeriodicBaseVector[2].values[0] = -3;
    cell.PeriodicBaseVector[2].values[1] = 2;
    auto& filter = static_cast<FilterBoxCulling_cls&>(Add(FILTER_BOX_CULLING));
    // A different count along B shows up a mix-up of the axes in the numbering: 4 * 3 * 4 makes 48
    // boxes.
    filter.Data().BoxNum.values[1] = 3;
    Place(filter, {1, 2, 3});
    const std::vector<float> positions = RandomPositions(5000, -20, 30, 5);
    frametest::Attributes attributes;
    SnapData_cls snap;
    SnapFrame_cls* frame = BuildFrame(snap, attributes, positions);
    MarkBoxCullingParticles(*frame);
    EXPECT_EQ(frame->BoxMarkCount, 48);
    // Fractions solved in double precision from x = f0 A + f1 B + f2 C.
    const double A[3] = {10, 0, 0}, B[3] = {4, 10, 0}, C[3] = {-3, 2, 10};
    const int n[3] = {4, 3, 4};
    int mismatches = 0;
    for (std::int32_t i = 0; i < frame->Count; ++i) {
        const float* p = &positions[3 * static_cast<std::size_t>(i)];
        const double x[3] = {p[0] - 1.0, p[1] - 2.0, p[2] - 3.0};
        // A has no y or z part and B no z part, so the fractions can be solved one after the other
        // from C back to A. The order matters, since f1 needs f2 and f0 needs both.
        const double f2 = x[2] / C[2];
        const double f1 = (x[1] - f2 * C[1]) / B[1];
        const double f0 = (x[0] - f1 * B[0] - f2 * C[0]) / A[0];
        const double f[3] = {f0, f1, f2};
        int index[3];
        bool nearFace = false;
        for (int a = 0; a < 3; ++a) {
            const double q = f[a] * n[a];
            // Remembers a point within 0.0001 of a face between sub-boxes on any axis, where the
            // last digits decide which side it falls on.
            nearFace = nearFace || std::fabs(q - std::round(q)) < 1e-4;
            index[a] = ((static_cast<int>(std::floor(q)) % n[a]) + n[a]) % n[a];
        }
        if (nearFace) continue;  // single precision may take the neighbour there
        if (frame->BoxMarks[i] != index[0] + n[0] * (index[1] + n[1] * index[2])) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    SnapFrame_cls::Release(frame);
}

TEST_F(SelectionFiltersTest, BoxCullingCountsFromAProjectAreHeldToTheGrid) {
    const struct {
        const char* line;
        // Expected counts after limiting to 1 to 16 per axis: 0 and -7 rise to 1, while 1000 and a
        // number too large for 32 bits fall to 16.
        std::array<std::int32_t, 3> counts;
    } cases[] = {{"BoxNum=0 0 0", {1, 1, 1}}, {"BoxNum=1000 1 1", {16, 1, 1}}, {"BoxNum=-7 5 99999999999", {1, 5, 16}}};
    for (const auto& c : cases) {
        // Clears the filter left by the case before, so that exactly one is in the list and At(0)
        // is the one just read.
        lists[0]->DeleteAll();
        ReadProject(std::string("---FilterCtrl0Begin\n-FilterBegin\nFilterType=11\n") + c.line +
                    "\n-ConstParamEnd\n-FilterEnd\n---FilterCtrl0End\n");
        ASSERT_EQ(lists[0]->Count(), 1) << c.line;
        // The cast is unchecked and relies on the type number in the text above standing for a Box
        // Culling filter.
        auto& filter = static_cast<FilterBoxCulling_cls&>(*lists[0]->At(0));
        EXPECT_EQ(filter.Data().BoxCounts(), c.counts) << c.line;
        Place(filter, {0, 0, 0});
        frametest::Attributes attributes;
        SnapData_cls snap;
        SnapFrame_cls* frame = BuildFrame(snap, attributes, RandomPositions(2000, -30, 30, 9));
        filter.MarkParticles(*frame);
        const std::int32_t total = c.counts[0] * c.counts[1] * c.counts[2];
        EXPECT_EQ(frame->BoxMarkCount, total);
        for (std::int32_t i = 0; i < frame->Count; ++i) ASSERT_LT(frame->BoxMarks[i], total);
        SnapFrame_cls::Release(frame);
    }
}

// A perspective camera at the eye looking down -z (what gluPerspective and gluLookAt give
// for the identity view), 60 degrees, aspect 1, near 1, far 100.
void Perspective(double projection[16]) {
    std::fill(projection, projection + 16, 0.0);
    // The cotangent of half the opening angle, about 1.73. With an aspect of 1 it serves for both
    // x and y.
    const double f = 1 / std::tan(30 * 3.141592653589793 / 180), nearZ = 1, farZ = 100;
    projection[0] = f;
    projection[5] = f;
    projection[10] = (farZ + nearZ) / (nearZ - farZ);
    // Stored by columns, this makes the fourth clip coordinate equal to -z, which is positive in
    // front of the eye. Together with the two depth terms, z = -1 comes out at depth -1 and z =
    // -100 at depth 1.
    projection[11] = -1;
    projection[14] = 2 * farZ * nearZ / (nearZ - farZ);
}

TEST_F(SelectionFiltersTest, BoxCullingCullsBoxesBehindTheCameraAndKeepsEveryVisibleParticle) {
    double modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double projection[16];
    Perspective(projection);
    const int viewport[4] = {0, 0, 200, 200};
    auto& filter = static_cast<FilterBoxCulling_cls&>(Add(FILTER_BOX_CULLING));
    // A single box makes the whole cell one yes or no answer.
    filter.Data().BoxNum.values[0] = filter.Data().BoxNum.values[1] = filter.Data().BoxNum.values[2] = 1;
    Place(filter, {-5, -5, 5});  // the cell lies behind the eye
    filter.MarkVisibleBoxes(modelview, projection, viewport);
    EXPECT_EQ(filter.visibleBoxes, std::vector<std::uint8_t>{0});
    // The cell now spans z -30 to -20, in front of the eye and well within the picture.
    Place(filter, {-5, -5, -30});
    filter.MarkVisibleBoxes(modelview, projection, viewport);
    EXPECT_EQ(filter.visibleBoxes, std::vector<std::uint8_t>{1});

    // A turned grid of 4 x 4 x 4 before the eye: every particle that lands in the picture
    // lies in a sub-box marked visible, and some sub-boxes are culled.
    for (auto& value : filter.Data().BoxNum.values) value = 4;
    // No margin is the strictest setting: a box test that is too tight is not covered up by extra
    // room.
    filter.Data().Margin.value = 0;
    Place(filter, {-6, -4, -16}, {0, 0, 30});
    modelview[0] = 3;  // a narrow view: zoomed along x
    // Particles inside the turned cell only: outside it they count in a periodic image.
    std::vector<float> positions = RandomPositions(40000, 0, 1, 13);
    const FilterCell turnedCell(cell, *filter.GetData());
    for (std::size_t i = 0; i < positions.size(); i += 3) {
        double local[3];
        // The random numbers are fractions of the cell's edge of 10. The three local values are
        // worked out before ToWorld writes over them in the same array.
        for (int k = 0; k < 3; ++k) local[k] = 10.0 * positions[i + static_cast<std::size_t>(k)];
        turnedCell.ToWorld(local, &positions[i]);
    }
    frametest::Attributes attributes;
    SnapData_cls snap;
    SnapFrame_cls* frame = BuildFrame(snap, attributes, positions);
    // The marks and the box visibility are worked out separately, and UsableFor below confirms
    // that they belong together before the marks are looked up.
    filter.MarkParticles(*frame);
    filter.MarkVisibleBoxes(modelview, projection, viewport);
    ASSERT_TRUE(filter.UsableFor(*frame));
    int onScreen = 0;
    for (std::int32_t i = 0; i < frame->Count; ++i) {
        const float* p = &positions[3 * static_cast<std::size_t>(i)];
        double eye[4] = {0, 0, 0, 1};
        for (int r = 0; r < 4; ++r) eye[r] = modelview[r] * p[0] + modelview[4 + r] * p[1] + modelview[8 + r] * p[2] + modelview[12 + r];
        double clip[4];
        for (int r = 0; r < 4; ++r) {
            clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] + projection[12 + r];
        }
        // Points at or behind the eye are passed over, because the division would mirror them into
        // the picture.
        if (clip[3] <= 0) continue;
        const double x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
        if (std::fabs(x) >= 1 || std::fabs(y) >= 1 || std::fabs(z) >= 1) continue;
        ++onScreen;
        // Checked in one direction: a particle in the picture must be in a visible box. A visible
        // box without such a particle is allowed, as that costs drawing time but loses nothing.
        EXPECT_TRUE(filter.IsMarkVisible(frame->BoxMarks[i])) << i;
    }
    // The three counts below keep the test from passing idly: there must be particles in the
    // picture, boxes that are culled and boxes that are not.
    EXPECT_GT(onScreen, 100);
    EXPECT_GT(std::count(filter.visibleBoxes.begin(), filter.visibleBoxes.end(), 0), 0);
    EXPECT_GT(std::count(filter.visibleBoxes.begin(), filter.visibleBoxes.end(), 1), 0);

    // A flat cell culls nothing.
    cell.PeriodicBaseVector[0].values[0] = 0;
    filter.MarkVisibleBoxes(modelview, projection, viewport);
    // With no usable grid the boxes are marked visible, so that no particle is lost.
    EXPECT_EQ(std::count(filter.visibleBoxes.begin(), filter.visibleBoxes.end(), 1), 64);
    SnapFrame_cls::Release(frame);
}

// ---------------------------------------------------------------------------------------
// Info

TEST_F(SelectionFiltersTest, InfoLabelsTheListedVisibleParticles) {
    using Label = std::tuple<std::string, float, float, float>;
    std::vector<Label> labels;
    const InfoLabelSink sink = [&](const std::string& text, float x, float y, float z) {
        labels.emplace_back(text, x, y, z);
        // True asks for further labels; the last part of this test uses a sink that returns false.
        return true;
    };
    auto& info = static_cast<FilterInfo_cls&>(Add(FILTER_INFO));
    const std::vector<float> positions = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    const std::int32_t ids[4] = {40, 7, 2, 9};
    const std::int64_t longIds[4] = {5000000000LL, 7, 2, 9};
    std::vector<SortKey> visible = Records(4);
    // Leaves three records for 0, 1 and 3, while the positions and IDs still hold four entries,
    // since records refer to particles by index.
    visible.erase(visible.begin() + 2);  // particle 2 removed by the pass

    info.Draw(visible.data(), positions.data(), ids, nullptr, 4, 3, sink);
    EXPECT_EQ(labels, (std::vector<Label>{{"0", 0.f, 0.f, 0.f}}));

    // The label shows the number the list is matched against, index or ID, with 64-bit IDs
    // preferred where given. In ID mode 0-2, 9 names the particles with ID 2 and 9, but the first
    // is particle 2, which is not visible, so 9 alone remains.
    const struct {
        const char* list;
        std::uint32_t byId;
        const std::int64_t* longIds;
        std::vector<std::string> texts;
    } cases[] = {
        {"all", 0, nullptr, {"0", "1", "3"}},
        {" all", 0, nullptr, {}},  // a list without a number
        {"all", 1, nullptr, {"40", "7", "9"}},
        {"all", 1, longIds, {"5000000000", "7", "9"}},
        {"0-2, 9", 1, nullptr, {"9"}},
        {"2-9", 1, nullptr, {"7", "9"}},
    };
    for (const auto& c : cases) {
        info.Data().InfoString.valueText = c.list;
        info.Data().IndexType.value = c.byId;
        labels.clear();
        info.Draw(visible.data(), positions.data(), ids, c.longIds, 4, 3, sink);
        std::vector<std::string> texts;
        for (const Label& label : labels) texts.push_back(std::get<0>(label));
        EXPECT_EQ(texts, c.texts) << c.list << " " << c.byId;
    }
    // ID mode without IDs labels by index.
    info.Data().InfoString.valueText = "1";
    labels.clear();
    // The ID mode is still on from the last case; without either ID array the list's 1 is taken as
    // index 1.
    info.Draw(visible.data(), positions.data(), nullptr, nullptr, 4, 3, sink);
    EXPECT_EQ(labels, (std::vector<Label>{{"1", 1.f, 1.f, 1.f}}));

    // Two filters label the same particle twice, in list order; an invalid one labels nothing.
    auto& second = static_cast<FilterInfo_cls&>(Add(FILTER_INFO));
    second.Data().InfoString.valueText = "1";
    auto& third = static_cast<FilterInfo_cls&>(Add(FILTER_INFO));
    // A new filter labels particle 0, as the first check of this test shows, so the flag is what
    // keeps a "0" out of the result.
    third.Data().FilterValid.value = false;
    info.Data().IndexType.value = 0;
    frametest::Attributes attributes;
    SnapData_cls snap;
    SnapFrame_cls* frame = BuildFrame(snap, attributes, positions);
    labels.clear();
    lists[0]->QueueParticleLabels(*frame, visible.data(), 3, sink);
    EXPECT_EQ(labels, (std::vector<Label>{{"1", 1.f, 1.f, 1.f}, {"1", 1.f, 1.f, 1.f}}));

    // A sink that wants no more (the drawing was stopped) ends the filter's labels and the
    // list's: after "0" of "all", neither "1" nor the second filter's label is queued.
    info.Data().InfoString.valueText = "all";
    labels.clear();
    lists[0]->QueueParticleLabels(*frame, visible.data(), 3, [&](const std::string& text, float x, float y, float z) {
        labels.emplace_back(text, x, y, z);
        // The sink records the label before it declines, so the one already handed over counts and
        // the next is not offered.
        return false;
    });
    EXPECT_EQ(labels, (std::vector<Label>{{"0", 0.f, 0.f, 0.f}}));
    SnapFrame_cls::Release(frame);
}

}  // namespace
