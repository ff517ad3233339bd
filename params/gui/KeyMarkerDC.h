#pragma once
// Key markers drawn on a toolkit device context: the key strips and the curve panel wrap
// their paint context in this and hand it to ParamKey::DrawMarker.
#include "params/KeyMarkerCanvas.h"

class wxDC;

class KeyMarkerDC : public KeyMarkerCanvas {
public:
    explicit KeyMarkerDC(wxDC& dc) : dc_(dc) {}

    void SetPen(Pen pen) override;
    void SetBrush(Brush brush) override;
    void DrawPolygon(const Point* points, int count) override;
    void DrawRectangle(int x, int y, int width, int height) override;
    void DrawRoundedRectangle(int x, int y, int width, int height, double radius) override;

private:
    wxDC& dc_;
};
