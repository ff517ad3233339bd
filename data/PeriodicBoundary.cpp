#include "data/PeriodicBoundary.h"

void PeriodicBoundary_cls::InitConfig() {
    Group.Clear();
    Group.applyDefaults = true;
    Group.Add(PeriodicType, "PeriodicType=", "0");
    Group.Add(PeriodicSize, "PeriodicSize=", "1 1 1");
    Group.Add(PeriodicEffect, "PeriodicEffect=", "0");
    Group.Add(PeriodicBaseVector[0], "PeriodicBaseVector0=", "10 0 0");
    Group.Add(PeriodicBaseVector[1], "PeriodicBaseVector1=", "0 10 0");
    Group.Add(PeriodicBaseVector[2], "PeriodicBaseVector2=", "0 0 10");
}
