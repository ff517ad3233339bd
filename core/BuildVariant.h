#pragma once
// What differs between the two programs: tessevar3-hdf5 has the HDF5 reader and says so
// in its title; tessevar3 lists the HDF5 formats as disabled. The program with the reader
// declares it before main runs (with the HDF5 library's side of the reader); until then,
// and in tessevar3, these describe the program without it.
#include <string>

namespace buildvariant {

bool HasHdf5Reader();
// "Tessevar 3 HDF5 ver 1.09" or "Tessevar 3 ver 1.09".
const char* ProgramTitle();
// The linked HDF5 library's "major.minor.release"; "" in the program without HDF5.
std::string Hdf5LibraryVersion();

// Called once, before main runs, by the program with the HDF5 reader.
void DeclareHdf5Reader(const std::string& libraryVersion);

}  // namespace buildvariant
