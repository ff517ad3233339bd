/*
 * Prepares what a scene background needs: stars, the image paths of two textures and a filled rim
 * for round fisheye images. PrepareStars compares the settings with those of the last build, then
 * makes random stars or reads a star list, reporting trouble through commandpost and the panel.
 * ReadStarList does the parsing and only returns a state and counts, so StarListProblem can use it
 * to word a message without a filter. Both star sources place their stars with PushOut and share
 * the curves that turn brightness into size and alpha.
 */
#include "filters/FilterBG.h"
#include "filters/FilterKind.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/ByteSource.h"
#include "core/CommandPost.h"
#include "core/NumberFormat.h"
#include "core/Random15.h"
#include "filters/FilterCtrl.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "render/ColorCurve.h"

namespace {

// Degrees to radians as the rest of the program converts them.
constexpr float kStarRadiansPerDegree = 3.14159f / 180.0f;
// A star list is read line by line up to this many lines, whatever they hold.
constexpr std::size_t kMaxStarListLines = 10 * kMaxStarListStars;

// The point of the unit vector's direction at distance `radius`.
void PushOut(float v[3], float radius) {
    // The small addend prevents a division by zero, so a zero vector stays zero. The price is a
    // slightly short result: length 1 and radius 1000 give about 999.99.
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float factor = radius / (length + 0.00001f);
    for (int k = 0; k < 3; ++k) v[k] *= factor;
}

// The line as plain ASCII: NUL bytes dropped (so UTF-16 text of digits reads too),
// every other byte outside ASCII read as "_".
std::string AsciiLine(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (const char c : line) {
        if (c == '\0') continue;
        // Where plain char is signed, bytes above 127 are negative and would pass the test as
        // ASCII; hence the cast.
        out += static_cast<unsigned char>(c) < 128 ? c : '_';
    }
    return out;
}

// The numbers a line begins with, separated by white space, at most `most`: how many, or
// -1 when one of them is not finite (NaN or an infinity): such a line is no star, and not
// text either.
int LeadingNumbers(const std::string& text, double* values, int most) {
    // Stops at the first thing that is not a number: "10 20 3.5 abc" gives 3. On -1 some of
    // `values` may already be overwritten, so callers should pass a scratch array.
    const char* at = text.c_str();
    int count = 0;
    while (count < most) {
        double value = 0;
        std::size_t used = 0;
        if (!numfmt::ParseDouble(at, value, &used)) break;
        if (!std::isfinite(value)) return -1;
        values[count++] = value;
        at += used;
    }
    return count;
}

bool AllFinite(const BGStar& star) {
    return std::isfinite(star.position[0]) && std::isfinite(star.position[1]) && std::isfinite(star.position[2]) &&
           std::isfinite(star.size);
}

}  // namespace

FilterBGData_cls::FilterBGData_cls() : FilterData_cls(FILTER_BG) {
    // This curve must stay the first in colorParams, because BGColor() returns the front one.
    colorParams.push_back(std::make_unique<ColorCurve_cls>("BGColor", "BGColor", "0.1 0.3 0.5 1"));
    config.Add(BGType, "BGType=", "0");
    config.Add(StarType, "StarType=", "0");
    config.Add(BGStarNumber, "BGStarNumber=", "4000");
    config.Add(BGStarField, "BGStarField=", "NONE");
    config.Add(BGScale, "BGScale=", "1000");
    config.Add(StarScale, "StarScale=", "3");
    config.Add(BGBrightness, "BGBrightness=", "1");
    config.Add(BGMappingType, "BGMappingType=", "0");
    config.Add(BGDirection, "BGDirection=", "2");
    config.Add(BGTectureA, "BGTectureA=", "NONE");
    config.Add(BGTectureB, "BGTectureB=", "NONE");
    config.Add(BGUseImgSeq, "BGUseImgSeq=", "0");
    config.Add(BGImgSeqRepeat, "BGImgSeqRepeat=", "0");
    config.Add(BGImgSeqOffset, "BGImgSeqOffset=", "0");
    config.Add(BGImgSeqLength, "BGImgSeqLength=", "-1");
    config.Add(BGFrameBase, "BGFrameBase=", "0");
    config.Add(BGColorMap, "BGColorMap=", "1");
}

ColorCurve_cls& FilterBGData_cls::BGColor() const { return *colorParams.front(); }

// One time-dependent track in any of the three groups is enough for false; a group that does not
// exist counts as static.
bool FilterBGData_cls::TransformIsStatic() const {
    for (const ParamGroup_cls* group : {translateGroup.get(), rotationGroup.get(), scaleGroup.get()}) {
        if (!group) continue;
        for (const Parameter_cls& track : group->tracks) {
            if (track.TimeDependent()) return false;
        }
    }
    return true;
}

// Takes three draws per star, in the order x, y, z. The point starts in a cube of side 1 around
// the origin and is then moved to distance bgScale.
void NextStarPosition(Random15& random, float bgScale, float position[3]) {
    for (int k = 0; k < 3; ++k) {
        position[k] = static_cast<float>(random.Next()) / static_cast<float>(Random15::kMax) - 0.5f;
    }
    PushOut(position, bgScale);
}

std::vector<BGStar> MakeRandomStars(int count, float bgScale, float starScale) {
    std::vector<BGStar> stars;
    if (count <= 0) return stars;
    stars.resize(static_cast<std::size_t>(count));
    // The fixed seed gives the same sky at each build. A higher count keeps the positions of the
    // earlier stars, but their sizes change, as these depend on i / count.
    Random15 random(1);
    static const float kTints[6][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 0.9f, 0.8f}, {0.8f, 0.9f, 1}, {1, 0.7f, 0.6f}};
    for (int i = 0; i < count; ++i) {
        BGStar& star = stars[static_cast<std::size_t>(i)];
        NextStarPosition(random, bgScale, star.position);
        // The power makes bright stars rare: f stays below 0.25 for about the first 72 percent of
        // the stars. Those get a lower alpha h, and dividing by sqrt(h) enlarges them so that
        // alpha times size squared stays (l * starScale) squared. Halfway, f is about 0.054, h
        // about 0.34 and the size about 1.83 * starScale.
        const float f = std::pow(static_cast<float>(i) / static_cast<float>(count), 4.2f);
        const float h = f < 0.25f ? 1.0f / ((0.25f - f) * 10.0f + 1.0f) : 1.0f;
        const float l = std::pow(99.0f * f * f + 1.0f, 0.25f);
        star.size = l * starScale / std::sqrt(h);
        const float* tint = kTints[i % 6];
        star.rgba[0] = tint[0], star.rgba[1] = tint[1], star.rgba[2] = tint[2], star.rgba[3] = h;
    }
    return stars;
}

StarList ReadStarList(const std::string& path, float bgScale, float starScale) {
    StarList list;
    if (path == "NONE") return list;
    ByteSource source;
    if (!source.Open(path, ByteSource::Compression::Plain)) {
        std::error_code error;
        // The error-code form of exists() does not throw. A file that is there but cannot be
        // opened is Unreadable; if the check itself fails, the file counts as Missing.
        list.state = std::filesystem::exists(path, error) ? StarListState::Unreadable : StarListState::Missing;
        return list;
    }
    list.state = StarListState::Read;
    ByteLineReader reader(source, kStarListLineLength);
    // lon, lat, magnitude, B, R: numbers missing from the first line read as 0.
    double values[5] = {0, 0, 0, 0, 0};
    std::string line;
    for (std::size_t lines = 0; reader.Next(line); ++lines) {
        // Tested after a further line has been found, so a file that ends exactly at a limit is
        // not marked as capped. Comments and empty lines count towards the line limit.
        if (lines >= kMaxStarListLines || list.stars.size() >= kMaxStarListStars) {
            list.capped = true;
            break;
        }
        if (line.empty() || line[0] == '#') continue;
        double read[5];
        const int numbers = LeadingNumbers(AsciiLine(line), read, 5);
        if (numbers == 0) continue;  // text, not a star
        if (numbers < 0) {
            ++list.dropped;
            continue;
        }
        // Only the numbers present are copied, so the others keep the values of the line before:
        // "30 40" after "10 20 3 0.5 0.2" has magnitude 3 too. Reading into a separate array keeps
        // a rejected line from changing them.
        std::copy_n(read, numbers, values);
        const float lon = static_cast<float>(values[0]) * kStarRadiansPerDegree;
        const float lat = static_cast<float>(values[1]) * kStarRadiansPerDegree;
        BGStar star;
        // Longitude 0 and latitude 0 point along +x, latitude 90 along +z.
        star.position[0] = std::cos(lon) * std::cos(lat);
        star.position[1] = std::sin(lon) * std::cos(lat);
        star.position[2] = std::sin(lat);
        PushOut(star.position, bgScale);
        // Five magnitudes are a factor of 10 in e. Magnitude 5 gives e = 0.1, f = 0.4, g = 1 and a
        // size of about 4.05 * starScale. From about magnitude 6 on, f is below 0.25, and the star
        // fades while its size is raised to make up for it.
        const float e = static_cast<float>(std::pow(10.0, -values[2] / 5.0));
        const float f = 4.0f * e;
        const float g = f < 0.25f ? 1.0f / ((0.25f - f) * 10.0f + 1.0f) : 1.0f;
        const float l = std::pow(99.0f * f * f + 1.0f, 0.25f);
        star.size = l * 2.0f * starScale / std::sqrt(g);
        // The fifth number reddens the star and the fourth takes blue away: 1 for both gives 0.8,
        // 0.7, 0.6. The result is not clamped here.
        star.rgba[0] = 0.7f + 0.1f * static_cast<float>(values[4]);
        star.rgba[1] = 0.7f;
        star.rgba[2] = 0.7f - 0.1f * static_cast<float>(values[3]);
        star.rgba[3] = g;
        // Finite numbers can still leave float's range: a magnitude of -200 asks for 10 to the
        // power 40, while the largest float is about 3.4e38.
        if (AllFinite(star)) {
            list.stars.push_back(star);
        } else {
            ++list.dropped;
        }
    }
    // Next also ends the loop on a read error, so the source is asked afterwards. The stars read
    // up to then remain in the list, but the state tells callers not to use them.
    if (source.Failed()) list.state = StarListState::Unreadable;
    return list;
}

std::string StarListProblem(const std::string& path) {
    const StarList list = ReadStarList(path, 1.0f, 1.0f);
    if (list.state == StarListState::Unreadable) {
        return "The star list " + path + " cannot be read.\nIts stars are not drawn.";
    }
    // No list and a missing file both give an empty text, as does a list read without trouble.
    if (list.state != StarListState::Read) return std::string();
    std::string problem;
    if (list.dropped > 0) {
        problem += numfmt::Count(static_cast<long long>(list.dropped), "line whose numbers are not finite (NaN or infinite) is dropped.\n",
                                 "lines whose numbers are not finite (NaN or infinite) are dropped.\n");
    }
    if (list.capped) problem += "It is too long: the rest of it is not read.\n";
    if (problem.empty()) return problem;
    return "The star list " + path + ":\n" + problem +
           numfmt::Count(static_cast<long long>(list.stars.size()), "star is shown.", "stars are shown.");
}

// Overwrites the edge of the circle with pixels from just inside it. It needs a square image, with
// three bytes per pixel in `rgb` and one in `alpha`; for anything else it does nothing.
void FillFisheyeRim(unsigned char* rgb, unsigned char* alpha, int width, int height) {
    if (!rgb || !alpha || width != height || width <= 0) return;
    const int W = width;
    const double w = static_cast<double>(W);
    // The source pixel stays inside the image, also for images of one or two pixels.
    const auto clampIndex = [W](double v) { return std::min(std::max(static_cast<int>(v), 0), W - 1); };
    // The rings go from the inside out, since later ones read what earlier ones wrote. At width
    // 100 the targets have radii 49.5, 49.75, 50 and 50.25, each copied from 0.75 further in; the
    // last ring thus reads from the first one's radius.
    for (const double f : {1.0, 0.5, 0.0, -0.5}) {
        const double target = (w - f) / w, source = (w - f - 1.5) / w;
        // At radius w / 2 this step is a quarter of a pixel, fine enough not to jump over pixels
        // of the ring.
        for (double a = 0; a < 6.28318; a += 0.5 / w) {
            const double c = std::cos(a) * 0.5, s = std::sin(a) * 0.5;
            const int x = static_cast<int>((target * c + 0.5) * w), y = static_cast<int>((target * s + 0.5) * w);
            // The outer rings reach past the image border, and those points are skipped.
            if (x >= W || y >= W || x < 0 || y < 0) continue;
            const int sx = clampIndex((source * c + 0.5) * w), sy = clampIndex((source * s + 0.5) * w);
            const std::size_t to = static_cast<std::size_t>(y) * W + x, from = static_cast<std::size_t>(sy) * W + sx;
            for (int k = 0; k < 3; ++k) rgb[3 * to + k] = rgb[3 * from + k];
            alpha[to] = alpha[from];
        }
    }
}

FilterBG_cls::FilterBG_cls(FilterCtrl* ownerList)
    : FilterBase_cls(ownerList, FILTER_BG, std::make_unique<FilterBGData_cls>()) {}

FilterBG_cls::~FilterBG_cls() = default;

namespace {

// Both textures share the sequence settings; only the path differs.
ImageSequenceFrames::Settings BGImageSettings(const FilterBGData_cls& bg, const std::string& path) {
    ImageSequenceFrames::Settings settings;
    settings.path = path;
    settings.useSequence = bg.BGUseImgSeq.value;
    settings.repeat = bg.BGImgSeqRepeat.value;
    settings.offset = bg.BGImgSeqOffset.value;
    settings.length = bg.BGImgSeqLength.value;
    settings.frameBase = bg.BGFrameBase.value;
    return settings;
}

}  // namespace

// A and B each resolve through their own frames object, so one sequence does not disturb the
// other's state. Without an owner the time line is null.
std::string FilterBG_cls::GetTexturePathA(std::int32_t frameIndex) {
    const FilterBGData_cls& bg = *BGData();
    return framesA.Resolve(BGImageSettings(bg, bg.BGTectureA.valueText), frameIndex, owner ? owner->timeLine : nullptr);
}

std::string FilterBG_cls::GetTexturePathB(std::int32_t frameIndex) {
    const FilterBGData_cls& bg = *BGData();
    return framesB.Resolve(BGImageSettings(bg, bg.BGTectureB.valueText), frameIndex, owner ? owner->timeLine : nullptr);
}

// States: -1 no list, 0 read, 1 missing, 2 unreadable. An unchanged state returns early, so
// repeated paints do not refresh the panel's rows.
void FilterBG_cls::SetStarFileState(int state) {
    if (state == starFileState) return;
    starFileState = state;
    if (panel) panel->UpdateRows();
}

// True means that `stars` was replaced, possibly by nothing; false means that it was left as it
// was.
bool FilterBG_cls::PrepareStars(std::vector<BGStar>& stars) {
    const FilterBGData_cls& bg = *BGData();
    StarBuildKey key;
    key.number = bg.BGStarNumber.value;
    key.type = bg.StarType.value;
    key.starScale = bg.StarScale.value;
    key.bgScale = bg.BGScale.value;
    const std::string path = bg.BGStarField.ToOpen();
    // The path matters only for stars from a file. lastReadStarFile is set only after a successful
    // read, so a path never read so far is tried again at the next call even if the settings are
    // the same.
    if (key == lastStarBuild && (key.type == 0 || path == lastReadStarFile)) return false;
    lastStarBuild = key;
    if (key.type == 0) {
        stars = MakeRandomStars(key.number, key.bgScale, key.starScale);
        return true;
    }
    StarList list = ReadStarList(path, key.bgScale, key.starScale);
    switch (list.state) {
        case StarListState::None:
        case StarListState::Missing:
            SetStarFileState(list.state == StarListState::None ? -1 : 1);
            stars.clear();
            return true;
        case StarListState::Unreadable:
            // Tried again at every paint like a missing file, but said once.
            if (starFileState != 2) commandpost::PostProblem("BG: the star list " + path + " cannot be read");
            SetStarFileState(2);
            // The stars from before stay, whereas a missing file clears them.
            return false;
        case StarListState::Read: break;
    }
    // Said once for the file: the list is read again only when a setting or the name changes.
    if (list.capped) {
        commandpost::PostProblem("BG: the star list " + path + " is too long; the first " +
                                 numfmt::Count(static_cast<long long>(list.stars.size()), "star is shown", "stars are shown"));
    }
    if (list.dropped > 0) {
        commandpost::PostProblem("BG: the star list " + path + ": " +
                                 numfmt::Count(static_cast<long long>(list.dropped), "line", "lines") +
                                 " whose numbers are not finite (NaN or infinite) dropped; " +
                                 numfmt::Count(static_cast<long long>(list.stars.size()), "star is shown", "stars are shown"));
    }
    // The messages above count list.stars, so the move has to come after them.
    stars = std::move(list.stars);
    lastReadStarFile = path;
    SetStarFileState(0);
    return true;
}

// The jobs cast the filter without a check, so they must be given one of this kind, such as
// makeFilter creates.
FilterKindJobs BGKindJobs() {
    FilterKindJobs jobs;
    jobs.makeData = [] { return std::unique_ptr<FilterData_cls>(std::make_unique<FilterBGData_cls>()); };
    jobs.makeFilter = [](FilterCtrl* owner) { return std::unique_ptr<FilterBase_cls>(std::make_unique<FilterBG_cls>(owner)); };
    jobs.writePovBackground = [](FilterBase_cls& filter, std::string& out, double t, const std::string& workFolder) {
        static_cast<FilterBG_cls&>(filter).WritePov(out, t, workFolder);
    };
    jobs.restartPovIncludes = [](FilterBase_cls& filter) { static_cast<FilterBG_cls&>(filter).backgroundIncludeWritten = false; };
    return jobs;
}
