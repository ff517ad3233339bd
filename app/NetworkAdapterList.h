#pragma once
// The machine's network adapters for the "About Network" box, read once at start-up.
#include <vector>

#include "core/Platform.h"

class NetworkAdapterList {
public:
    // Reads the adapters now.
    NetworkAdapterList();
    std::vector<platform::NetworkAdapter> adapters;
};
