/*
 * Takes the adapter list once, at construction, and later formats that copy without asking the
 * system again, so a state that changed meanwhile does not show.
 */
#include "app/NetworkAdapterList.h"

NetworkAdapterList::NetworkAdapterList() : adapters(platform::ListNetworkAdapters()) {}

std::string NetworkAdapterList::AboutNetworkText(const std::vector<std::string>& ipAddresses) const {
    std::string text;
    for (const std::string& address : ipAddresses) text += address + "\n";
    for (const platform::NetworkAdapter& adapter : adapters) {
        if (!adapter.IsEthernet()) continue;
        // An empty address is dropped just like the all-zero one.
        if (adapter.hardwareAddress.empty() || adapter.hardwareAddress == "00-00-00-00-00-00") continue;
        text += adapter.hardwareAddress + " : " + adapter.name + ":" + platform::OperStatusWord(adapter.status) + "\n";
    }
    text += "\n";
    return text;
}
