#pragma once
// The few drawing calls a key marker needs, so that the key model draws without knowing
// the toolkit: the key strips and the curve panel hand in an adapter of their device
// context.

class KeyMarkerCanvas {
public:
    enum class Pen { Grey, LightGrey };
    enum class Brush { Yellow, Grey, Transparent };
    struct Point {
        int x;
        int y;
    };

    virtual void SetPen(Pen pen) = 0;
    virtual void SetBrush(Brush brush) = 0;
    virtual void DrawPolygon(const Point* points, int count) = 0;
    virtual void DrawRectangle(int x, int y, int width, int height) = 0;
    virtual void DrawRoundedRectangle(int x, int y, int width, int height, double radius) = 0;

protected:
    ~KeyMarkerCanvas() = default;
};
