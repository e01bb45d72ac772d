// The font atlas for each Dear ImGui release (see fonts.h).
#include "imgui_compat/fonts.h"

#include "imgui_compat/imgui_features.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// This module's fonts set the atlas's font loader (1.92 only).
bool FontsSetTheAtlasLoader = false;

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

// One block of the library's heap holding a font's data followed by a copy of its range table
// (if any), for the atlas to own: it frees the data block with the font source, range table and
// all. `*owned_ranges` points at the copy, or is null.
void* DataBlockWithRanges(const void* data, size_t data_size, const ImWchar* ranges, const ImWchar** owned_ranges)
{
    size_t range_values = 0;
    if (ranges)
        while (ranges[range_values] != 0)
            range_values += 2;
    const size_t ranges_offset = (data_size + alignof(ImWchar) - 1) / alignof(ImWchar) * alignof(ImWchar);
    const size_t block_size = ranges_offset + (ranges ? (range_values + 1) * sizeof(ImWchar) : 0);
    auto* block = static_cast<unsigned char*>(ImGui::MemAlloc(block_size));
    std::memcpy(block, data, data_size);
    *owned_ranges = nullptr;
    if (ranges)
    {
        std::memcpy(block + ranges_offset, ranges, (range_values + 1) * sizeof(ImWchar));
        *owned_ranges = reinterpret_cast<const ImWchar*>(block + ranges_offset);
    }
    return block;
}

ImFontConfig& FontSource(ImFontAtlas* atlas, int index)
{
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
    return atlas->Sources[index];
#else
    return atlas->ConfigData[index];
#endif
}

[[maybe_unused]] ImFontConfig& LastFontSource(ImFontAtlas* atlas)
{
    return FontSource(atlas, FontSourceCount(atlas) - 1);
}

// A source's name is only for debugging, shown up to its end; the last bytes of its buffer, behind
// an end of their own, hold the mark: a hash of the module's build, this Dear ImGui build and the
// sizes of its records.
constexpr size_t MarkBytes = 1 + sizeof(uint32_t);

uint32_t BuildMark(const char* module_build)
{
    uint32_t hash = 2166136261u;  // FNV-1a
    auto add = [&](const void* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i)
            hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 16777619u;
    };
    const size_t sizes[] = { sizeof(ImGuiContext), sizeof(ImFontAtlas), sizeof(ImFontConfig), sizeof(ImFont) };
    add(module_build, std::strlen(module_build));
    add(ImGuiBuildDescription(), std::strlen(ImGuiBuildDescription()));
    add(sizes, sizeof(sizes));
    return hash;
}

char* MarkPlace(ImFontConfig& source)
{
    return source.Name + sizeof(source.Name) - MarkBytes;
}

// Through 1.91 the atlas reads a source's data and range table each time it is built, and a host
// may build it again after this module is unloaded (a DPI change, a font of its own). The library
// has read the data into a block of its heap that the atlas frees with the source; the range table
// (the library's range sets of this module's copy, or the module's own) moves to the end of a new
// such block, so that nothing the source points to lives in the module. The atlas has not read the
// data yet: it does so only when it is built.
[[maybe_unused]] void KeepRangesWithTheData(ImFontAtlas* atlas, int sources_before)
{
    if (FontSourceCount(atlas) == sources_before)
        return;  // nothing was added
    ImFontConfig& source = LastFontSource(atlas);
    if (!source.GlyphRanges || !source.FontData || !source.FontDataOwnedByAtlas)
        return;
    const ImWchar* owned_ranges = nullptr;
    void* block = DataBlockWithRanges(source.FontData, static_cast<size_t>(source.FontDataSize), source.GlyphRanges,
                                      &owned_ranges);
    ImGui::MemFree(source.FontData);
    source.FontData = block;
    source.GlyphRanges = owned_ranges;
}
}  // namespace

// The atlas's font sources: "ConfigData" through 1.91.8, "Sources" from 1.91.9.
int FontSourceCount(ImFontAtlas* atlas)
{
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
    return atlas->Sources.Size;
#else
    return atlas->ConfigData.Size;
#endif
}

void MarkFontSourcesSince(ImFontAtlas* atlas, int sources_before, const char* module_build)
{
    const uint32_t mark = BuildMark(module_build);
    for (int i = sources_before; i < FontSourceCount(atlas); ++i)
    {
        char* place = MarkPlace(FontSource(atlas, i));
        place[0] = '\0';  // a longer name ends short of the mark
        std::memcpy(place + 1, &mark, sizeof(mark));
    }
}

bool AtlasHoldsMarkedFontSources(ImFontAtlas* atlas, const char* module_build)
{
    const uint32_t mark = BuildMark(module_build);
    for (int i = 0; i < FontSourceCount(atlas); ++i)
    {
        const char* place = MarkPlace(FontSource(atlas, i));
        if (place[0] == '\0' && std::memcmp(place + 1, &mark, sizeof(mark)) == 0)
            return true;
    }
    return false;
}

const ImWchar* KoreanGlyphRanges(ImFontAtlas* atlas)
{
#if QUMO_IMGUI_HAS_GLYPH_RANGE_SETS
    return atlas->GetGlyphRangesKorean();
#else
    (void)atlas;
    return nullptr;
#endif
}

const ImWchar* JapaneseGlyphRanges(ImFontAtlas* atlas)
{
#if QUMO_IMGUI_HAS_GLYPH_RANGE_SETS
    return atlas->GetGlyphRangesJapanese();
#else
    (void)atlas;
    return nullptr;
#endif
}

void AddDefaultFontToAtlas(ImFontAtlas* atlas)
{
#if QUMO_IMGUI_HAS_IMPLICIT_DEFAULT_FONT_SIZE
    // From 1.92.8 a font whose size is left to the library takes merged fonts only at its own scale
    // (one of a size of its own asserts), and the Korean fonts merge at 15 pixels as on every earlier
    // release. So the size the library would choose is given: from 1.92.6 the default font added
    // without a configuration differs from one added with this one only in its size being implicit.
    ImFontConfig config;
    config.SizePixels = 13.0f;
    config.PixelSnapH = true;
    atlas->AddFontDefault(&config);
#elif QUMO_IMGUI_HAS_DYNAMIC_FONTS
    // 1.92.0 to 1.92.2 give the default font the library's default range set of this module's copy,
    // which the atlas reads when it builds every glyph of its ranges for a renderer without texture
    // updates. A source without ranges stands for the same set, read by the code that builds.
    const int sources_before = FontSourceCount(atlas);
    atlas->AddFontDefault();
    if (FontSourceCount(atlas) > sources_before)
        LastFontSource(atlas).GlyphRanges = nullptr;
#else
    const int sources_before = FontSourceCount(atlas);
    atlas->AddFontDefault();
    KeepRangesWithTheData(atlas, sources_before);
#endif
}

void AddFontFileToAtlas(ImFontAtlas* atlas, const std::string& narrow_name, float size_pixels, bool merge,
                        const ImWchar* ranges)
{
    ImFontConfig config;
    config.MergeMode = merge;
#if !QUMO_IMGUI_HAS_DYNAMIC_FONTS
    // The atlas reads the file now and the range table whenever it is built.
    const int sources_before = FontSourceCount(atlas);
    atlas->AddFontFromFileTTF(narrow_name.c_str(), size_pixels, merge ? &config : nullptr, ranges);
    KeepRangesWithTheData(atlas, sources_before);
#else
    std::vector<unsigned char> data;
    if (!ReadWholeFile(narrow_name, data) || data.size() > size_t(INT32_MAX / 2))
        return;
    const ImWchar* owned_ranges = nullptr;
    void* block = DataBlockWithRanges(data.data(), data.size(), ranges, &owned_ranges);
    config.FontDataOwnedByAtlas = true;
    // The file's name, as the library's own file loading names a font.
    const size_t name_start = narrow_name.find_last_of("/\\") + 1;
    ImFormatString(config.Name, sizeof(config.Name), "%s", narrow_name.c_str() + name_start);
    atlas->AddFontFromMemoryTTF(block, static_cast<int>(data.size()), size_pixels, &config, owned_ranges);
#endif
}

bool FontsCanWaitForTheFirstFrame(ImFontAtlas* atlas)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    // Only a renderer that takes new textures lets the atlas take fonts once frames run.
    return atlas->Sources.Size == 0 && (ImGui::GetIO().BackendFlags & ImGuiBackendFlags_RendererHasTextures) != 0;
#else
    (void)atlas;
    return false;
#endif
}

bool AtlasTakesFontsNow(ImFontAtlas* atlas)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    return !atlas->Locked;
#else
    (void)atlas;
    return false;
#endif
}

void MoveFontToTheFront(ImFontAtlas* atlas, int index)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    if (!ImGui::GetIO().FontDefault && index > 0 && index < atlas->Fonts.Size)
        std::rotate(atlas->Fonts.Data, atlas->Fonts.Data + index, atlas->Fonts.Data + index + 1);
#else
    (void)atlas;
    (void)index;
#endif
}

void NoteAtlasLoaderBeforeFonts(ImFontAtlas* atlas)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    FontsSetTheAtlasLoader = atlas->FontLoader == nullptr && atlas->Builder == nullptr;
#else
    (void)atlas;
    FontsSetTheAtlasLoader = false;
#endif
}

void LeaveTheAtlasLoaderToTheHost(ImFontAtlas* atlas)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    if (!FontsSetTheAtlasLoader)
        return;
    FontsSetTheAtlasLoader = false;
    // Our loader frees what it made for each source; the fonts and their data stay, and the host's
    // code that builds the atlas next (its renderer's upload, or its first frame) sets its own loader.
    ImFontAtlasBuildDestroy(atlas);
    atlas->FontLoader = nullptr;
    atlas->FontLoaderName = nullptr;  // the name lives in this module too
#else
    (void)atlas;
#endif
}
