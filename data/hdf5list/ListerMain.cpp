// tessevar3-hdf5-list: lists one HDF5 file for the reader in a process of its own, so a
// damaged file that crashes the HDF5 library takes only this program down.
#include "data/HDF5Reader.h"

int main(int argc, char** argv) { return HDF5TreeListingMain(argc, argv); }
