// One light source: its record, its settings block and its position at a time.
#include <cmath>
#include <istream>
#include <memory>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/TextUtil.h"
#include "params/ParamGroup.h"
#include "scene/LightSRCCtrl.h"

// Mirrors the digits of n behind the point, so the result lies in 0..1 and n = 0 gives 0. For n =
// 9 in base 7 the digits are 2, then 1: 2/7 + 1/49 = 0.306.
float Halton_cls::RadicalInverse(int n, int base) {
    const float step = 1.0f / static_cast<float>(base);
    float weight = step;
    float sum = 0.0f;
    while (n > 0) {
        sum += static_cast<float>(n % base) * weight;
        n /= base;
        weight *= step;
    }
    return sum;
}

// Candidates start at n = 1, because n = 0 would give the origin. k advances only when a point is
// kept, so n runs ahead of it: n = 6 gives (0.857, 0.545, 0.462), whose squares add up to 1.245,
// so it is skipped and entry 5 comes from n = 7.
const Halton_cls::Table& Halton_cls::Samples() {
    static const Table table = [] {
        Table filled{};
        int k = 0;
        for (int n = 1; k < kSampleCount; ++n) {
            const float x = RadicalInverse(n, 7), y = RadicalInverse(n, 11), z = RadicalInverse(n, 13);
            if (x * x + y * y + z * z > 1.0f) continue;
            filled.hx[k] = x;
            filled.hy[k] = y;
            filled.hz[k] = z;
            ++k;
        }
        return filled;
    }();
    return table;
}

LightSRC_cls::LightSRC_cls(LightSRCCtrl_cls* owner, int slot, const std::string& name)
    : SceneObj_cls(name, true) {
    // Fills the shared table while the lights are being built, so that the first jittered position
    // doesn't have to.
    Samples();
    number = slot;
    id = slot + 10;
    refreshFlags = LIGHT_REFRESH_FLAGS;
    controller = owner;

    // Both lie 4 units from the origin, and their rotation makes GetDirection point from
    // the origin to the light.
    const double side = slot == 1 ? -1.0 : 1.0;
    // The squares are 4 + 4 + 8 = 16, hence the distance of 4.
    translateGroup->SetKeyFrame({2 * side, 2 * side, 2.82842712 * side});
    rotationGroup->SetKeyFrame(slot == 1 ? std::vector<double>{0, -45, 45} : std::vector<double>{0, 45, 225});
    scaleGroup->SetKeyFrame({0.05, 0.05, 0.05});

    config.Add(Type, name + "Type=", "3");
    config.Add(SpotAngle, name + "SpotAngle=", "35");
    config.Add(Fade, name + "Fade=", "0");
    config.Add(FadeDistance, name + "FadeDistance=", "1");
    config.Add(Enable, name + "Enable=", "1");
    config.Add(CastShadow, name + "CastShadow=", "1");
    config.Add(LightArea, name + "LightArea=", "0");
    config.Add(DrawObject, name + "DrawObject=", "0");
    config.Add(ObjectType, name + "ObjectType=", "0");
    config.Add(LightAreaSize, name + "LightAreaSize=", "0.2");
    config.Add(LightAreaQuality, name + "LightAreaQuality=", "5");
    config.Add(targetMode, name + "Target=", "0");

    // The light keeps ownership; the controller only hangs a bare pointer to this group under the
    // light's root, in place of the scale.
    strengthGroup = std::make_unique<ParamGroup_cls>(name + " Strength", 1, std::vector<std::string>{"Strength"},
                                                     LIGHT_REFRESH_FLAGS, false);
    strengthGroup->SetKeyFrame({slot == 1 ? 0.1 : 1.0});
}

LightSRC_cls::~LightSRC_cls() = default;

// Each value goes in as a pair of commands, the new value and the one to restore, and RedoCommand
// then carries it out. The pair is built first, while the member still holds the old value.
// DeleteSelectedLight wraps these calls in one command block.
void LightSRC_cls::CopySettingsFrom(const LightSRC_cls& other) {
    SceneObj_cls::CopySettingsFrom(other);
    PushCommand(std::make_unique<CommandSetValue_cls>(&Type.value, other.Type.value, 0),
                std::make_unique<CommandSetValue_cls>(&Type.value, Type.value, 0));
    RedoCommand();
    PushCommand(std::make_unique<CommandSetValue_cls>(&Fade.value, other.Fade.value, 0),
                std::make_unique<CommandSetValue_cls>(&Fade.value, Fade.value, 0));
    RedoCommand();
    const auto flags = static_cast<std::int32_t>(refreshFlags);
    // Type and fade pass no flags; this last item passes them once the other two are in place.
    PushCommand(std::make_unique<CommandSetValue_cls>(&SpotAngle.value, other.SpotAngle.value, flags),
                std::make_unique<CommandSetValue_cls>(&SpotAngle.value, SpotAngle.value, flags));
    RedoCommand();
    strengthGroup->CopyFromP(*other.strengthGroup);
}

void LightSRC_cls::FromText(std::istream& in, std::string& line) {
    // A block without groups ends at its end line, not in the next section's groups.
    if (!ReadItemsUpToGroups(in, line, {"--LightSRCEnd", "---AllLightSourceEnd"})) return;
    // The loop stops with the end marker still in the line, which lets the controller notice that
    // a block cut short has reached the section's end.
    while (line != "---AllLightSourceEnd" && line != "--LightSRCEnd") {
        // The strength group gets a line only after the other groups have refused it, and reading
        // it finishes the block.
        if (!OfferToGroups(in, line, {rootGroup.get(), translateGroup.get(), rotationGroup.get(), scaleGroup.get()}) &&
            strengthGroup->FromText(in, line)) {
            return;
        }
        if (!ReadTextLine(in, line)) {
            line.clear();
            return;
        }
    }
}

// Picks a direction or a point, adds the jitter, then derives two results from it: the position,
// mapped into the data box, and the angles, which skip that mapping. Except for a direction or an
// expression, the point comes from worldPose, so the pose must have been evaluated for t
// beforehand.
void LightSRC_cls::ComputePosition(double t, int k, float position[4], float angles[2], bool useDirection,
                                   std::vector<SceneObj_cls*> turning, const LightDataBox* dataBox) {
    double v[3];
    double w = 1;
    if (useDirection) {
        const std::array<double, 3> direction = GetDirection(t);
        for (int i = 0; i < 3; ++i) v[i] = direction[i];
        // With w = 0 OpenGL takes the vector as a direction, with w = 1 as a point.
        w = 0;
    } else if (translateGroup->expression.value) {
        const std::vector<double> values = translateGroup->GetValues(t, -1, 0);
        for (int i = 0; i < 3; ++i) v[i] = values[i];
    } else {
        for (int i = 0; i < 3; ++i) v[i] = worldPose.position[i];
    }

    // The table has no entry past its end: such an index jitters as little as 0.
    if (LightArea.value && k > 0 && k < kSampleCount) {
        const Table& samples = Samples();
        const double size = LightAreaSize.value;
        // Samples lie in 0..1, so taking off 0.5 spreads the offsets to both sides of the light.
        // Entry 1 is (2/7, 2/11, 2/13); with size 0.2 it shifts a point by about (-0.043, -0.064,
        // -0.069).
        const double hx = samples.hx[k] - 0.5, hy = samples.hy[k] - 0.5, hz = samples.hz[k] - 0.5;
        if (Type.value == LIGHT_PARALLEL) {
            const Orientation& frame = worldPose.orientation;
            // A parallel light is shifted only along two axes of its own frame, so hz goes unused
            // here.
            for (int i = 0; i < 3; ++i) v[i] += size * (hy * frame.up[i] + hx * frame.third[i]);
        } else {
            v[0] += size * hx;
            v[1] += size * hy;
            v[2] += size * hz;
        }
    }

    for (int i = 0; i < 3; ++i) position[i] = static_cast<float>(v[i]);
    position[3] = static_cast<float>(w);
    if (dataBox && dataBox->object) dataBox->object->LocalToWorld(position, t, dataBox->anchor);

    // Starts again from v, since position may already be in the box's coordinates.
    float p[3] = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    for (SceneObj_cls* object : turning) {
        if (object) object->RotatePoint(p, t, 0);
    }
    const float heading = std::atan2(p[1], p[0]);
    const float elevation = std::atan2(p[2], std::sqrt(p[0] * p[0] + p[1] * p[1]));
    // atan2 gives -180..180, and adding 180 turns the heading to the opposite side, in 0..360. The
    // start point (2, 2, 2.83) gives heading 45 + 180 = 225 and elevation 45, the same numbers as
    // its rotation key. A zero vector gives 180 and 0.
    angles[0] = static_cast<float>(heading * 180 / kPosePi + 180);
    angles[1] = static_cast<float>(elevation * 180 / kPosePi);
}

void LightSRC_cls::GetStrengthColor(double t, float colour[4]) {
    const float s = static_cast<float>(strengthGroup->GetValues(t, -1, 0)[0]);
    colour[0] = colour[1] = colour[2] = s;
    colour[3] = 0;
}

std::uint32_t GLLightEnum(int slot) {
    // OpenGL numbers its lights consecutively, so slot 3 gives 0x4003. Slot 0 shares the fallback
    // with slots out of range.
    return slot >= 1 && slot <= 6 ? kGLLight0 + static_cast<std::uint32_t>(slot) : kGLLight0;
}
