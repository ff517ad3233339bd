/*
 * Defines the shared drawing times; each is atomic singly, not as a set.
 */
#include "params/CurrentTime.h"

std::atomic<double> CurrentTime{0.0};
DrawPassTimes DrawPassTimeValues;
