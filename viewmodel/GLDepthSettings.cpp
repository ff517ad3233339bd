/*
 * Holds a view's depth settings and evaluates the near and far clip distances through a Lua
 * function. EvalDepthExpression wraps the stored text as a chunk, runs it to define the function,
 * sets its globals, calls it and closes the state again. Edits go through the undo stack instead
 * of writing the text directly.
 */
#include "viewmodel/GLDepthSettings.h"

#include <memory>

extern "C" {
#include <lua.h>
}

#include "core/CommandItem.h"
#include "core/CommandSetValue.h"
#include "core/TextUtil.h"
#include "params/ParamGroup.h"

GLDepthSettings::GLDepthSettings(const std::string& groupName) : group(groupName, true) {
    group.Add(GLPersAngle, "GLPersAngle=", "35");
    group.Add(GLOrthoScale, "GLOrthoScale=", "1");
    group.Add(GLDepthMin, "GLDepthMin=", "0.03");
    group.Add(GLDepthMax, "GLDepthMax=", "5000");
    group.Add(GLExpression, "GLExpression=", "return min, max");
}

void EvalDepthExpression(GLDepthSettings& settings, float& nearClip, float& farClip, float t, double nt) {
    const std::string& body = settings.GLExpression.valueText;
    const std::string chunk = ScriptFunctionText("", body);
    // Set before anything runs, so that a failure below leaves the configured distances.
    nearClip = settings.GLDepthMin.value;
    farClip = settings.GLDepthMax.value;

    const int status = settings.RunChunk(chunk, ExpressionFunctionsFor(body));
    lua_State* L = settings.State();
    if (!L) return;  // no state could be made: nothing ran
    bool ok = status == LUA_OK;
    if (ok) {
        lua_settop(L, 0);
        // The function goes on the stack first; each lua_setglobal pops its value, which leaves
        // the function on top for lua_pcall.
        lua_getglobal(L, "script");
        SetTimeGlobals(L, nt, t, 0, LuaFrameGlobal::None, "t");
        lua_pushnumber(L, nearClip);
        lua_setglobal(L, "min");
        lua_pushnumber(L, farClip);
        lua_setglobal(L, "max");
        // Lua pads to two results with nil: return 0.1 gives near 0.1 and far 0, since nil is not
        // a number.
        ok = lua_pcall(L, 0, 2, 0) == LUA_OK;
    }
    if (!ok) {
        LogLuaError(L, "OpenGL Depth::");
    } else {
        int isNumber = 0;
        const double first = lua_tonumberx(L, -2, &isNumber);
        nearClip = static_cast<float>(isNumber ? first : 0.0);
        const double second = lua_tonumberx(L, -1, &isNumber);
        farClip = static_cast<float>(isNumber ? second : 0.0);
    }
    lua_settop(L, 0);
    settings.CloseState();
}

std::string DepthExpressionHelpText(std::string (*translate)(const char* text)) {
    const auto tr = [translate](const char* text) { return translate ? translate(text) : std::string(text); };
    std::string help = "-----" + tr("Predefined Variables") + "\n";
    help += "t = time\n";
    help += "nt = normalized time\n";
    help += "min, max\n";
    help += "-----" + tr("Return Value") + "\n";
    help += "min, max\n";
    return help;
}

void SetEditedDepthExpression(GLDepthSettings& settings, const std::string& text) {
    std::string* target = &settings.GLExpression.valueText;
    // The second command takes the present text for undo, so the pair must be built before
    // RedoCommand puts the new text in place.
    PushCommand(std::make_unique<CommandSetValue_cls>(target, TrimRight(text), REFRESH_REDRAW_VIEWS),
                std::make_unique<CommandSetValue_cls>(target, *target, REFRESH_REDRAW_VIEWS));
    RedoCommand();
}
