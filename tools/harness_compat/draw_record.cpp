// The draw data record, font scale and atlas size for each Dear ImGui release (see draw_record.h).
#include "harness_compat/draw_record.h"

#include "harness_compat/context_internals.h"
#include "imgui_compat/imgui_features.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Copies the value's bytes as they lie in memory, so T must be trivially copyable; the record
// compares only with one from a build that has the same types and byte order.
template <typename T>
void AppendBytes(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// Gives a number that tells one texture from another within this process. With dynamic fonts a
// texture may have no ID until the renderer creates it, so its data pointer goes first when there
// is one.
uint64_t TextureIdentity(const ImDrawCmd& command)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    const ImTextureRef& texture = command.TexRef;
    return texture._TexData ? reinterpret_cast<uintptr_t>(texture._TexData) : static_cast<uint64_t>(texture._TexID);
#else
    // Starts at zero because an ID narrower than eight bytes fills only part of it. Copying bytes
    // works whether the release declares the ID as a pointer or an integer.
    uint64_t bits = 0;
    std::memcpy(&bits, &command.TextureId,
                sizeof(command.TextureId) < sizeof(bits) ? sizeof(command.TextureId) : sizeof(bits));
    return bits;
#endif
}
}  // namespace

std::string FrameDrawBytes()
{
    std::string out;
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data)
        return out;
    // Shared by all the lists, so that a texture keeps its number across the whole frame.
    std::vector<uint64_t> textures;
    for (int n = 0; n < HostDrawListCount(data); ++n)
    {
        const ImDrawList* list = HostDrawList(data, n);
        // The size ahead of each array marks where it ends, so different splits of the same bytes
        // do not compare equal.
        AppendBytes(out, list->VtxBuffer.Size);
        out.append(reinterpret_cast<const char*>(list->VtxBuffer.Data), sizeof(ImDrawVert) * list->VtxBuffer.Size);
        AppendBytes(out, list->IdxBuffer.Size);
        out.append(reinterpret_cast<const char*>(list->IdxBuffer.Data), sizeof(ImDrawIdx) * list->IdxBuffer.Size);
        AppendBytes(out, list->CmdBuffer.Size);
        for (const ImDrawCmd& command : list->CmdBuffer)
        {
            AppendBytes(out, command.ElemCount);
            AppendBytes(out, command.ClipRect);
#if QUMO_IMGUI_HAS_DRAW_CMD_OFFSETS
            AppendBytes(out, command.VtxOffset);
            AppendBytes(out, command.IdxOffset);
#endif
            // The position of first use stands in for the identity: textures A, B, A are recorded
            // as 0, 1, 0.
            const uint64_t texture = TextureIdentity(command);
            size_t order = 0;
            while (order < textures.size() && textures[order] != texture)
                ++order;
            if (order == textures.size())
                textures.push_back(texture);
            AppendBytes(out, order);
            AppendBytes(out, command.UserCallback != nullptr);
        }
    }
    return out;
}

void SetGlobalFontScale(float scale)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    ImGui::GetStyle().FontScaleMain = scale;
#else
    ImGui::GetIO().FontGlobalScale = scale;
#endif
}

ImVec2 AtlasTextureSize()
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    return atlas->TexData
               ? ImVec2(static_cast<float>(atlas->TexData->Width), static_cast<float>(atlas->TexData->Height))
               : ImVec2(0, 0);
#else
    return ImVec2(static_cast<float>(atlas->TexWidth), static_cast<float>(atlas->TexHeight));
#endif
}

bool AtlasGrowsWithGlyphs()
{
    return QUMO_IMGUI_HAS_DYNAMIC_FONTS;
}
