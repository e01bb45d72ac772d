// The module-wide state as ModInit sets it up before it reads mod.json, for tests that run the
// module's parts in their own process: set up before each test and again after it, so that no
// test sees what another left.
#pragma once

#include <gtest/gtest.h>

// The values at load, the default port, no zone, the nine default columns without rows, and the
// built-in colours (with `built_in_colors` false an empty colour map, where every bar is black).
void ResetModuleState(bool built_in_colors = true);

// A test that starts from ResetModuleState() and leaves it behind.
class ModuleStateTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetModuleState(); }
    void TearDown() override { ResetModuleState(); }
};
