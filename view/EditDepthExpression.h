#pragma once
// The editor of a view's depth expression, opened from the depth row of the View and
// Camera Config dialog. OK stores the text as one undo step that redraws the views.
class GLDepthSettings;
class wxWindow;

void EditDepthExpression(wxWindow* view, GLDepthSettings& settings);
