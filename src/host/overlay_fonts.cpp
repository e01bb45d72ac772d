// Adds the overlay's fonts to the host's font atlas: the default font, geometric symbols and
// Korean glyphs merged from system fonts, and a separate Japanese font. Runs inside ModInit, or
// inside the first frame that passes the host check.
#include "host/overlay_fonts.h"

#include "imgui_compat/fonts.h"
#include "platform/platform.h"

#include <imgui.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
// What marks the fonts as this build's, with the Dear ImGui build.
const char* const ModuleBuild = "QUMO " QUMO_VERSION;

// Paths as wide text, joined as std::filesystem::path's `/` joins them, without its library (on
// Windows its copies in every build of a split package would cost a third of each).
#if defined(_WIN32)
constexpr const wchar_t* PathSeparators = L"\\/";
constexpr wchar_t PreferredSeparator = L'\\';
#else
constexpr const wchar_t* PathSeparators = L"/";
constexpr wchar_t PreferredSeparator = L'/';
#endif

std::wstring PathInDirectory(const std::wstring& directory, const wchar_t* name)
{
    if (directory.empty())
        return name;
    if (std::wcschr(PathSeparators, directory.back()))
        return directory + name;
    return directory + PreferredSeparator + name;
}

// The directory of a file's path, with its separator ("" for a bare name).
std::wstring DirectoryOf(const std::wstring& path)
{
    const size_t separator = path.find_last_of(PathSeparators);
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// The Geometric Shapes block; the atlas keeps this pointer and reads it when it is built.
const ImWchar SymbolRanges[] = { 0x25A0, 0x25FF, 0 };

uint32_t ReadBigEndian(const unsigned char* bytes, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

struct FontFile
{
    std::FILE* file;
    uint64_t size;

    bool Read(uint64_t offset, size_t count, std::vector<unsigned char>& out) const
    {
        out.resize(count);
        return offset + count <= size && std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
               std::fread(out.data(), 1, count, file) == count;
    }
};

// The atlas builder trusts its font data: a file that is not a font would fail the host's
// whole atlas build later. So the table directory is checked here: the tables the rasteriser
// needs must be listed and lie inside the file. For a collection the first face is checked.
bool HasUsableTableDirectory(const FontFile& font)
{
    std::vector<unsigned char> bytes;
    if (!font.Read(0, 12, bytes))
        return false;
    uint64_t directory = 0;
    if (std::memcmp(bytes.data(), "ttcf", 4) == 0)
    {
        if (ReadBigEndian(&bytes[8], 4) == 0 || !font.Read(12, 4, bytes))
            return false;
        directory = ReadBigEndian(bytes.data(), 4);
        if (!font.Read(directory, 12, bytes))
            return false;
    }
    if (ReadBigEndian(bytes.data(), 4) != 0x00010000 && std::memcmp(bytes.data(), "true", 4) != 0 &&
        std::memcmp(bytes.data(), "OTTO", 4) != 0)
        return false;
    const size_t table_count = ReadBigEndian(&bytes[4], 2);
    std::vector<unsigned char> records;
    if (!font.Read(directory + 12, 16 * table_count, records))
        return false;

    auto has_table = [&](const char* tag) {
        for (size_t t = 0; t < table_count; ++t)
        {
            const unsigned char* record = &records[16 * t];
            if (std::memcmp(record, tag, 4) == 0)
                return uint64_t(ReadBigEndian(record + 8, 4)) + ReadBigEndian(record + 12, 4) <= font.size;
        }
        return false;
    };
    const bool outlines = (has_table("glyf") && has_table("loca")) || has_table("CFF ");
    return outlines && has_table("cmap") && has_table("head") && has_table("hhea") && has_table("hmtx");
}

bool IsUsableFontFile(const std::string& narrow_name)
{
    std::FILE* file = std::fopen(narrow_name.c_str(), "rb");
    if (!file)
        return false;
    bool usable = false;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        const long size = std::ftell(file);
        usable = size > 0 && HasUsableTableDirectory(FontFile{ file, static_cast<uint64_t>(size) });
    }
    std::fclose(file);
    return usable;
}

// Existence is tested on the path itself, right before the addition; the loader gets the
// narrow name. A file that cannot be opened or is no font adds nothing and is not reported.
bool AddFontIfPresent(const std::wstring& path, float size_pixels, bool merge, const ImWchar* ranges)
{
    if (!PlatformFileExists(path))
        return false;  // absent, or its directory cannot be searched: the next candidate follows
    const std::string narrow_name = PlatformNarrowPath(path);
    if (IsUsableFontFile(narrow_name))
        AddFontFileToAtlas(ImGui::GetIO().Fonts, narrow_name, size_pixels, merge, ranges);
    return true;
}
}  // namespace

void AddOverlayFonts(const std::wstring& windows_directory, const std::wstring& executable_path)
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // A host that unloads the module and loads it again keeps the fonts of the earlier load, which
    // its atlas owns: a load of the same build takes them up instead of adding a set more each time.
    if (AtlasHoldsMarkedFontSources(atlas, ModuleBuild))
        return;
    const int sources_before = FontSourceCount(atlas);
    NoteAtlasLoaderBeforeFonts(atlas);
    AddDefaultFontToAtlas(atlas);

    const std::wstring fonts_directory = PathInDirectory(windows_directory, L"Fonts");
    const std::wstring executable_directory = DirectoryOf(executable_path);
    const bool merged = true;

    AddFontIfPresent(PathInDirectory(fonts_directory, L"gulim.ttc"), 13.0f, merged, SymbolRanges);
    AddFontIfPresent(PathInDirectory(fonts_directory, L"ArialUni.ttf"), 15.0f, !merged, JapaneseGlyphRanges(atlas));

    // Korean glyphs from the first candidate that exists, even if that one then fails to load.
    const ImWchar* korean = KoreanGlyphRanges(atlas);
    if (!AddFontIfPresent(PathInDirectory(fonts_directory, L"gulim.ttc"), 13.0f, merged, korean) &&
        !AddFontIfPresent(PathInDirectory(fonts_directory, L"NanumBarunGothic.ttf"), 15.0f, merged, korean))
        AddFontIfPresent(PathInDirectory(executable_directory, L"NanumBarunGothic.ttf"), 15.0f, merged, korean);
    MarkFontSourcesSince(atlas, sources_before, ModuleBuild);
    LeaveTheAtlasLoaderToTheHost(atlas);
}

namespace
{
bool FontsWaitAsked = false;
}  // namespace

void LetTheNextFontsWaitForTheFirstFrame()
{
    FontsWaitAsked = true;
}

bool OverlayFontsWaitForTheFirstFrame()
{
    const bool asked = FontsWaitAsked;
    FontsWaitAsked = false;
    return asked || FontsCanWaitForTheFirstFrame(ImGui::GetIO().Fonts);
}

void AddOverlayFontsInFrame(const std::wstring& windows_directory, const std::wstring& executable_path)
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (!AtlasTakesFontsNow(atlas))
        return;
    const int fonts_before = atlas->Fonts.Size;
    AddOverlayFonts(windows_directory, executable_path);
    // As when the fonts go in at ModInit into an atlas without fonts: the base font is the atlas's
    // first, the one the library uses by default (from the next frame); the fonts the host's side
    // added since, such as the library's own default font, follow it in their order.
    MoveFontToTheFront(atlas, fonts_before);
}
