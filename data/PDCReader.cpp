#include "data/PDCReader.h"

PDCReader_cls::PDCReader_cls() : Group("ReadPDC", true) {
    Group.Add(TagXYZ, "ReadPDCTagXYZ=", "position");
    Group.Add(TagVXVYVZ, "ReadPDCTagVXVYVZ=", "velocity");
    Group.Add(TagAXAYAZ, "ReadPDCTagAXAYAZ=", "acceleration");
    Group.Add(TagJXJYJZ, "ReadPDCTagJXJYJZ=", "jerk");
    Group.Add(TagID, "ReadPDCTagID=", "particleID");
    // The type's key has no "Tag"; files carry it so.
    Group.Add(TagType, "ReadPDCType=", "type");
    Group.Add(TagRadius, "ReadPDCTagRadius=", "radius");
    Group.Add(TagDRadius, "ReadPDCTagDRadius=", "dradius");
    Group.Add(TagValue1, "ReadPDCTagValue1=", "mass");
    Group.Add(TagDValue1, "ReadPDCTagDValue1=", "dmass");
}
