#pragma once
// What the script benchmarks share: a frame of particles built from one snapshot (x of
// particle i at i/1000, id i, value1 (i % 10)/10) with four render attributes, and the
// reference they are measured against, one sandboxed state calling an empty Lua function
// once per particle on one thread.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <memory>

extern "C" {
#include <lua.h>
}

#include "core/LuaSandbox.h"
#include "data/SnapData.h"
#include "data/SnapFrame.h"
#include "render/GLAttribute.h"

namespace benchscript {

struct ScriptFrame {
    std::unique_ptr<SnapData_cls> snap = std::make_unique<SnapData_cls>();
    std::array<std::unique_ptr<GLAttribute_cls>, 4> owned;
    FrameAttributes attributes{};
    SnapFrame_cls* frame = nullptr;
    explicit ScriptFrame(int particles) {
        snap->Allocate(particles);
        for (int i = 0; i < particles; ++i) {
            snap->Positions[3 * i] = i * 1e-3f;
            snap->Ids[i] = i;
            snap->Value1[i] = static_cast<float>(i % 10) / 10.0f;
        }
        for (std::size_t t = 0; t < owned.size(); ++t) {
            owned[t] = std::make_unique<GLAttribute_cls>(nullptr, 0, static_cast<int>(t));
            attributes[t] = owned[t].get();
        }
        frame = SnapFrame_cls::Build(snap.get(), attributes, 0.0f, 1, 0.0, 0, true, {});
    }
    ~ScriptFrame() { SnapFrame_cls::Release(frame); }
    ScriptFrame(const ScriptFrame&) = delete;
    ScriptFrame& operator=(const ScriptFrame&) = delete;
};

// The reference: `particles` calls of an empty Lua function a run; counter "per_thread".
inline void EmptyLuaCallPerParticle(benchmark::State& state, int particles) {
    lua_State* L = luasandbox::NewState();
    luasandbox::LoadText(L, "function script() end");
    lua_pcall(L, 0, 0, 0);
    for (auto _ : state) {
        lua_getglobal(L, "script");
        for (int i = 0; i < particles; ++i) {
            lua_pushvalue(L, -1);
            lua_pcall(L, 0, 0, 0);
        }
        lua_pop(L, 1);
    }
    lua_close(L);
    state.counters["per_thread"] = benchmark::Counter(static_cast<double>(state.iterations()) * particles,
                                                      benchmark::Counter::kIsRate);
}

}  // namespace benchscript
