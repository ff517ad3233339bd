#include "data/DataLoader.h"

#include "data/HDF5Reader.h"
#include "data/PDCReader.h"

DataLoader_cls::DataLoader_cls(AppCore* owner)
    : GrammerBase_cls("DataLoad"), core(owner), PDCGroup("GrammerPDC", true),
      HDF5Group("GrammerHDF5", true) {
    Group.name = "DataLoader";
    Group.applyDefaults = true;
    Group.Add(LastOpenedFile, "LastOpenedFile=", "NONE");
    Group.Add(InterpolateType, "InterpolateType=", "1");
    Group.Add(ExternalFile, "ExternalFile=", "0");
    Group.Add(VariableNumber, "VariableNumber=", "0");
    Group.Add(ReadAsSequence, "ReadAsSequence=", "1");
    Group.Add(SearchLimit, "SearchLimit=", "0");
    Group.Add(PNumLimit, "PNumLimit=", "0");
    Group.Add(LoaderTranslate, "LoaderTranslate=", "0 0 0");
    Group.Add(LoaderScale, "LoaderScale=", "1 1 1 1");
    Group.Add(LoaderScaleValue1, "LoaderScaleValue1=", "1");
    Group.Add(LoaderJitter, "LoaderJitter=", "0");
    Group.Add(LoaderLogarithm, "LoaderLogarithm=", "0");
    Group.Add(LoaderSequenceInit, "LoaderSequenceInit=", "0");
    Group.Add(LoaderSequenceMax, "LoaderSequenceMax=", "-1");
    Group.Add(LoaderSequenceInterval, "LoaderSequenceInterval=", "1");
    Group.Add(LoaderSequenceType, "LoaderSequenceType=", "0");
    Group.Add(LoaderSequenceScript, "LoaderSequenceScript=", "return index");
    Group.Add(LoaderPostProcessMode, "LoaderPostProcessMode=", "0");
    Group.Add(LoaderPostProcessString, "LoaderPostProcessString=", "return");
    Group.Add(LoaderBitReduction, "LoaderBitReduction=", "0");
    Group.Add(LoaderBitReductionXYZ, "LoaderBitReductionXYZ=", "8");
    Group.Add(LoaderBitReductionR, "LoaderBitReductionR=", "8");
    Group.Add(LoaderBitReductionValue1, "LoaderBitReductionValue1=", "8");
    Group.Add(LoaderBitReductionVXVYVZ, "LoaderBitReductionVXVYVZ=", "0");

    PDCGroup.Add(PDCGrammerBody, "PDCGrammerBody=", "");
    HDF5Group.Add(HDF5GrammerHead, "HDF5GrammerHead=", "");
    HDF5Group.Add(HDF5GrammerBody, "HDF5GrammerBody=", "");
}

void DataLoader_cls::WriteLoaderGroups(std::string& text) const {
    Group.WriteBlock(text);
    PDCGroup.WriteBlock(text);
    HDF5Group.WriteBlock(text);
    if (pdcReader) pdcReader->Group.WriteBlock(text);
    if (hdf5Reader) hdf5Reader->Group.WriteBlock(text);
}

bool DataLoader_cls::ReadLoaderGroups(std::istream& in, const std::string& line) {
    if (Group.ReadBlock(in, line)) return true;
    if (PDCGroup.ReadBlock(in, line)) return true;
    if (HDF5Group.ReadBlock(in, line)) return true;
    if (pdcReader && pdcReader->Group.ReadBlock(in, line)) return true;
    if (hdf5Reader && hdf5Reader->Group.ReadBlock(in, line)) return true;
    return false;
}
