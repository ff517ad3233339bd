#pragma once
// A ruler (Tics_cls) drawn on a toolkit device context: the time panels' frame ruler, the
// graph editor's rulers, the colour-curve ruler and the legends wrap their paint context
// in this and hand it to Tics_cls::Draw.
#include "params/Tics.h"

class wxDC;

class TicsDC : public TicsCanvas {
public:
    explicit TicsDC(wxDC& dc) : dc_(dc) {}

    void Clear(TicsColour colour) override;
    void SetFont(int index) override;
    void SetPenColour(TicsColour colour) override;
    void SetTextColour(TicsColour colour) override;
    void TextExtent(const std::string& text, int& width, int& height) override;
    void DrawText(const std::string& text, int x, int y) override;
    void FillRectangle(int x, int y, int width, int height) override;

private:
    wxDC& dc_;
};
