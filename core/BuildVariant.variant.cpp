#include "core/BuildVariant.h"

namespace buildvariant {

#if TV3_WITH_HDF5
bool HasHdf5Reader() { return true; }
const char* ProgramTitle() { return "Tessevar 3 HDF5 ver 1.09"; }
#else
bool HasHdf5Reader() { return false; }
const char* ProgramTitle() { return "Tessevar 3 ver 1.09"; }
#endif

}  // namespace buildvariant
