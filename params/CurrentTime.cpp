#include "params/CurrentTime.h"

double CurrentTime = 0.0;
