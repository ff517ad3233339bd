/*
 * Finds which groups of particle variables a script text mentions, flags each group in the holder
 * and builds the matching parameter list.
 */
#include "data/LuaReadSnapData.h"

#include <sstream>

namespace {

// The names searched for each group, which are also its parameters.
const char* const kGroupNames[PARTICLE_VAR_GROUP_COUNT] = {"x,y,z", "vx,vy,vz", "value1", "radius",
                                                           "id",    "type",     "index"};

bool NamesAny(const std::string& text, const std::string& names) {
    std::istringstream parts(names);
    std::string name;
    while (std::getline(parts, name, ',')) {
        if (text.find(name) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

void LuaReadSnapData_cls::DetectVariables(LuaOptimize_cls& holder, const std::string& text,
                                          std::string& parameterList) {
    parameterList.clear();
    for (int g = 0; g < PARTICLE_VAR_GROUP_COUNT; ++g) {
        // The match ignores word boundaries: the text "type" also contains y, so it names the
        // first group too and the list becomes "x,y,z, type".
        const bool used = NamesAny(text, kGroupNames[g]);
        // The flag is inverted: 0 means the group is named, 1 that it is lacking. Relaxed order
        // makes each store atomic but orders no other memory around it.
        holder.lacks[static_cast<std::size_t>(g)].store(used ? 0 : 1, std::memory_order_relaxed);
        if (!used) continue;
        if (!parameterList.empty()) parameterList += ", ";
        parameterList += kGroupNames[g];
    }
}

std::string ParticleVariablesHelpText() {
    return "index = index\n"
           "x,y,z,vx,vy,vz = position and velocity\n"
           "value1 = value1\n"
           "radius = radius\n"
           "id = id\n"
           "type = type\n";
}
