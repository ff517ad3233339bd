#pragma once
// The particles of a scene: the macros "SP0" .. "SP3", one per drawn particle type, whose
// parameters carry what varies per particle of that type, and the union PARTICLES of one
// macro call per drawn particle, formatted by four workers (ThreadSPString_cls) in the
// draw list's order.
//
// Bad values: a particle whose position is not finite is left out (one log line per
// scene: POV-Ray refuses "nan"); any other value that is not finite is written as 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class GLAttribute_cls;
class PovRayCtrl_cls;
class SnapFrame_cls;
class TextPieces;
struct SortKey;

// The radius factor that makes up for drawing every n-th particle ("DownSizing=" n):
// sqrt((n 0.6 / 100 + 0.2) (n - 1) + 1) in single precision; 1 for n = 1.
float PovDownsizeFactor(std::int32_t downSizing);

// What a particle type's macro and calls need.
struct PovParticleType {
    bool written = false;         // drawn: not Hide
    std::uint32_t drawType = 0;   // Pseudo Sphere counted as Sphere
    bool constantRadius = true;   // no radius parameter
    float radius = 1.0f;          // the constant radius or the factor, times the downsizing factor
    bool allConstant = true;      // no material curve in use: no value parameters
    bool plain = true;            // no FilterAlpha parameter
    bool colorModifier = false;   // a clrMod parameter with the particle's colour
    // The values driving the Ambient, Diffuse and Specular curves, per particle; null: 0.
    std::array<const float*, 3> values{};
};

// The union's whole input: the displayed frame's arrays and its draw list.
struct PovUnionInput {
    const float* positions = nullptr;     // three per particle
    const float* radius = nullptr;        // null: the frame has no radii
    const std::uint16_t* colors = nullptr;  // RGBA, 4096 = 1.0; null: 0
    const std::uint8_t* classes = nullptr;  // the class in use; null: type 0
    const SortKey* drawList = nullptr;    // particle index and alpha (4096 = 1.0)
    std::int32_t count = 0;
    std::array<PovParticleType, 4> types;
    bool fastColoring = false;            // one value parameter, the Ambient curve's
};

// The scene a writer works from: the displayed frame, its types' attributes, the draw list
// and what the draw options and filters say.
struct PovParticleScene {
    SnapFrame_cls* frame = nullptr;  // null: no particles
    std::array<GLAttribute_cls*, 4> attributes{};
    const SortKey* drawList = nullptr;
    std::int32_t drawCount = 0;
    std::int32_t downSizing = 1;   // "DownSizing="
    std::uint32_t classify = 1;    // "Classify="; 0 draws every particle as type 0
    bool plain = true;             // no valid Boolean filter with a border
    float scale[3] = {1, 1, 1};    // the valid DataBox filter's scale
    double normalizedTime = 0;
};

// Type t's inputs from its attributes (null: not written) and the frame.
PovParticleType PovParticleTypeOf(const GLAttribute_cls* attributes, SnapFrame_cls* frame, int t, float factor,
                                  bool plain);

// One worker's share of the union: draw-list positions [begin, end) into its own buffer.
class ThreadSPString_cls {
public:
    ThreadSPString_cls(const PovUnionInput& input, std::int32_t begin, std::int32_t end);
    ~ThreadSPString_cls();
    ThreadSPString_cls(const ThreadSPString_cls&) = delete;
    ThreadSPString_cls& operator=(const ThreadSPString_cls&) = delete;

    // Formats the share; a buffer that runs out grows.
    void Entry();
    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    std::int64_t SkippedPositions() const { return skipped_; }
    // Frees the buffer's pages from `offset` on (after they were copied elsewhere).
    void ReleaseFrom(std::size_t offset);

private:
    char* Reserve(std::size_t bytes);

    const PovUnionInput& input_;
    std::int32_t begin_, end_;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::int64_t skipped_ = 0;
};

// Appends "#declare PARTICLES=", "union{", the calls of every drawn particle and "};".
// `workers` shares (4 in a scene); a worker whose thread cannot start runs on the caller.
// Returns how many particles were left out for a position that is not finite.
std::int64_t WriteParticlesUnion(std::string& text, const PovUnionInput& input, int workers = 4);
// The same with the workers' lines handed over as pieces, not copied.
std::int64_t WriteParticlesUnion(TextPieces& text, const PovUnionInput& input, int workers = 4);
// The union of a scene (the log line for particles left out included).
void WriteParticlesUnion(PovRayCtrl_cls& ctrl, TextPieces& text, const PovParticleScene& scene);
void WriteParticlesUnion(PovRayCtrl_cls& ctrl, std::string& text, const PovParticleScene& scene);
