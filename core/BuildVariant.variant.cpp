/*
 * Fixes at compile time, through TV3_WITH_HDF5, whether the program reports an HDF5 reader, with
 * the matching title and library version.
 */
#include "core/BuildVariant.h"

#if TV3_WITH_HDF5
#include <H5public.h>
#endif

namespace buildvariant {

#if TV3_WITH_HDF5
bool HasHdf5Reader() { return true; }
const char* ProgramTitle() { return "Tessevar 3 HDF5 ver 1.09"; }
std::string Hdf5LibraryVersion() {
    unsigned major = 0, minor = 0, release = 0;
    // Asks the linked library at run time; a failed query gives an empty string.
    if (H5get_libversion(&major, &minor, &release) < 0) return std::string();
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release);
}
#else
bool HasHdf5Reader() { return false; }
const char* ProgramTitle() { return "Tessevar 3 ver 1.09"; }
std::string Hdf5LibraryVersion() { return std::string(); }
#endif

}  // namespace buildvariant
