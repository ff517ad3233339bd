/*
 * Multiplies the data box object's matrix into OpenGL's current one; a null box or object leaves
 * it unchanged.
 */
#include "filters/gui/FilterGL.h"

#include "scene/LightSRCCtrl.h"

void MultDataBoxFrame(const LightDataBox* dataBox) {
    if (dataBox && dataBox->object) dataBox->object->MultGLMatrix();
}

void MultDataBoxFrameFor(const LightDataBox* dataBox, bool dataBoxCoord) {
    if (dataBoxCoord && dataBox && (dataBox->influence == 1 || dataBox->influence == 2)) MultDataBoxFrame(dataBox);
}
