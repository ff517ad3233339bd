#pragma once
// The drawing options, written as bare lines by the core: downsizing, depth-sort order and
// how particles are assigned to the four render attributes (all to attribute 0, by their
// data type, or by a Lua expression per particle). A frame build classifies with a private
// copy of these settings, so the GUI thread's and the next-frame thread's builds never
// share a Lua state.
#include <array>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "render/ParticleExprStates.h"

class DrawOptionSettings {
public:
    static constexpr int kClassifyWorkers = LuaOptimize_cls::kSlotCount;

    DrawOptionSettings() = default;
    DrawOptionSettings(const DrawOptionSettings&) = delete;
    DrawOptionSettings& operator=(const DrawOptionSettings&) = delete;

    // Registers the items with their defaults; called once after construction.
    void InitConfig();
    // The four values of another object (a frame build's private copy).
    void CopyValuesFrom(const DrawOptionSettings& other);

    ConfItemGroup Group;
    ConfItemINT_cls DownSizing;
    ConfItemUINT_cls SortOrder;
    ConfItemUINT_cls Classify;
    ConfItemSTR_cls ClassifyExpression;

    // Record i serves classification worker i, which uses only its state slot i.
    std::array<ParticleExprStates, kClassifyWorkers> classifyStates;
};

// The help text of the classification expression's editor: the time variables (the
// core's text), the particle variables and the return value.
std::string ClassifyExpressionHelpText(const std::string& timeVariables,
                                       std::string (*translate)(const char* text) = nullptr);

// Stores an edited classification expression (trailing white space stripped) as one undo
// step that redraws and rebuilds the frame.
void SetEditedClassifyExpression(DrawOptionSettings& settings, const std::string& text);
