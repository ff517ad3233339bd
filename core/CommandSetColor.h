#pragma once
// The colour step: writes an RGBA colour into elements 0 to 3 of a float-array
// configuration item (a colour curve's constant colour). The creator fills the target,
// the four floats and the refresh flags; the do step holds the new colour, the undo step
// the old one. The item must outlive every step that points at it.
#include "core/CommandItem.h"

class ConfItemFLOATARRAY_cls;

class CommandSetColor_cls : public CommandItem_cls {
public:
    // Writes the four floats (the same for do and undo) and adds the refresh flags.
    // The item's count, its other elements and its value text are left alone.
    void Execute(bool undo) override;

    ConfItemFLOATARRAY_cls* target = nullptr;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};
