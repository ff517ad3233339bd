#pragma once
// The machine's network adapters for the "About Network" box, read once at start-up.
#include <string>
#include <utility>
#include <vector>

#include "core/Platform.h"

class NetworkAdapterList {
public:
    // Reads the adapters now.
    NetworkAdapterList();
    explicit NetworkAdapterList(std::vector<platform::NetworkAdapter> list) : adapters(std::move(list)) {}

    // The box's text: each IPv4 address on a line, then each wired Ethernet adapter with
    // a hardware address other than all zeros as address, " : ", name, ":", state word;
    // then an empty line.
    std::string AboutNetworkText(const std::vector<std::string>& ipAddresses) const;

    std::vector<platform::NetworkAdapter> adapters;
};
