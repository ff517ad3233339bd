#include "app/NetworkAdapterList.h"

NetworkAdapterList::NetworkAdapterList() : adapters(platform::ListNetworkAdapters()) {}
