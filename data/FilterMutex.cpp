/*
 * Holds the single definition of the program-wide filter lock.
 */
#include "data/FilterMutex.h"

std::mutex FilterMutex;
