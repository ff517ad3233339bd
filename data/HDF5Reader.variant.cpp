#include "data/HDF5Reader.h"

#if TV3_WITH_HDF5
HDF5Reader_cls::HDF5Reader_cls() : Group("ReadHDF5", true) {
    Group.Add(TagXYZ, "ReadHDF5TagXYZ=", "xyz");
    Group.Add(TagVXVYVZ, "ReadHDF5TagVXVYVZ=", "vxvyvz");
    Group.Add(TagAXAYAZ, "ReadHDF5TagAXAYAZ=", "axayaz");
    Group.Add(TagJXJYJZ, "ReadHDF5TagJXJYJZ=", "jxjyjz");
    Group.Add(TagID, "ReadHDF5TagID=", "ID");
    Group.Add(TagType, "ReadHDF5TagType=", "type");
    Group.Add(TagRadius, "ReadHDF5TagRadius=", "radius");
    Group.Add(TagDRadius, "ReadHDF5TagDRadius=", "dradius");
    Group.Add(TagValue1, "ReadHDF5TagValue1=", "mass");
    Group.Add(TagDValue1, "ReadHDF5TagDValue1=", "dmass");
    Group.Add(TagIndex, "ReadHDF5TagIndex=", "index");
    Group.Add(TagTime, "ReadHDF5TagTime=", "time");
    Group.Add(TagNumber, "ReadHDF5TagNumber=", "number");
}
#else
// Unnamed and empty: this program has no HDF5 reader to configure.
HDF5Reader_cls::HDF5Reader_cls() : Group("", true) {}
#endif
