// The test host's findings read back from its output (see host_output.h).
#include "support/host_output.h"

#include "harness_compat/context_internals.h"

#include <cstdio>
#include <sstream>

namespace
{
// Turns the host's printed lines into HostOutput and answers questions about it. ReadHostOutput
// splits the output into lines, sorts each by its first word and hands it to DumpFrom, AddFindLine
// or BoxFrom; lines it does not know are skipped. Order matters: "columns" and "rect" lines attach
// to the latest "window" line, and a "text" line may extend the find before it. The lookups and
// WindowBackground then work on the parsed result alone.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

HostBox BoxFrom(const std::vector<std::string>& words, size_t first)
{
    return { std::stof(words[first]), std::stof(words[first + 1]), std::stof(words[first + 2]),
             std::stof(words[first + 3]) };
}

// "window X Y W H COLLAPSED" or "window none".
HostDump DumpFrom(const std::vector<std::string>& words)
{
    HostDump dump;
    // "window none" has two words and ends here, with window_found still false.
    if (words.size() < 6)
        return dump;
    dump.window_found = true;
    const float x = std::stof(words[1]), y = std::stof(words[2]);
    // The line gives a size, the box holds corners: "window 10 20 300 200 0" becomes (10, 20) -
    // (310, 220).
    dump.window = { x, y, x + std::stof(words[3]), y + std::stof(words[4]) };
    dump.collapsed = words[5] == "1";
    return dump;
}

// "text TEXT X0 Y0 X1 Y1" or "text TEXT none"; the text is whatever lies between.
void AddFindLine(const std::string& line, std::vector<HostFind>& finds, bool continues_step)
{
    const std::vector<std::string> words = Words(line);
    const bool none = words.back() == "none";
    std::string text = line.substr(std::string("text ").size());
    for (size_t i = 0, tail = none ? 1 : 4; i < tail; ++i)
        text.erase(text.rfind(' '));
    const bool same_step = continues_step && !none && finds.back().text == text && !finds.back().places.empty();
    if (!same_step)
        finds.push_back({ text, {} });
    if (!none)
        finds.back().places.push_back(BoxFrom(words, words.size() - 4));
}
}  // namespace

bool HostBox::Contains(const HostBox& inner) const
{
    return x0 <= inner.x0 && y0 <= inner.y0 && x1 >= inner.x1 && y1 >= inner.y1;
}

bool HostBox::operator==(const HostBox& other) const
{
    return x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1;
}

void PrintTo(const HostBox& box, std::ostream* out)
{
    *out << "(" << box.x0 << ", " << box.y0 << ") - (" << box.x1 << ", " << box.y1 << ")";
}

std::vector<bool> HostOutput::FoundEach(const std::string& text) const
{
    std::vector<bool> found;
    for (const HostFind& find : finds)
        if (find.text == text)
            found.push_back(!find.places.empty());
    return found;
}

bool HostOutput::Found(const std::string& text) const
{
    return !PlacesOf(text).empty();
}

std::vector<HostBox> HostOutput::PlacesOf(const std::string& text) const
{
    for (const HostFind& find : finds)
        if (find.text == text && !find.places.empty())
            return find.places;
    return {};
}

HostOutput ReadHostOutput(const std::string& out)
{
    HostOutput output;
    std::istringstream stream(out);
    bool previous_was_find = false;
    for (std::string line; std::getline(stream, line);)
    {
        const std::vector<std::string> words = Words(line);
        const bool is_find = words.size() >= 3 && words[0] == "text" && (words.back() == "none" || words.size() >= 6);
        if (is_find)
            AddFindLine(line, output.finds, previous_was_find);
        else if (!words.empty() && words[0] == "window")
            output.dumps.push_back(DumpFrom(words));
        else if (!words.empty() && words[0] == "columns" && !output.dumps.empty())
        {
            for (size_t i = 1; i < words.size(); ++i)
                output.dumps.back().columns.push_back(std::stof(words[i]));
        }
        else if (!words.empty() && words[0] == "rect" && words.size() >= 6 && !output.dumps.empty())
            output.dumps.back().quads.push_back(
                { BoxFrom(words, 1), words[5], words.size() > 6 && words[6] == "glyph" });
        previous_was_find = is_find;
    }
    return output;
}

std::vector<HostQuad> WindowBackground(const HostDump& dump)
{
    const HostBox& window = dump.window;
    // Without a title bar quad this stays at the window's top, and the background has to cover the
    // whole window.
    float title_bottom = window.y0;
    for (const HostQuad& quad : dump.quads)
        if (!quad.glyph && quad.box.x0 == window.x0 && quad.box.y0 == window.y0 && quad.box.x1 == window.x1 &&
            quad.box.y1 < window.y1)
        {
            title_bottom = quad.box.y1;
            break;
        }
    std::vector<HostQuad> background;
    // With a window (0, 0) - (200, 100) and a title bar ending at 20, only untextured quads at
    // exactly (0, 20) - (200, 100) count.
    for (const HostQuad& quad : dump.quads)
        if (!quad.glyph && quad.box == HostBox{ window.x0, title_bottom, window.x1, window.y1 })
            background.push_back(quad);
    return background;
}

std::string ClickAtCentre(const HostBox& box)
{
    char step[64];
    // A box (10, 20) - (310, 220) gives "clickat=160,120".
    std::snprintf(step, sizeof(step), "clickat=%g,%g", box.CentreX(), box.CentreY());
    return step;
}

std::vector<std::string> FontsAsListedAfterTheFirstFrame(const std::vector<std::string>& module_fonts)
{
    if (!HostDefaultFontPrecedesModuleFonts())
        return module_fonts;
    std::vector<std::string> listed = { std::string("font 0 ") + HostDefaultFontName() + " size=13 merge=0 into=1" };
    for (const std::string& line : module_fonts)
    {
        int index = 0, into = 0, name_start = 0;
        std::sscanf(line.c_str(), "font %d %n", &index, &name_start);
        const size_t into_start = line.find(" into=") + 6;
        std::sscanf(line.c_str() + into_start, "%d", &into);
        const size_t into_end = line.find(' ', into_start);
        listed.push_back("font " + std::to_string(index + 1) + " " +
                         line.substr(static_cast<size_t>(name_start), into_start - static_cast<size_t>(name_start)) +
                         std::to_string(into == 0 ? 0 : into + 1) +
                         (into_end == std::string::npos ? "" : line.substr(into_end)));
    }
    return listed;
}
