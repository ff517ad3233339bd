#pragma once
// The toolkit's own calls (GTK, GDK), found at run time: the widgets are built without its
// headers. Null when the running toolkit has no such call.
#include <dlfcn.h>

template <class Fn>
Fn FindToolkitCall(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}
