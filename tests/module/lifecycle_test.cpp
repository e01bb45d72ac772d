// Module state at load and after ModInit.
#include "module/module_state.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ModuleState, HoldsItsValuesAtLoad)
{
    EXPECT_EQ(opacity, 100);
    EXPECT_TRUE(show_name);
    EXPECT_EQ(column_max, 3);
    EXPECT_EQ(std::memcmp(PortBuffer, std::string(50, '\0').data(), 50), 0);
    EXPECT_TRUE(ZoneName.empty());
}
