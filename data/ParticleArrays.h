#pragma once
// The one list of a snapshot's per-particle arrays: name, values per particle, the rule
// that says when a snapshot has the array, the value a particle gets when nothing fills
// it, and where the array lives in SnapDataView and SnapData_cls. Allocation, resizing,
// sorting, memory estimates, reader defaults and gap filling walk this list, so an array
// added here is handled everywhere at once.
//
//     ForEachParticleArray([&](const auto& array) {
//         auto* values = array.In(view);   // float*, std::uint8_t*, ... or null
//         ... array.Name, array.ElementBytes(), array.Components ...
//     });
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>

#include "data/GrammerBase.h"
#include "data/SnapData.h"

// What a particle gets that no file value, pairing or script has filled.
enum class ParticleDefault : std::uint8_t {
    Zero,
    One,    // radius
    White,  // colour bytes 255
    Index,  // identifiers: the particle's index
};

// What the passes over the arrays need to know beyond name and size.
enum ParticleArrayRole : unsigned {
    // Computed from a pair of snapshots by the interpolation; only HDF5 files carry them.
    PARTICLE_DERIVED = 1u << 0,
    // Copied from the partner when a particle missing from an HDF5 group is filled in.
    PARTICLE_GAP_FILL_COPIED = 1u << 1,
    // Given its default by the HDF5 reader when the connection has no dataset for it.
    PARTICLE_HDF5_DEFAULTED = 1u << 2,
};

template <typename T>
struct ParticleArray {
    using Value = T;

    const char* Name;
    int Components;                        // values per particle
    ParticleDefault Default;
    bool (SnapData_cls::*Wanted)() const;  // whether a snapshot with these flags has it
    // The body items that fill it (-1: unused entries).
    std::array<int, 4> Codes;
    unsigned Roles;                        // ParticleArrayRole bits
    T* SnapDataView::*InView;
    ParticleStore<T> SnapData_cls::*Owned;

    constexpr std::int64_t ElementBytes() const { return Components * static_cast<std::int64_t>(sizeof(T)); }
    bool Has(ParticleArrayRole role) const { return (Roles & role) != 0; }
    bool IsWanted(const SnapData_cls& snap) const { return (snap.*Wanted)(); }
    T* In(const SnapDataView& view) const { return view.*InView; }
    T* In(const SnapData_cls& snap) const { return (snap.*Owned).get(); }
    bool FilledByCode(int code) const {
        for (int c : Codes) {
            if (c >= 0 && c == code) return true;
        }
        return false;
    }
    // The value of the array when it is allocated: colours white, everything else zero.
    T AllocatedValue() const { return Default == ParticleDefault::White ? static_cast<T>(255) : T{}; }

    // Particles [begin, end) get the default, for an array that exists.
    void FillDefault(T* values, std::int64_t begin, std::int64_t end) const {
        if (!values || end <= begin) return;
        switch (Default) {
        case ParticleDefault::Index:
            for (std::int64_t i = begin; i < end; ++i) {
                for (int c = 0; c < Components; ++c) values[i * Components + c] = static_cast<T>(i);
            }
            break;
        case ParticleDefault::One: std::fill(values + begin * Components, values + end * Components, T(1)); break;
        case ParticleDefault::White:
            std::fill(values + begin * Components, values + end * Components, static_cast<T>(255));
            break;
        case ParticleDefault::Zero: std::fill(values + begin * Components, values + end * Components, T{}); break;
        }
    }
};

// In the order of the snapshot's fields.
inline constexpr auto kParticleArrays = std::make_tuple(
    ParticleArray<float>{"Positions", 3, ParticleDefault::Zero, &SnapData_cls::WantsPositions,
                         {GRAMMAR_ITEM_POSITION, GRAMMAR_ITEM_X, GRAMMAR_ITEM_Y, GRAMMAR_ITEM_Z},
                         0,
                         &SnapDataView::Positions, &SnapData_cls::Positions},
    ParticleArray<float>{"Velocities", 3, ParticleDefault::Zero, &SnapData_cls::WantsVelocities,
                         {GRAMMAR_ITEM_VELOCITY, GRAMMAR_ITEM_VX, GRAMMAR_ITEM_VY, GRAMMAR_ITEM_VZ},
                         PARTICLE_HDF5_DEFAULTED,
                         &SnapDataView::Velocities, &SnapData_cls::Velocities},
    ParticleArray<float>{"HermiteC2", 3, ParticleDefault::Zero, &SnapData_cls::WantsHermite,
                         {GRAMMAR_ITEM_ACCELERATION, -1, -1, -1},
                         PARTICLE_DERIVED | PARTICLE_HDF5_DEFAULTED,
                         &SnapDataView::HermiteC2, &SnapData_cls::HermiteC2},
    ParticleArray<float>{"HermiteC3", 3, ParticleDefault::Zero, &SnapData_cls::WantsHermite,
                         {GRAMMAR_ITEM_JERK, -1, -1, -1},
                         PARTICLE_DERIVED | PARTICLE_HDF5_DEFAULTED,
                         &SnapDataView::HermiteC3, &SnapData_cls::HermiteC3},
    ParticleArray<float>{"Radius", 1, ParticleDefault::One, &SnapData_cls::WantsRadius,
                         {GRAMMAR_ITEM_RADIUS, -1, -1, -1},
                         PARTICLE_GAP_FILL_COPIED,
                         &SnapDataView::Radius, &SnapData_cls::Radius},
    ParticleArray<float>{"RadiusRate", 1, ParticleDefault::Zero, &SnapData_cls::WantsRadiusRate,
                         {GRAMMAR_ITEM_RADIUS_RATE, -1, -1, -1},
                         PARTICLE_DERIVED,
                         &SnapDataView::RadiusRate, &SnapData_cls::RadiusRate},
    ParticleArray<float>{"Value1", 1, ParticleDefault::Zero, &SnapData_cls::WantsValue1,
                         {GRAMMAR_ITEM_VALUE1, -1, -1, -1},
                         PARTICLE_GAP_FILL_COPIED,
                         &SnapDataView::Value1, &SnapData_cls::Value1},
    ParticleArray<float>{"Value1Rate", 1, ParticleDefault::Zero, &SnapData_cls::WantsValue1Rate,
                         {GRAMMAR_ITEM_VALUE1_RATE, -1, -1, -1},
                         PARTICLE_DERIVED,
                         &SnapDataView::Value1Rate, &SnapData_cls::Value1Rate},
    ParticleArray<std::uint8_t>{"Types", 1, ParticleDefault::Zero, &SnapData_cls::WantsTypes,
                                {GRAMMAR_ITEM_TYPE, -1, -1, -1},
                                PARTICLE_GAP_FILL_COPIED | PARTICLE_HDF5_DEFAULTED,
                                &SnapDataView::Types, &SnapData_cls::Types},
    ParticleArray<std::uint8_t>{"Colors", 4, ParticleDefault::White, &SnapData_cls::WantsColors,
                                {GRAMMAR_ITEM_COLOR_RGB, GRAMMAR_ITEM_COLOR_RGBA, -1, -1},
                                0,
                                &SnapDataView::Colors, &SnapData_cls::Colors},
    ParticleArray<std::int32_t>{"Ids", 1, ParticleDefault::Index, &SnapData_cls::WantsIds,
                                {GRAMMAR_ITEM_ID, -1, -1, -1},
                                PARTICLE_GAP_FILL_COPIED | PARTICLE_HDF5_DEFAULTED,
                                &SnapDataView::Ids, &SnapData_cls::Ids},
    ParticleArray<std::int64_t>{"LongIds", 1, ParticleDefault::Index, &SnapData_cls::WantsLongIds,
                                {GRAMMAR_ITEM_LONG_ID, -1, -1, -1},
                                0,
                                &SnapDataView::LongIds, &SnapData_cls::LongIds});

constexpr std::size_t kParticleArrayCount = std::tuple_size_v<std::decay_t<decltype(kParticleArrays)>>;

// fn(array) for every entry of the list, in order.
template <typename Fn>
void ForEachParticleArray(Fn&& fn) {
    std::apply([&](const auto&... array) { (fn(array), ...); }, kParticleArrays);
}

// Every particle in [begin, end) gets the default of each array the view has that a file
// fills (position and velocity 0, type 0, radius 1, value1 0, identifiers equal to the
// index, colours white); the arrays the interpolation computes are left alone.
void SetSnapDefaults(const SnapDataView& view, std::int64_t begin, std::int64_t end);
// What a particle the file does not describe holds after a read: the defaults above, and
// zero in the arrays the interpolation computes (as it finds them before it runs).
void SetSnapUnreadValues(const SnapDataView& view, std::int64_t begin, std::int64_t end);
// Zero in [begin, end) of the arrays the interpolation computes.
void ZeroDerivedArrays(const SnapDataView& view, std::int64_t begin, std::int64_t end);
// The values Allocate gives, in [begin, end): colours white, everything else zero.
void FillAllocatedValues(const SnapDataView& view, std::int64_t begin, std::int64_t end);
// The same over [0, count), split over the workers of the thread-count rule.
void FillAllocatedValuesParallel(const SnapDataView& view, std::int64_t count);
// For a snapshot still Unfilled after its read (the formats whose readers rely on the
// allocation's values): the allocation's values in parallel; clears Unfilled.
void FillUnfilledSnapshot(SnapData_cls& snapshot);
