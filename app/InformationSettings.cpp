/*
 * Registers both settings in the group, each with its text key and "0".
 */
#include "app/InformationSettings.h"

InformationSettings::InformationSettings() : Group("", true) {
    Group.Add(InformationIndex, "InformationIndex=", "0");
    Group.Add(InformationType, "InformationType=", "0");
}
