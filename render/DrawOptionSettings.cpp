#include "render/DrawOptionSettings.h"

void DrawOptionSettings::InitConfig() {
    Group.Clear();
    Group.applyDefaults = true;
    Group.Add(DownSizing, "DownSizing=", "1");
    Group.Add(SortOrder, "SortOrder=", "0");
    Group.Add(Classify, "Classify=", "1");
    Group.Add(ClassifyExpression, "ClassifyExpression=", "return 0");
}
