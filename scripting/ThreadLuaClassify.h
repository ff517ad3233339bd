#pragma once
// The parallel classification of a frame's particles by the classification expression:
// one worker per contiguous range, worker i compiling the expression into slot i of the
// settings' record i, classifying its range and closing the slot. Whole classifications
// are serialised by one process-wide mutex.
#include <atomic>
#include <cstdint>
#include <string>

#include "data/FrameAttributes.h"

class DrawOptionSettings;
class ParticleExprStates;
class SnapFrame_cls;

class ThreadLuaClassify_cls {
public:
    // `done` is set when Entry ends; the block carries the range, times and particle arrays.
    ThreadLuaClassify_cls(std::atomic<bool>* done, int worker, ParticleExprStates* states, std::string expression,
                          bool currentFrame, const ExpressionBlock& block, std::uint8_t* classes);

    // Compile, classify the range, close the slot, set the done flag.
    void Entry();

    std::atomic<bool>* done = nullptr;
    int worker = 0;
    ParticleExprStates* states = nullptr;
    std::string expression;
    bool currentFrame = true;
    ExpressionBlock block;
    std::uint8_t* classes = nullptr;
};

// Classifies every particle of the frame (every stride-th, as the frame's passes visit
// them) into `classes` with the settings' ClassifyExpression and their sixteen records.
// Classes a failing worker did not reach keep what `classes` held. A worker whose thread
// cannot be started has its range done on the calling thread.
void ClassifyParticlesParallel(DrawOptionSettings& settings, SnapFrame_cls& frame, std::uint8_t* classes);

// What a frame build calls (its classify hook): ClassifyParticlesParallel with a private
// copy of the options' values, so that two builds never share a Lua state.
void ClassifyFrameParticles(const DrawOptionSettings& options, SnapFrame_cls& frame, std::uint8_t* classes);
