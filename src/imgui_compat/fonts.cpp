// The font atlas for each Dear ImGui release (see fonts.h).
#include "imgui_compat/fonts.h"

#include "imgui_compat/imgui_version.h"

#include <imgui_internal.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// This module's fonts set the atlas's font loader (1.92 only), and how many fonts it then held.
bool FontsSetTheAtlasLoader = false;
int  FontsInAtlasAfterOurs = 0;

[[maybe_unused]] bool ReadWholeFile(const std::string& name, std::vector<unsigned char>& bytes)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return false;
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long size = read ? std::ftell(file) : -1;
    read = size > 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read)
    {
        bytes.resize(static_cast<size_t>(size));
        read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return read;
}
} // namespace

// From 1.92 without obsolete functions the atlas has no range sets: glyphs are built on demand.
#if QUMO_IMGUI_VERSION_NUM >= 19200 && defined(IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
#define QUMO_ATLAS_HAS_RANGE_SETS 0
#else
#define QUMO_ATLAS_HAS_RANGE_SETS 1
#endif

const ImWchar* KoreanGlyphRanges(ImFontAtlas* atlas)
{
#if QUMO_ATLAS_HAS_RANGE_SETS
    return atlas->GetGlyphRangesKorean();
#else
    (void)atlas;
    return nullptr;
#endif
}

const ImWchar* JapaneseGlyphRanges(ImFontAtlas* atlas)
{
#if QUMO_ATLAS_HAS_RANGE_SETS
    return atlas->GetGlyphRangesJapanese();
#else
    (void)atlas;
    return nullptr;
#endif
}

void AddFontFileToAtlas(ImFontAtlas* atlas, const std::string& narrow_name, float size_pixels, bool merge,
                        const ImWchar* ranges)
{
    ImFontConfig config;
    config.MergeMode = merge;
#if QUMO_IMGUI_VERSION_NUM < 19200
    // The atlas reads the file when the host builds it, right after ModInit.
    atlas->AddFontFromFileTTF(narrow_name.c_str(), size_pixels, merge ? &config : nullptr, ranges);
#else
    std::vector<unsigned char> data;
    if (!ReadWholeFile(narrow_name, data) || data.size() > size_t(INT32_MAX / 2))
        return;
    size_t range_values = 0;
    if (ranges)
        while (ranges[range_values] != 0)
            range_values += 2;
    const size_t data_size = data.size();
    const size_t ranges_offset = (data_size + alignof(ImWchar) - 1) / alignof(ImWchar) * alignof(ImWchar);
    const size_t block_size = ranges_offset + (ranges ? (range_values + 1) * sizeof(ImWchar) : 0);
    auto* block = static_cast<unsigned char*>(IM_ALLOC(block_size));
    std::memcpy(block, data.data(), data_size);
    const ImWchar* owned_ranges = nullptr;
    if (ranges)
    {
        std::memcpy(block + ranges_offset, ranges, (range_values + 1) * sizeof(ImWchar));
        owned_ranges = reinterpret_cast<const ImWchar*>(block + ranges_offset);
    }
    config.FontDataOwnedByAtlas = true;
    // The file's name, as the library's own file loading names a font.
    const size_t name_start = narrow_name.find_last_of("/\\") + 1;
    ImFormatString(config.Name, sizeof(config.Name), "%s", narrow_name.c_str() + name_start);
#if QUMO_IMGUI_VERSION_NUM >= 19280
    // From 1.92.8 a font whose size was left to the library (the default font) takes merged fonts
    // only at its own scale.
    if (merge && !atlas->Fonts.empty() && (atlas->Fonts.back()->Flags & ImFontFlags_ImplicitRefSize))
        size_pixels = 0.0f;
#endif
    atlas->AddFontFromMemoryTTF(block, static_cast<int>(data_size), size_pixels, &config, owned_ranges);
#endif
}

void NoteAtlasLoaderBeforeFonts(ImFontAtlas* atlas)
{
#if QUMO_IMGUI_VERSION_NUM >= 19200
    FontsSetTheAtlasLoader = atlas->FontLoader == nullptr && atlas->Builder == nullptr;
#else
    (void)atlas;
    FontsSetTheAtlasLoader = false;
#endif
}

void NoteAtlasFontsAfterFonts(ImFontAtlas* atlas)
{
    FontsInAtlasAfterOurs = atlas->Fonts.Size;
}

void HandAtlasBackToHost(ImFontAtlas* atlas)
{
#if QUMO_IMGUI_VERSION_NUM >= 19200
    if (!FontsSetTheAtlasLoader || atlas->Locked || atlas->Fonts.Size != FontsInAtlasAfterOurs)
        return;
    FontsSetTheAtlasLoader = false;
    // Our loader frees what it made for each font before the fonts go.
    while (!atlas->Fonts.empty())
        atlas->RemoveFont(atlas->Fonts.back());
    ImFontAtlasBuildDestroy(atlas);
    atlas->FontLoader = nullptr;
    atlas->FontLoaderName = nullptr;  // the name lives in this module too
#else
    (void)atlas;
#endif
}
