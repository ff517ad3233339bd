#include "core/ExpressionHelp.h"

std::string TimeVariablesText;

std::string ParticleVariablesHelpText() {
    return "index = index\n"
           "x,y,z,vx,vy,vz = position and velocity\n"
           "value1 = value1\n"
           "radius = radius\n"
           "id = id\n"
           "type = type\n";
}
