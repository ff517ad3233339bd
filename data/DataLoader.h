#pragma once
// The loader settings: how snapshot files are read (format, column grammar, interpolation,
// particle-number modes, the modifier applied after reading, the file-sequence numbering,
// the post-process script, bit reduction) and the connection lists of the PDC and HDF5
// formats. One object for the whole program, made at start-up.
//
// Still missing here: the working copy the readers use, the loader dialog, the start of a
// load, grammar files and the post-process Lua state. The settings themselves are complete,
// so configuration and project files keep the loader's blocks.
#include <iosfwd>
#include <string>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/ConfItemGroup.h"
#include "data/GrammerBase.h"

class AppCore;
class PDCReader_cls;
class HDF5Reader_cls;

class DataLoader_cls : public GrammerBase_cls {
public:
    explicit DataLoader_cls(AppCore* core);

    // The five loader blocks in file order: "DataLoader", "GrammerPDC", "GrammerHDF5", then
    // the readers' "ReadPDC" and "ReadHDF5" (when the readers are connected).
    void WriteLoaderGroups(std::string& text) const;
    // Offers a line to the five blocks; a block the line opens consumes its lines. True when
    // one of them took it.
    bool ReadLoaderGroups(std::istream& in, const std::string& line);

    // The application's two format readers, whose blocks travel with the loader's.
    void ConnectReaders(PDCReader_cls* pdc, HDF5Reader_cls* hdf5) {
        pdcReader = pdc;
        hdf5Reader = hdf5;
    }

    AppCore* core = nullptr;
    PDCReader_cls* pdcReader = nullptr;
    HDF5Reader_cls* hdf5Reader = nullptr;

    ConfItemSTR_cls LastOpenedFile;
    ConfItemUINT_cls InterpolateType;
    ConfItemUINT_cls ExternalFile;
    ConfItemUINT_cls VariableNumber;
    ConfItemUINT_cls ReadAsSequence;
    ConfItemUINT_cls SearchLimit;
    ConfItemUINT_cls PNumLimit;
    ConfItemFLOATARRAY_cls LoaderTranslate;
    ConfItemFLOATARRAY_cls LoaderScale;
    ConfItemFLOAT_cls LoaderScaleValue1;
    ConfItemFLOAT_cls LoaderJitter;
    ConfItemUINT_cls LoaderLogarithm;
    ConfItemINT_cls LoaderSequenceInit;
    ConfItemINT_cls LoaderSequenceMax;
    ConfItemINT_cls LoaderSequenceInterval;
    ConfItemINT_cls LoaderSequenceType;
    ConfItemSTR_cls LoaderSequenceScript;
    ConfItemUINT_cls LoaderPostProcessMode;
    ConfItemSTR_cls LoaderPostProcessString;
    ConfItemUINT_cls LoaderBitReduction;
    ConfItemINT_cls LoaderBitReductionXYZ;
    ConfItemINT_cls LoaderBitReductionR;
    ConfItemINT_cls LoaderBitReductionValue1;
    ConfItemINT_cls LoaderBitReductionVXVYVZ;

    // "GrammerPDC": the PDC connection codes.
    ConfItemGroup PDCGroup;
    ConfItemINTARRAY_cls PDCGrammerBody;
    // "GrammerHDF5": the HDF5 connection codes.
    ConfItemGroup HDF5Group;
    ConfItemINTARRAY_cls HDF5GrammerHead;
    ConfItemINTARRAY_cls HDF5GrammerBody;
};
