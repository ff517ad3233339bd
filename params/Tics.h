#pragma once
// Tick marks and numeric labels of a value range laid across a pixel extent: the frame
// ruler of the time panels, the graph editor's time and value rulers, the colour-curve
// ruler and the colour legends. The owner calls SetRange with its current size and range
// and then Draw, on every paint.
//
// Spacing stays readable at every zoom: an integer spacing from a 1-2-5 ladder chosen by
// the value per pixel, with half and tenth subdivisions, and a fractional mode for spans
// below 2 whose decimal count follows the span. Only values whose pixel lies on the ruler
// are visited, so a deep zoom or a huge range costs no more than a normal one.
//
// Display-free: the drawing goes through TicsCanvas, which the panels implement on their
// device context (widgets/TicsDC.h).
#include <cstdint>
#include <functional>
#include <string>

struct TicsColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

// The drawing calls a ruler needs.
class TicsCanvas {
public:
    // Fills the whole ruler with the colour.
    virtual void Clear(TicsColour colour) = 0;
    // One of the shared fonts (UiFonts index).
    virtual void SetFont(int index) = 0;
    virtual void SetPenColour(TicsColour colour) = 0;
    virtual void SetTextColour(TicsColour colour) = 0;
    virtual void TextExtent(const std::string& text, int& width, int& height) = 0;
    virtual void DrawText(const std::string& text, int x, int y) = 0;
    // A solid rectangle in the pen colour.
    virtual void FillRectangle(int x, int y, int width, int height) = 0;

protected:
    ~TicsCanvas() = default;
};

// The visible part of a value range, as fractions of the range.
class ParamDrawBase_cls {
public:
    float viewX0 = 0.0f;
    float viewX1 = 1.0f;
    float viewY0 = 0.0f;  // set by the owner before a vertical ruler is drawn
    float viewY1 = 1.0f;
};

class Tics_cls : public ParamDrawBase_cls {
public:
    explicit Tics_cls(bool vertical);

    // size: the ruler's pixel width and height.
    void SetRange(int pixelWidth, int pixelHeight, float rangeMin, float rangeMax, int margin);
    // Clears the ruler and draws ticks and labels (a vertical ruler by DrawVertical).
    void Draw(TicsCanvas& canvas);

    // A value's pixel along the axis (x, or y of a vertical ruler); 0 for an empty range.
    int ValueToPixel(double value) const;
    std::string FineLabel(long long i) const;
    std::string IntegerLabel(long long m) const;
    // The shared font of a horizontal ruler of this height.
    static int FontIndexForHeight(int pixelHeight);

    TicsColour backgroundColour{216, 216, 216};
    TicsColour majorColour{32, 32, 32};
    TicsColour minorColour{128, 128, 128};
    bool fineMode = false;
    bool vertical = false;
    float rangeMin = 0.0f;
    float rangeMax = 1.0f;
    int pixelWidth = 0;
    int pixelHeight = 0;
    int margin = 0;
    std::int64_t step = 1;
    std::int64_t halfStep = 1;
    std::int64_t tenthStep = 1;
    float fineStep = 0.1f;
    int decimals = 1;

private:
    void DrawVertical(TicsCanvas& canvas);
    // Calls `tick` for every value to mark, in increasing order: fine-mode indices (the
    // value is index x fineStep; all major), or the integers of integer mode.
    void VisitTicks(const std::function<void(long long value, int pixel, bool major)>& tick) const;
    void SetTickPen(TicsCanvas& canvas, long long value) const;
    void DrawVerticalLabel(TicsCanvas& canvas, const std::string& text, int y);
    // The first and last index (value / unit, truncated) whose pixel can lie on the
    // ruler, within the range's own ends. False when none can.
    bool VisibleIndices(float unit, long long& first, long long& last) const;
};
