#pragma once
// Lets the pages of lower layers make colour curve swatches (widgets/CurveSwatch.h): called
// once at start-up, before those pages are built.
void InstallColorCurveSwatches();
