// One heap with the host: the module's Dear ImGui allocates where the host's ImGui frees.
#include "harness_compat/context_setup.h"
#include "host/host_heap.h"
#include "support/host_process.h"

#include <imgui.h>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include "imgui_compat/allocator.h"

#include <windows.h>

// Where the allocator is the library's own, UseHostHeap points it at the process heap. Where it
// is the context's, the host chose it when it created the context, and UseHostHeap must leave it:
// here the current context allocates with msvcrt's malloc before and after.
TEST(HostHeap, ImGuiAllocatesFromTheProcessHeapOnceInstalledUnlessTheContextChoosesItsOwn)
{
    const HostAllocator default_allocator = HostCurrentAllocator();

    void* before = ImGui::MemAlloc(32);
    UseHostHeap();
    void* after = ImGui::MemAlloc(32);
    EXPECT_FALSE(HeapValidate(GetProcessHeap(), 0, before)) << "under Wine, msvcrt's malloc has a heap of its own";
    if (ImGuiAllocatorInContext())
        EXPECT_FALSE(HeapValidate(GetProcessHeap(), 0, after)) << "the context's own allocator was replaced";
    else
        EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, after));
    ImGui::MemFree(after);

    HostRestoreAllocator(default_allocator);
    ImGui::MemFree(before);
}

TEST(HostHeap, TheHostAbortsOnABlockFromAnotherHeap)
{
    HostDirectory directory;
    const HostRun run = directory.Run({ "free-foreign" });
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.err.find("was not allocated from the process heap"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}
#endif

// Windows, draw lists and font configuration that the module's ImGui created in the host's
// context are freed by the host's (on Windows checked) allocator when it destroys its context.
TEST(HostHeap, HostFreesWhatTheModuleAllocatedInItsContext)
{
    HostDirectory directory;
    const HostRun run = directory.Run({ "init", "frames=5", "uninit", "unload" });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err.find("process heap"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "ModInit 0\nModRender 0\nModUnInit 0\nunloaded\n");
}
