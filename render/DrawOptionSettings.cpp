/*
 * Registers the drawing options under their keys, copies them between objects and handles edits of
 * the classification script. An edit goes through the undo stack and asks for a frame rebuild,
 * since it can change the attribute a particle gets.
 */
#include "render/DrawOptionSettings.h"

#include <memory>

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/TextUtil.h"
#include "data/LuaReadSnapData.h"

void DrawOptionSettings::InitConfig() {
    Group.Clear();
    Group.applyDefaults = true;
    Group.Add(DownSizing, "DownSizing=", "1");
    Group.Add(SortOrder, "SortOrder=", "0");
    Group.Add(Classify, "Classify=", "1");
    Group.Add(ClassifyExpression, "ClassifyExpression=", "return 0");
}

void DrawOptionSettings::CopyValuesFrom(const DrawOptionSettings& other) {
    DownSizing.value = other.DownSizing.value;
    SortOrder.value = other.SortOrder.value;
    Classify.value = other.Classify.value;
    // Only the script's text is taken over; classifyStates stays this object's own, which keeps
    // two builds off one Lua state.
    ClassifyExpression.valueText = other.ClassifyExpression.valueText;
}

std::string ClassifyExpressionHelpText(const std::string& timeVariables, std::string (*translate)(const char* text)) {
    // Without a translator the headings stay as written here.
    const auto tr = [translate](const char* text) { return translate ? translate(text) : std::string(text); };
    std::string help = "-----" + tr("Predefined Variables") + "\n";
    help += timeVariables;
    help += ParticleVariablesHelpText();
    help += "-----" + tr("Return Value") + "\n";
    help += "type\n";
    return help;
}

void SetEditedClassifyExpression(DrawOptionSettings& settings, const std::string& text) {
    std::string* target = &settings.ClassifyExpression.valueText;
    const RefreshFlags flags = REFRESH_REDRAW_VIEWS | REFRESH_FRAME_REBUILD;
    // Both commands are built before RedoCommand runs, because the second reads the old text from
    // the target.
    PushCommand(std::make_unique<CommandSetValue_cls>(target, TrimRight(text), flags),
                std::make_unique<CommandSetValue_cls>(target, *target, flags));
    RedoCommand();
}
