/*
 * Answers what a draw type implies by table lookup, so that drawing code and dialogs read flags
 * from one row instead of each switching on the type. The table is constant and a lookup returns a
 * reference into it, so rows can be kept and shared between threads without a lock. The shader
 * name lists beside it are plain arrays indexed by the setting's number.
 */
#include "data/DrawTypes.h"

namespace {

using F = FastDrawForm;
using T = DrawTexture;
using S = DrawShaderList;

// clang-format off
constexpr DrawTypeInfo kDrawTypes[kDrawTypeCount] = {
    //                                   fast form   solid  blend  square bill+  facing: draw worker class  rebuild: colour material  grid   shadow: eye volume  material  texture   key  shaders      rows: colour material object keep
    {DRAW_POINT,         "Point",         F::Points,  false, true,  false, false, false, false, true,   true,  false, false, true,  false, false, T::None,  0,   S::Point,     true,  false, false, false},
    {DRAW_BILLBOARD,     "Billboard",     F::Squares, false, true,  true,  false, true,  true,  true,   true,  false, false, false, true,  false, T::Slot0, 'B', S::Billboard, true,  false, false, false},
    {DRAW_SPHERE,        "Sphere",        F::Spheres, true,  true,  false, false, false, false, false,  false, true,  false, true,  true,  true,  T::Slot1, 'S', S::Shading,   false, true,  false, false},
    {DRAW_OBJECT,        "Object",        F::Meshes,  true,  true,  false, false, false, false, false,  false, true,  true,  true,  true,  false, T::None,  0,   S::Shading,   true,  false, true, false},
    {DRAW_PSEUDO_SPHERE, "Pseudo Sphere", F::Squares, false, true,  true,  false, true,  true,  true,   true,  true,  false, true,  true,  false, T::Baked, 0,   S::Billboard, true,  false, false, false},
    {DRAW_PSEUDO_OBJECT, "Pseudo Object", F::Squares, false, true,  true,  false, true,  true,  true,   true,  false, true,  true,  true,  false, T::Baked, 0,   S::Billboard, true,  false, false, false},
    {DRAW_BILL_SPHERE,   "Bill+Sphere",   F::Nothing, false, true,  true,  true,  true,  false, false,  false, false, false, true,  true,  false, T::Slot0, 0,   S::Billboard, false, true,  false, false},
    {DRAW_BILL_OBJECT,   "Bill+Object",   F::Nothing, false, true,  true,  true,  true,  false, false,  true,  true,  false, true,  true,  false, T::Slot0, 0,   S::Billboard, false, true,  false, false},
    {DRAW_HIDE,          "Hide",          F::Nothing, false, false, false, false, true,  false, false,  false, false, false, false, false, false, T::None,  0,   S::None,      false, true,  false, true},
};
// clang-format on

// Any other value: draws nothing, and the page shows and hides as for no type at all.
constexpr DrawTypeInfo kUnknownDrawType = {DRAW_HIDE, nullptr, F::Nothing, false, false, false, false, false, false, false,
                                           false,     false,   false,      false, false, false, T::None, 0,     S::None,
                                           false,     false,   false, false};

}  // namespace

const DrawTypeInfo& DrawTypeRow(std::uint32_t drawType) {
    // The value is used directly as the array index and the row's own type field is not consulted,
    // so rows must stand in the order of the enum values: 6 yields "Bill+Sphere". From 9 up the
    // fallback row is returned. Its type also reads DRAW_HIDE, but its name is null, so check the
    // name before printing it; unlike the real Hide row it has no flag set.
    return drawType < static_cast<std::uint32_t>(kDrawTypeCount) ? kDrawTypes[drawType] : kUnknownDrawType;
}

// The position is the stored number, so reordering entries would give existing settings another
// name; 2 reads "Circular" here.
const char* const PointShaderNames[kPointShaderCount] = {"original", "Point", "Circular"};
// Must keep the same order as the list above, since both are indexed by the same number; only the
// capitals differ.
const char* const PointShaderNamesTextureDialog[kPointShaderCount] = {"original", "point", "circular"};
// Also indexed by the stored number: 3 reads "NormalMap". New names belong at the end, with the
// count raised.
const char* const GasShaderNames[kGasShaderCount] = {"original", "Scatter", "Alpha Clip", "NormalMap", "PointSprite"};
