#include "core/BuildVariant.h"

#include <atomic>

namespace buildvariant {
namespace {

// Constant-initialised, so a declaration made while other files are initialised stays.
std::atomic<bool> hdf5Reader{false};

std::string& LibraryVersion() {
    static std::string version;
    return version;
}

}  // namespace

bool HasHdf5Reader() { return hdf5Reader.load(); }

const char* ProgramTitle() { return HasHdf5Reader() ? "Tessevar 3 HDF5 ver 1.09" : "Tessevar 3 ver 1.09"; }

std::string Hdf5LibraryVersion() { return HasHdf5Reader() ? LibraryVersion() : std::string(); }

void DeclareHdf5Reader(const std::string& libraryVersion) {
    LibraryVersion() = libraryVersion;
    hdf5Reader = true;
}

}  // namespace buildvariant
