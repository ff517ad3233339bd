/*
 * Expands the header's row list into one lookup and one null check per row, then reduces the
 * number of empty slots to a 0 or 1 result.
 */
#include "view/GL20Functions.h"

#include <cstdio>

int GL20EntryPoints::Load(bool present, const std::function<glproc::Proc(const char*)>& lookup) {
    int missing = 0;
#define TV3_GL20_FETCH(type, member, name)                                     \
    member = present ? reinterpret_cast<type>(lookup(name)) : nullptr;       \
    if (!member) ++missing;
    TV3_GL20_FUNCTIONS(TV3_GL20_FETCH)
#undef TV3_GL20_FETCH
    return missing;
}

GL20EntryPoints& SharedGL20EntryPoints() {
    static GL20EntryPoints entryPoints;
    return entryPoints;
}

int LoadGL20Functions() {
    const bool present = glproc::GLCapabilities::FromCurrentContext().Has(glproc::GLFeature::Shaders);
    // A context without shaders leaves every slot empty, so it ends in the message too.
    if (SharedGL20EntryPoints().Load(present, &glproc::Lookup) == 0) return 0;
    std::fputs("Could not obtain all of entry points.\n", stderr);
    return 1;
}
