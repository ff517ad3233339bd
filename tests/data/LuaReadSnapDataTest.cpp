/*
 * Checks that DetectVariables finds the particle variables a Lua text needs by plain substring
 * search, so letters inside longer words count too, and that the parameter list and the holder's
 * flags follow from it.
 */
#include <gtest/gtest.h>

#include "data/LuaReadSnapData.h"

namespace {

TEST(DetectVariables, ParametersOfTheNamedGroupsInFlagOrder) {
    struct Case {
        const char* text;
        const char* parameters;
    } cases[] = {
        {"return 1", ""},
        {"return id + value1", "value1, id"},
        {"return index % 4", "x,y,z, index"},   // the x of "index"
        {"return math.max(vz, 0)", "x,y,z, vx,vy,vz"},  // the x of "max"
        {"return radius * type", "x,y,z, radius, type"},  // the y of "type"
        {"return width", "id"},  // "width" holds "id"
    };
    for (const Case& c : cases) {
        LuaOptimize_cls holder;
        // Starts filled to show that the list is replaced, not appended to: "return 1" must leave
        // it empty.
        std::string parameters = "stale";
        LuaReadSnapData_cls::DetectVariables(holder, c.text, parameters);
        EXPECT_EQ(parameters, c.parameters) << c.text;
    }
    LuaOptimize_cls holder;
    std::string parameters;
    LuaReadSnapData_cls::DetectVariables(holder, "return id + value1", parameters);
    EXPECT_TRUE(holder.Lacks(PARTICLE_VAR_POSITION));
    EXPECT_FALSE(holder.Lacks(PARTICLE_VAR_VALUE1));
    EXPECT_FALSE(holder.Lacks(PARTICLE_VAR_ID));
    EXPECT_TRUE(holder.Lacks(PARTICLE_VAR_INDEX));
}

}  // namespace
