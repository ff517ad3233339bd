/*
 * Converts an animation key to and from one line of text, draws its marker and holds the display
 * names of the interpolation types. ToText and FromText share one field order (position, type,
 * value, slope, ease), so a change to one needs the same change in the other. The selected flag is
 * not part of the text and is cleared on reading. The type number also picks the marker shape,
 * with unknown numbers drawn as LINEAR.
 */
#include "params/ParamKey.h"

#include <cmath>

#include "core/NumberFormat.h"
#include "params/KeyMarkerCanvas.h"

std::vector<std::string> KeyInterpolationNames = {
    "LINEAR", "HERMITE (AUTO)", "HERMITE (SEMIAUTO)", "HERMITE", "STEP",
};

void TranslateKeyInterpolationNames(std::string (*translate)(const char* text)) {
    if (!translate) return;
    // Translation starts from these fixed texts rather than from the current names, so a second
    // call, for another language, does not translate a translation.
    static const char* const english[KeyInterpolationCount] = {
        "LINEAR", "HERMITE (AUTO)", "HERMITE (SEMIAUTO)", "HERMITE", "STEP",
    };
    for (int i = 0; i < KeyInterpolationCount; ++i) {
        if (i == KEY_HERMITE_SEMIAUTO) continue;
        KeyInterpolationNames[i] = translate(english[i]);
    }
}

// The offset shifts only the written position: a key at 0.75 with offset -0.5 is written as
// 0.250000000.
std::string ParamKey::ToText(double offset) const {
    return numfmt::Format("%.9lf %d %f %f %f \n", position + offset, static_cast<int>(type), value,
                          slope, ease);
}

namespace {

// Whitespace-separated extraction as a stream does it: each read continues where the last
// one stopped, and once one fails the rest are not read.
class FieldReader {
public:
    // Keeps a pointer into the text, so the string must outlive the reader.
    explicit FieldReader(const std::string& text) : rest_(text.c_str()) {}

    double Double() {
        double value = 0.0;
        std::size_t used = 0;
        if (!ok_ || !numfmt::ParseDouble(rest_, value, &used)) return Fail();
        rest_ += used;
        // "nan" and "inf" parse, but no key may hold them: they poison every curve.
        return std::isfinite(value) ? value : 0.0;
    }

    int Int() {
        int value = 0;
        std::size_t used = 0;
        if (!ok_ || !numfmt::ParseInt(rest_, value, &used)) {
            Fail();
            return 0;
        }
        rest_ += used;
        return value;
    }

private:
    double Fail() {
        ok_ = false;
        return 0.0;
    }

    const char* rest_;
    bool ok_ = true;
};

}  // namespace

// The reads must stay in this order. A short line still sets every field: "0.25 4" leaves value,
// slope and ease at 0. The type is not range-checked here.
void ParamKey::FromText(const std::string& line) {
    FieldReader reader(line);
    selected = 0;
    position = reader.Double();
    type = reader.Int();
    value = reader.Double();
    slope = reader.Double();
    ease = reader.Double();
}

void ParamKey::DrawMarker(KeyMarkerCanvas& canvas, int x, int y, int mode, int highlight) const {
    using Pen = KeyMarkerCanvas::Pen;
    using Brush = KeyMarkerCanvas::Brush;
    // Mode 0 sets only the brush and leaves the pen to the caller; modes other than 0 and 1 draw
    // with the canvas as it is.
    if (mode == 0) {
        canvas.SetBrush(selected ? Brush::Yellow : Brush::Grey);
    } else if (mode == 1) {
        if (highlight == 1) {
            canvas.SetPen(Pen::Grey);
            canvas.SetBrush(Brush::Grey);
        } else {
            canvas.SetPen(Pen::LightGrey);
            canvas.SetBrush(Brush::Transparent);
        }
    }
    switch (type) {
    case KEY_HERMITE_AUTO:
        canvas.DrawRoundedRectangle(x - 3, y - 3, 7, 7, 2);
        break;
    case KEY_HERMITE_SEMIAUTO:
        canvas.DrawRoundedRectangle(x - 4, y - 4, 9, 9, 3);
        break;
    case KEY_HERMITE:
        canvas.DrawRoundedRectangle(x - 4, y - 4, 9, 9, 3);
        canvas.DrawRoundedRectangle(x - 2, y - 2, 5, 5, 1);
        break;
    case KEY_STEP:
        canvas.DrawRectangle(x - 4, y - 3, 8, 8);
        break;
    default: {  // LINEAR, and unknown types, which evaluate like LINEAR
        const KeyMarkerCanvas::Point diamond[4] = {{x - 4, y}, {x, y - 4}, {x + 4, y}, {x, y + 4}};
        canvas.DrawPolygon(diamond, 4);
        break;
    }
    }
}
