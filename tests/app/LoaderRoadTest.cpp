// The road from File > "Load Particle Data" to particles on screen, in the program without
// the HDF5 reader.
#include "tests/app/LoaderRoad.h"
