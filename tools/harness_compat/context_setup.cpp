// Creating, building and destroying a host's context per release (see host_context.h).
#include "harness_compat/context_setup.h"

#include "imgui_compat/imgui_features.h"

#include <imgui_internal.h>

#include <cstdint>
#include <cstdlib>

namespace
{
#if !QUMO_IMGUI_HAS_SET_ALLOCATOR_FUNCTIONS
// Through 1.53 the IO record holds allocator functions without user data.
HostAllocFunction HostAlloc = nullptr;
HostFreeFunction HostFree = nullptr;
void* AllocThroughHost(size_t size)
{
    return HostAlloc(size, nullptr);
}
void FreeThroughHost(void* block)
{
    HostFree(block, nullptr);
}
#elif !QUMO_IMGUI_HAS_GET_ALLOCATOR_FUNCTIONS
// 1.60 to 1.83 cannot tell their allocator; their default is the C library's.
void* DefaultAlloc(size_t size, void*)
{
    return std::malloc(size);
}
void DefaultFree(void* block, void*)
{
    std::free(block);
}
#endif
}  // namespace

ImGuiContext* HostCreateImGuiContext(HostAllocFunction alloc, HostFreeFunction free)
{
#if QUMO_IMGUI_HAS_CHECKVERSION
    IMGUI_CHECKVERSION();
#endif
#if QUMO_IMGUI_HAS_SET_ALLOCATOR_FUNCTIONS
    if (alloc && free)
        ImGui::SetAllocatorFunctions(alloc, free);
    ImGuiContext* context = ImGui::CreateContext();
#else
    ImGuiContext* context = nullptr;
    if (alloc && free)
    {
        HostAlloc = alloc;
        HostFree = free;
        context = ImGui::CreateContext(AllocThroughHost, FreeThroughHost);
    }
    else
        context = ImGui::CreateContext();
#endif
    // CreateContext makes the context current only where none is (from 1.60), or never (before).
    ImGui::SetCurrentContext(context);
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    // The host answers texture requests itself (HostAnswerTextureRequests): the atlas can then
    // build glyphs on demand, as it does under any current renderer.
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
#endif
    return context;
}

void HostDestroyImGuiContext(ImGuiContext* context)
{
    if (!context)
        return;
#if !QUMO_IMGUI_HAS_SET_ALLOCATOR_FUNCTIONS
    ImGui::SetCurrentContext(context);
    ImGui::Shutdown();
#endif
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(nullptr);
}

void HostBuildFontAtlas()
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
#if !QUMO_IMGUI_HAS_DYNAMIC_FONTS
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
#else
    // The frame builds the rest. Building gives an atlas without fonts the default one; the host
    // does that here, so that after ModInit its atlas holds the same fonts on every release.
    if (atlas->Fonts.Size == 0)
        atlas->AddFontDefault();
    if ((ImGui::GetIO().BackendFlags & ImGuiBackendFlags_RendererHasTextures) == 0)
    {
        // A renderer that takes no new textures uploads the whole atlas once, as through 1.91: the
        // build then holds every glyph of the fonts' ranges.
        ImFontAtlasBuildMain(atlas);
    }
#endif
}

void HostUseRendererWithoutNewTextures()
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    ImGui::GetIO().BackendFlags &= ~ImGuiBackendFlags_RendererHasTextures;
#endif
}

void HostRebuildFontAtlas()
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
#if !QUMO_IMGUI_HAS_DYNAMIC_FONTS
    atlas->ClearTexData();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
#else
    if (!atlas->Builder)
        ImFontAtlasBuildMain(atlas);
    ImFontAtlasBuildClear(atlas);
    ImFontAtlasBuildLegacyPreloadAllGlyphRanges(atlas);
    // The preload marks the atlas as built for a renderer without texture updates, which the next
    // frame refuses in a context whose renderer has them (this host's, unless told otherwise): its
    // frames go on building glyphs on demand.
    if (ImGui::GetIO().BackendFlags & ImGuiBackendFlags_RendererHasTextures)
        atlas->Builder->PreloadedAllGlyphsRanges = false;
    else
        atlas->TexIsBuilt = true;  // as the library's own build leaves it for such a renderer
#endif
}

void HostAnswerTextureRequests()
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    if (ImGui::GetIO().BackendRendererUserData)
        return;  // the attached renderer answers them in its RenderDrawData
    for (ImTextureData* texture : ImGui::GetPlatformIO().Textures)
    {
        switch (texture->Status)
        {
        case ImTextureStatus_WantCreate:
            // Any identifier other than the invalid one: there is no GPU object behind it.
            texture->SetTexID(static_cast<ImTextureID>(reinterpret_cast<uintptr_t>(texture)));
            texture->SetStatus(ImTextureStatus_OK);
            break;
        case ImTextureStatus_WantUpdates: texture->SetStatus(ImTextureStatus_OK); break;
        case ImTextureStatus_WantDestroy:
            if (texture->UnusedFrames > 0)
            {
                texture->SetTexID(ImTextureID_Invalid);
                texture->SetStatus(ImTextureStatus_Destroyed);
            }
            break;
        default: break;
        }
    }
#endif
}

void HostEndFrame()
{
#if QUMO_IMGUI_HAS_END_FRAME
    ImGui::EndFrame();
#else
    ImGui::Render();
#endif
}

void HostRequestTexturesAgain()
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    // The identifiers so far were the host's own, with nothing behind them.
    for (ImTextureData* texture : ImGui::GetPlatformIO().Textures)
        if (texture->Status == ImTextureStatus_OK || texture->Status == ImTextureStatus_WantUpdates)
        {
            texture->SetTexID(ImTextureID_Invalid);
            texture->SetStatus(ImTextureStatus_WantCreate);
        }
        else if (texture->Status == ImTextureStatus_WantDestroy)
        {
            texture->SetTexID(ImTextureID_Invalid);
            texture->SetStatus(ImTextureStatus_Destroyed);
        }
#endif
}

void HostUseComparableStyle()
{
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.AntiAliasedLines = false;
}

HostAllocator HostCurrentAllocator()
{
    HostAllocator allocator;
#if !QUMO_IMGUI_HAS_SET_ALLOCATOR_FUNCTIONS
    allocator.alloc = reinterpret_cast<void*>(ImGui::GetIO().MemAllocFn);
    allocator.free = reinterpret_cast<void*>(ImGui::GetIO().MemFreeFn);
#elif QUMO_IMGUI_HAS_GET_ALLOCATOR_FUNCTIONS
    ImGuiMemAllocFunc alloc = nullptr;
    ImGuiMemFreeFunc free = nullptr;
    ImGui::GetAllocatorFunctions(&alloc, &free, &allocator.user_data);
    allocator.alloc = reinterpret_cast<void*>(alloc);
    allocator.free = reinterpret_cast<void*>(free);
#else
    allocator.alloc = reinterpret_cast<void*>(&DefaultAlloc);
    allocator.free = reinterpret_cast<void*>(&DefaultFree);
#endif
    return allocator;
}

void HostRestoreAllocator(const HostAllocator& allocator)
{
#if !QUMO_IMGUI_HAS_SET_ALLOCATOR_FUNCTIONS
    ImGui::GetIO().MemAllocFn = reinterpret_cast<void* (*)(size_t)>(allocator.alloc);
    ImGui::GetIO().MemFreeFn = reinterpret_cast<void (*)(void*)>(allocator.free);
#else
    ImGui::SetAllocatorFunctions(reinterpret_cast<HostAllocFunction>(allocator.alloc),
                                 reinterpret_cast<HostFreeFunction>(allocator.free), allocator.user_data);
#endif
}
