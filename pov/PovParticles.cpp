/*
 * Writes the particles of a frame as one POV-Ray union of macro calls, SP0 to SP3 by particle
 * type, together with the macros those calls use. PovParticleTypeOf decides for both sides which
 * arguments a type takes, so calls and macro heads match only while both go through it. The union
 * is formatted by several workers, each filling its own buffer from a contiguous share of the draw
 * list, and the buffers are joined in share order. The result is either copied into a string or
 * handed to a TextPieces without copying.
 */
#include "pov/PovParticles.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "filters/FilterCtrl.h"
#include "filters/FilterBase.h"
#include "filters/FilterKind.h"
#include "core/CommandPost.h"
#include "core/NumberFormat.h"
#include "core/ParallelFor.h"
#include "core/Platform.h"
#include "core/PovText.h"
#include "core/TextPieces.h"
#include "data/DrawTypes.h"
#include "data/SnapFrame.h"
#include "render/GLAttribute.h"
#include "render/GLAttributePov.h"
#include "render/SortKeys.h"
#include "pov/PovPhotons.h"
#include "pov/PovRayCtrl.h"

float PovDownsizeFactor(std::int32_t downSizing) {
    // Makes the radii larger as fewer particles are drawn. A downsizing of 1 or less gives exactly
    // 1; 10 gives sqrt(0.26 * 9 + 1), about 1.83.
    const float n = static_cast<float>(downSizing < 1 ? 1 : downSizing);
    return std::sqrt((n * 0.6f / 100.0f + 0.2f) * (n - 1.0f) + 1.0f);
}

// Gathers what the calls and the macros must agree on for type t. Without attributes, or with the
// type hidden, the record comes back as constructed. The frame is needed only for the per-particle
// value arrays; a caller that wants just the shape of the argument list passes null.
PovParticleType PovParticleTypeOf(const GLAttribute_cls* attributes, SnapFrame_cls* frame, int t, float factor,
                                  bool plain) {
    PovParticleType type;
    if (!attributes || attributes->DrawType.value == DRAW_HIDE) return type;
    const std::uint32_t drawType = attributes->DrawType.value;
    type.written = true;
    type.drawType = drawType == DRAW_PSEUDO_SPHERE ? static_cast<std::uint32_t>(DRAW_SPHERE) : drawType;
    type.constantRadius = attributes->RadiusType.value == 1;
    type.radius = (type.constantRadius ? attributes->RadiusFactorForConst.value : attributes->RadiusFactor.value) * factor;
    const bool object = DrawTypeRow(drawType).meshGrid;  // drawn as an Object filter's mesh
    // One colour curve among ambient, diffuse and specular is enough to make the type
    // value-mapped. Mesh-drawn types are constant and plain whatever their curves say, so their
    // calls carry neither values nor alpha.
    type.allConstant = object || !(attributes->Curve(CURVE_AMBIENT).UseColorCurve.value ||
                                   attributes->Curve(CURVE_DIFFUSE).UseColorCurve.value ||
                                   attributes->Curve(CURVE_SPECULAR).UseColorCurve.value);
    type.plain = object || plain;
    // A colour argument needs both the colour curve and one of these draw types; an ordinary
    // sphere gets none even with the curve on.
    type.colorModifier = attributes->Curve(CURVE_COLOR).UseColorCurve.value &&
                         (drawType == DRAW_OBJECT || drawType == DRAW_PSEUDO_SPHERE || drawType == DRAW_PSEUDO_OBJECT);
    if (frame && !type.allConstant) {
        // GetColorSource wants a non-const object, hence the cast on attributes that are otherwise
        // only read here.
        auto& writable = const_cast<GLAttribute_cls&>(*attributes);
        const int slots[3] = {CURVE_AMBIENT, CURVE_DIFFUSE, CURVE_SPECULAR};
        for (int k = 0; k < 3; ++k) type.values[static_cast<std::size_t>(k)] = frame->GetColorSource(writable, t, slots[k]);
    }
    return type;
}

// ---------------------------------------------------------------------------------------
// The union

namespace {

// The longest line: twelve numbers of at most kFixed3Max characters and the punctuation.
constexpr std::size_t kLongestSPLine = 12 * numfmt::kFixed3Max + 64;

inline char* PutText(char* out, const char* text, std::size_t length) {
    std::memcpy(out, text, length);
    return out + length;
}

inline char* PutFixed3(char* out, float value) {
    // NaN and infinity become 0, because their text would not be a number in the scene language.
    if (!std::isfinite(value)) value = 0.0f;
    return out + numfmt::FormatFixed3(value, out);
}

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

// The share covers draw-list positions from begin up to, but not including, end. No memory is
// mapped until Entry first reserves some.
ThreadSPString_cls::ThreadSPString_cls(const PovUnionInput& input, std::int32_t begin, std::int32_t end)
    : input_(input), begin_(begin), end_(end) {}

ThreadSPString_cls::~ThreadSPString_cls() {
    if (data_) munmap(data_, capacity_);
}

// Pages of its own, so the copied part can be handed back while the union is assembled.
char* ThreadSPString_cls::Reserve(std::size_t bytes) {
    // Returns the place for the next bytes without advancing the size; the caller adds what it
    // really wrote. Growing may move the whole mapping, so pointers from an earlier call must not
    // be used after this one.
    if (size_ + bytes <= capacity_) return data_ + size_;
    // At least doubling keeps the number of remaps small. The size is then rounded up to whole
    // pages: with pages of 4096 bytes, 5000 becomes 8192.
    std::size_t capacity = std::max<std::size_t>(capacity_ * 2, size_ + bytes);
    capacity = (capacity + PageSize() - 1) / PageSize() * PageSize();
    void* grown = data_ ? mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                        : mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Thrown before any member changes: a failed mremap leaves the old mapping in place, and the
    // destructor still unmaps it with the old capacity.
    if (grown == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    // Fresh pages are slow to fault in one by one.
    platform::AdviseHugePages(data_ + capacity_, capacity - capacity_);
    capacity_ = capacity;
    return data_ + size_;
}

// Gives back the memory before the offset, not after it. Rounding down keeps a partly copied page:
// with 4096-byte pages, offset 10000 releases 8192 bytes. Released pages stay mapped but read as
// zeros, so that part of the text must not be read again.
void ThreadSPString_cls::ReleaseFrom(std::size_t offset) {
    // Whole pages below the offset were copied already.
    const std::size_t pages = offset / PageSize() * PageSize();
    if (data_ && pages > 0) madvise(data_, pages, MADV_DONTNEED);
}

// Formats this share's lines, one per particle that is drawn. The order of the arguments is
// position, values, radius, alpha, colour, and it has to stay the order of the macro heads in
// WriteParticleMacros.
void ThreadSPString_cls::Entry() {
    const PovUnionInput& in = input_;
    // About 40 bytes a plain line; the buffer grows when lines are longer.
    Reserve(static_cast<std::size_t>(std::max(0, end_ - begin_)) * 48 + kLongestSPLine);
    for (std::int32_t position = begin_; position < end_; ++position) {
        const SortKey& entry = in.drawList[position];
        const std::int32_t p = entry.index;
        // Weight 0 means fully transparent, so no line is written. Without a class array each
        // particle counts as type 0, and classes above 3 have no entry in the types table.
        if (entry.weight == 0) continue;
        const std::uint8_t t = in.classes ? in.classes[p] : 0;
        if (t > 3) continue;
        const PovParticleType& type = in.types[t];
        if (!type.written || type.drawType == DRAW_HIDE) continue;
        const float* xyz = in.positions + 3 * static_cast<std::size_t>(p);
        // Tested here because PutFixed3 would turn a bad coordinate into 0 and put the particle in
        // a wrong place. The count ends up in the log message.
        if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
            ++skipped_;
            continue;
        }
        // Weights are fixed point with 4096 as one, so 2048 gives an alpha of 0.5. The colour
        // channels below use the same scale.
        const float alpha = static_cast<float>(entry.weight) / 4096.0f;
        float radius = type.radius;
        // For a varying radius, type.radius is only the factor, and the particle's own radius is
        // multiplied in.
        if (!type.constantRadius && in.radius) radius *= in.radius[p];
        const bool valueMap = !type.allConstant;
        const bool withAlpha = valueMap || !type.plain;

        // One reservation covers the longest possible line: three coordinates, three values,
        // radius, alpha and four colour channels make the twelve numbers. The writes below
        // therefore need no checks, but a further argument would need a larger kLongestSPLine.
        char* out = Reserve(kLongestSPLine);
        char* const lineStart = out;
        out = PutText(out, "SP", 2);
        *out++ = static_cast<char>('0' + t);
        out = PutText(out, "(<", 2);
        out = PutFixed3(out, xyz[0]);
        *out++ = ',';
        out = PutFixed3(out, xyz[1]);
        *out++ = ',';
        out = PutFixed3(out, xyz[2]);
        *out++ = '>';
        if (valueMap) {
            *out++ = ',';
            // Fast colouring passes only the first source, the ambient one; otherwise ambient,
            // diffuse and specular follow each other. A source without an array is written as 0,
            // so the number of arguments stays right.
            const int parts = in.fastColoring ? 1 : 3;
            for (int k = 0; k < parts; ++k) {
                if (k > 0) out = PutText(out, ", ", 2);
                const float* values = type.values[static_cast<std::size_t>(k)];
                out = PutFixed3(out, values ? values[p] : 0.0f);
            }
        }
        if (!type.constantRadius) {
            *out++ = ',';
            out = PutFixed3(out, radius);
        }
        if (withAlpha) {
            *out++ = ',';
            out = PutFixed3(out, alpha);
        }
        if (type.colorModifier) {
            // The one form without alpha writes its colour with a blank after each comma.
            const char* separator = withAlpha ? "," : ", ";
            const std::size_t separatorLength = withAlpha ? 1 : 2;
            out = PutText(out, ",<", 2);
            for (int k = 0; k < 4; ++k) {
                if (k > 0) out = PutText(out, separator, separatorLength);
                const float channel = in.colors ? static_cast<float>(in.colors[4 * static_cast<std::size_t>(p) + k]) / 4096.0f : 0.0f;
                out = PutFixed3(out, channel);
            }
            *out++ = '>';
        }
        out = PutText(out, ")\n", 2);
        // The size moves on only once the line is complete.
        size_ += static_cast<std::size_t>(out - lineStart);
    }
}

namespace {

using UnionShares = std::vector<std::unique_ptr<ThreadSPString_cls>>;

// The union's lines formatted on `workers` shares.
UnionShares FormatUnionShares(const PovUnionInput& input, int workers) {
    // The shares meet without gaps or overlaps: 10 entries on 4 workers give 0-2, 2-5, 5-7 and
    // 7-10, each end excluded. The product is formed in 64 bits, so a long draw list cannot
    // overflow it. Shares may be empty, and all stay empty when the list or the positions are
    // missing.
    workers = std::max(1, workers);
    UnionShares shares;
    const std::int64_t n = std::max<std::int32_t>(0, input.count);
    for (int i = 0; i < workers; ++i) {
        shares.push_back(std::make_unique<ThreadSPString_cls>(input, static_cast<std::int32_t>(i * n / workers),
                                                              static_cast<std::int32_t>((i + 1) * n / workers)));
    }
    if (n > 0 && input.drawList && input.positions) {
        // Each worker writes only to its own share, so no locking is needed. The callers read
        // sizes and counts straight afterwards and rely on all workers being done by then.
        RunWorkers(workers, [&shares](int worker) { shares[static_cast<std::size_t>(worker)]->Entry(); });
    }
    return shares;
}

std::int64_t SkippedPositions(const UnionShares& shares) {
    std::int64_t skipped = 0;
    for (const auto& share : shares) skipped += share->SkippedPositions();
    return skipped;
}

}  // namespace

std::int64_t WriteParticlesUnion(std::string& text, const PovUnionInput& input, int workers) {
    text += "#declare PARTICLES=\nunion{\n";
    UnionShares shares = FormatUnionShares(input, workers);
    const std::int64_t skipped = SkippedPositions(shares);
    std::size_t total = 0;
    for (const auto& share : shares) total += share->Size();
    // The 4 is the length of the closing "};\n\n". With all the room reserved at once, the appends
    // below never reallocate, which would briefly hold the text twice.
    text.reserve(text.size() + total + 4);
    platform::AdviseHugePages(text.data() + text.size(), total);
    // Copied in pieces, each piece's pages handed back at once: the union is held about
    // once, not twice, at any time.
    constexpr std::size_t kPiece = std::size_t(8) << 20;
    for (auto& share : shares) {
        for (std::size_t offset = 0; offset < share->Size(); offset += kPiece) {
            const std::size_t length = std::min(kPiece, share->Size() - offset);
            text.append(share->Data() + offset, length);
            share->ReleaseFrom(offset + length);
        }
        // Frees the rest of the share, including the page its last release kept, before the next
        // one is copied.
        share.reset();
    }
    text += "};\n\n";
    return skipped;
}

// The same text as the string form, but the buffers change owner instead of being copied.
std::int64_t WriteParticlesUnion(TextPieces& text, const PovUnionInput& input, int workers) {
    text += "#declare PARTICLES=\nunion{\n";
    UnionShares shares = FormatUnionShares(input, workers);
    const std::int64_t skipped = SkippedPositions(shares);
    for (auto& share : shares) {
        // The view has to be made before the share is moved from. The shared pointer handed over
        // with it keeps the mapping alive, and its last release unmaps the pages.
        const std::string_view lines(share->Data(), share->Size());
        text.Take(std::shared_ptr<const void>(std::move(share)), lines);
    }
    text += "};\n\n";
    return skipped;
}

// Collects the frame's arrays and the four type records, then writes the union and logs how many
// particles were left out. A missing draw list counts as empty, so the union is still declared.
void WriteParticlesUnion(PovRayCtrl_cls& ctrl, TextPieces& text, const PovParticleScene& scene) {
    PovUnionInput input;
    SnapFrame_cls* frame = scene.frame;
    if (frame) {
        input.positions = frame->Positions;
        input.radius = frame->Radius;
        input.colors = frame->Colors;
        input.classes = frame->Types;
        input.drawList = scene.drawList;
        input.count = scene.drawList ? scene.drawCount : 0;
    }
    const float factor = PovDownsizeFactor(scene.downSizing);
    // All four records are filled even when a single type is in use, because the lines pick theirs
    // by the class stored for each particle.
    for (int t = 0; t < 4; ++t) {
        input.types[static_cast<std::size_t>(t)] =
            PovParticleTypeOf(scene.attributes[static_cast<std::size_t>(t)], frame, t, factor, scene.plain);
    }
    input.fastColoring = ctrl.FastColoring();
    const std::int64_t skipped = WriteParticlesUnion(text, input, 4);
    if (skipped > 0) {
        commandpost::PostLog("POV-Ray: " +
                             numfmt::Count(skipped, "particle with a position that is not a number was",
                                           "particles with a position that is not a number were") +
                             " left out of the scene");
    }
}

// For callers that need one string: the pieces are built first and then copied to the end of the
// text.
void WriteParticlesUnion(PovRayCtrl_cls& ctrl, std::string& text, const PovParticleScene& scene) {
    TextPieces pieces;
    WriteParticlesUnion(ctrl, pieces, scene);
    pieces.AppendTo(text);
}

// ---------------------------------------------------------------------------------------
// The macros

void PovRayCtrl_cls::WriteParticleMacros(std::string& body, const PovParticleScene& scene) {
    // Writes one macro for each visible type that has particles. Two forms exist: a mesh from an
    // Object filter, which finishes early, and a sphere with its texture.
    SnapFrame_cls* frame = scene.frame;
    if (!frame) return;
    const float factor = PovDownsizeFactor(scene.downSizing);
    // The position is multiplied by the scene scale, and the finished shape is scaled by the
    // reciprocal, so its centre returns to the given position while its size is divided by the
    // scale. With scale <2,1,1> a particle at x = 3 goes to 6 and back to 3, and a sphere of
    // radius 1 becomes 0.5 wide in x. The scale components must not be zero.
    const std::string scaleBy = "* <" + numfmt::Float(scene.scale[0]) + "," + numfmt::Float(scene.scale[1]) + "," +
                                numfmt::Float(scene.scale[2]) + ">";
    const std::string scaleBack = "scale <" + numfmt::Float(1.0f / scene.scale[0]) + "," +
                                  numfmt::Float(1.0f / scene.scale[1]) + "," + numfmt::Float(1.0f / scene.scale[2]) +
                                  ">";
    const int typeCount = scene.classify == 0 ? 1 : 4;
    for (int t = 0; t < typeCount; ++t) {
        GLAttribute_cls* attributes = scene.attributes[static_cast<std::size_t>(t)];
        if (!attributes || attributes->DrawType.value == DRAW_HIDE) continue;
        if (frame->TypeCounts[static_cast<std::size_t>(t)] == 0) continue;
        // No frame is passed: the values reach the macro as arguments, so only the form of the
        // argument list matters here.
        const PovParticleType type = PovParticleTypeOf(attributes, nullptr, t, factor, scene.plain);
        const std::string number = numfmt::Int(t);
        const std::uint32_t drawType = attributes->DrawType.value;
        // The four endings: constant radius, with clrMod, radius parameter, with both.
        const int ending = (type.constantRadius ? 0 : 2) + (type.colorModifier ? 1 : 0);

        if (DrawTypeRow(drawType).meshGrid) {
            static const char* const kObjectHeads[4] = {"(Vpos)", "(Vpos,clrMod)", "(Vpos,Radi)", "(Vpos,Radi,clrMod)"};
            body += "#macro SP" + number + kObjectHeads[ending] + "\n";
            std::string placement = type.constantRadius ? "scale " + numfmt::Float(type.radius) : "scale Radi";
            placement += "\n\ttranslate Vpos" + scaleBy;
            // The Object filter at "ObjectIndex=", written even when it is off; the macro
            // closes the statement itself.
            FilterCtrl* objects = FilterCtrlForKind(FILTER_OBJECT);
            FilterBase_cls* object = objects ? objects->AtInRole(attributes->ObjectIndex.value, FILTER_ROLE_PARTICLE_SHAPE) : nullptr;
            // A filter kind without a particle shape writer is treated like a missing filter and
            // gives the empty union.
            if (const auto write = object ? KindJobs(object->Kind()).writePovParticleShape : nullptr) {
                PovSceneContext context;
                context.photons = photons && photons->PovPhotonsType.value != 0;
                FilterPovParticleCall call;
                call.time = scene.normalizedTime;
                call.placement = placement;
                call.colorModulation = type.colorModifier;
                call.context = &context;
                write(*object, body, call);
            } else {
                body += "\tunion {\n";  // no Object filter there: an empty shape keeps the braces paired
            }
            // The statement's brace is still open at this point, so the scale belongs to the shape
            // and is applied after its placement.
            body += "\t" + scaleBack + "}\n#end\n";
            continue;
        }

        std::string head;
        if (!type.allConstant) {
            static const char* const kEndings[4] = {",FilterAlpha)", ",FilterAlpha, clrMod)", ",Radi,FilterAlpha)",
                                                    ",Radi,FilterAlpha, clrMod)"};
            // FastColoring has to be the same switch that set input.fastColoring for the union;
            // otherwise the calls would pass one value to a macro expecting three, or the reverse.
            head = std::string("(VPos,") + (FastColoring() ? "value1_0" : "value1_0, value1_1, value1_2") + kEndings[ending];
        } else if (!type.plain) {
            // These endings have no leading comma because the head already ends in one. The plain
            // form further down does it the other way round, since its shortest head is just
            // "(VPos)".
            static const char* const kEndings[4] = {"FilterAlpha)", "FilterAlpha,clrMod)", "Radi,FilterAlpha)",
                                                    "Radi,FilterAlpha,clrMod)"};
            head = std::string("(VPos,") + kEndings[ending];
        } else {
            static const char* const kEndings[4] = {")", ",clrMod)", ",Radi)", ",Radi,clrMod)"};
            head = std::string("(VPos") + kEndings[ending];
        }
        body += "#macro SP" + number + head + "\n";
        // A constant radius is a number fixed in the macro, already enlarged by the downsizing
        // factor; a varying one arrives as Radi. The sphere's brace stays open until the end of
        // the macro, so everything between belongs to it.
        body += type.constantRadius ? "sphere{ <0,0,0>," + numfmt::Float(type.radius) : std::string("sphere{ <0,0,0>, Radi");
        body += "\n";

        MaterialColors colors;
        attributes->GetMaterialColors(colors.rgba, 1.0f);
        // The alpha of each material part comes from AlphaFactorObj and replaces whatever
        // GetMaterialColors put there.
        for (auto& part : colors.rgba) part[3] = attributes->AlphaFactorObj.value;
        const SceneObjTexture& texture = attributes->texture;
        const std::string reflection = texture.WritePovReflection(false);
        const std::string normal = texture.WritePovNormal(1);
        constexpr float kRoughness = 0.024336f;
        // Value-mapped types build their texture from the macro's value arguments. The others get
        // fixed material colours, and a FilterAlpha only when the type is not plain, as in the
        // head.
        if (!type.allConstant) {
            PovParticleTexture(body, "\t", colors, kRoughness, reflection, normal, *attributes, type.colorModifier);
        } else {
            AppendPovTexture(body, "\t", FastColoring() ? 1 : 0, colors, kRoughness, "", reflection, normal, "",
                             !type.plain, type.colorModifier);
        }
        // POV-Ray applies transformations in the order written, so the move must stay before the
        // scaling. Both follow the texture, which is therefore moved and scaled with the sphere.
        body += "\ttranslate VPos" + scaleBy + "\n";
        body += "\t" + scaleBack;
        if (texture.CastShadow.value == 0) body += "\tno_shadow\n";
        texture.WritePovInterior(body);
        // Without a transmit type the shape counts as opaque for the photons, whatever alpha the
        // texture holds.
        photons->WriteObjectPhotons(body, texture.TransmitType.value != 0 ? texture.Alpha.value : 1.0f,
                                    texture.ReflectMin.value, texture.ReflectMax.value, texture.PhotonTarget.value,
                                    texture.PhotonCollect.value);
        body += "}\n#end\n";
    }
}
