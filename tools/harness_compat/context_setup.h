// A host's own Dear ImGui context as each release wants it: created with the host's allocator,
// its font atlas built before the first frame, the frame's texture requests answered, and the
// style the test host relies on. For the test host and the in-process tests, not the module.
#pragma once

#include <cstddef>

struct ImGuiContext;

using HostAllocFunction = void* (*)(size_t size, void* user_data);
using HostFreeFunction = void (*)(void* block, void* user_data);

// Creates a context and makes it current. With an allocator, everything the context allocates
// goes to it: through 1.53 the allocator lives in the context's IO record, from 1.60 it is the
// library's (SetAllocatorFunctions), installed before the context is created.
ImGuiContext* HostCreateImGuiContext(HostAllocFunction alloc = nullptr, HostFreeFunction free = nullptr);
// Shuts the context down and destroys it (before 1.60 DestroyContext does not shut down). No
// context is current afterwards.
void HostDestroyImGuiContext(ImGuiContext* context);

// Builds the current context's font atlas as a renderer does before its first frame: the RGBA
// texture through 1.91; from 1.92 the host answers texture requests instead and the atlas
// builds itself when the frame begins (an atlas without fonts gets the default font here, as a
// build gives it).
void HostBuildFontAtlas();
// From 1.92: the host's renderer takes no new textures after its first upload (a renderer written
// before 1.92): the atlas is built whole before the first frame and locked during frames. Before
// 1.92 every renderer is such a one, and nothing changes.
void HostUseRendererWithoutNewTextures();
// Builds the current context's atlas again from its font sources, as a host does on a DPI change
// or after adding a font of its own: through 1.91 the texture is dropped and built anew; from
// 1.92 every source is read again and each glyph of its ranges built, as for a renderer without
// texture updates (an atlas left without fonts is first taken up as the host's next frame would).
void HostRebuildFontAtlas();
// After Render: answers the frame's texture requests (1.92: create, update, destroy) as a
// renderer without a GPU would, unless a renderer backend is attached and answers them itself.
// Nothing to do before 1.92.
void HostAnswerTextureRequests();
// Ends a frame that nothing will render: EndFrame from 1.53, Render before (which has no EndFrame).
void HostEndFrame();
// For a renderer backend attached to a context that already drew: the textures answered so far
// are requested again, so that the renderer creates its own (1.92; nothing before).
void HostRequestTexturesAgain();

// The style the test host draws with, the same on every release: square windows (the default
// rounding is 9 through 1.52, 7 to 1.79 and 0 from 1.80; a rounded background is a polygon) and
// lines without anti-aliasing, so that outlines come out as plain quads.
void HostUseComparableStyle();

// The allocator the library uses now, to be put back later. Where a release cannot tell
// (1.60 to 1.83), the C library's malloc and free, which are its default.
struct HostAllocator
{
    void* alloc = nullptr;
    void* free = nullptr;
    void* user_data = nullptr;
};
HostAllocator HostCurrentAllocator();
void HostRestoreAllocator(const HostAllocator& allocator);
