#pragma once
// The depth group of a view: its perspective angle, the distance of the axis-view camera
// and the near and far clip distances, which a Lua expression may compute from the time.
// The Lua state exists only while the expression runs.
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "core/LuaBase.h"

class GLDepthSettings : public LuaBase_cls {
public:
    // `groupName`: "Panel", the view number and "Camera" run together.
    explicit GLDepthSettings(const std::string& groupName);
    GLDepthSettings(const GLDepthSettings&) = delete;
    GLDepthSettings& operator=(const GLDepthSettings&) = delete;

    ConfItemGroup group;
    ConfItemFLOAT_cls GLPersAngle;    // "GLPersAngle=", degrees
    ConfItemFLOAT_cls GLOrthoScale;   // "GLOrthoScale=", axis-view camera distance
    ConfItemFLOAT_cls GLDepthMin;     // "GLDepthMin=", handed to the expression as min
    ConfItemFLOAT_cls GLDepthMax;     // "GLDepthMax=", handed to the expression as max
    ConfItemSTR_cls GLExpression;     // "GLExpression=", returns near, far
};

// Runs the view's depth expression with t (time) and nt (normalised time). On an error the
// Lua message is logged with "OpenGL Depth::" and near and far are GLDepthMin= and
// GLDepthMax=; a result that is not a number gives 0.
void EvalDepthExpression(GLDepthSettings& settings, float& nearClip, float& farClip, float t, double nt);

// The editor's help text: the predefined variables and the return values. `translate`
// passes the headings through the message catalogue (none: as they are).
std::string DepthExpressionHelpText(std::string (*translate)(const char* text) = nullptr);
// The editor's OK: the text without trailing white space becomes GLExpression= as one undo
// step that redraws the views.
void SetEditedDepthExpression(GLDepthSettings& settings, const std::string& text);
