#include "params/KeyTiming.h"

double CurrentNormalizedTime = 0.0;
double KeySnapWidth = 0.01;
int KeySnapCount = 100;

const unsigned* DefaultKeySource = nullptr;

unsigned DefaultKeyChoice() { return DefaultKeySource ? *DefaultKeySource : 5u; }
