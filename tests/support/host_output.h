// The test host's findings read back from its output: the overlay window and its quads from each
// "dump" step and the places from each "find" step, in step order, so that a test can relate
// positions to one another (the background fills the window, a click lands on a label) instead
// of naming pixels that move whenever the layout does.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// An axis-aligned rectangle in screen pixels, as the host prints it: left, top, right, bottom.
struct HostBox
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float CentreX() const { return (x0 + x1) * 0.5f; }
    float CentreY() const { return (y0 + y1) * 0.5f; }
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
    bool Contains(const HostBox& inner) const;
    bool operator==(const HostBox& other) const;
};
void PrintTo(const HostBox& box, std::ostream* out);

// One "rect" line: a quad of the overlay's draw list, its colour as "RRGGBBAA".
struct HostQuad
{
    HostBox box;
    std::string color;
    bool glyph = false;
};

// One "dump" step.
struct HostDump
{
    bool window_found = false;
    HostBox window;  // title bar included
    bool collapsed = false;
    std::vector<float> columns;
    std::vector<HostQuad> quads;
};

// One "find" step: where the overlay drew the text; no places when it did not.
struct HostFind
{
    std::string text;
    std::vector<HostBox> places;
};

struct HostOutput
{
    std::vector<HostDump> dumps;
    std::vector<HostFind> finds;

    // Per find step of this text, in order: whether it found the text.
    std::vector<bool> FoundEach(const std::string& text) const;
    // Whether any find step of this text found it.
    bool Found(const std::string& text) const;
    // The places of the first find step of this text that found it; empty when none did.
    std::vector<HostBox> PlacesOf(const std::string& text) const;
};

// Consecutive "text" lines of one text belong to one find step, so two finds of the same text
// need another step between them to be told apart.
HostOutput ReadHostOutput(const std::string& out);

// The untextured quads that fill the window below its title bar (the quad spanning the window's
// top edge): the window's background, whatever its colour.
std::vector<HostQuad> WindowBackground(const HostDump& dump);

// The step that clicks the centre of the box.
std::string ClickAtCentre(const HostBox& box);

// The "fonts" lines of the module's fonts (as they are listed where they went in at ModInit into an
// atlas without fonts) as the host lists them after its first frame. From 1.92 the module's fonts
// go in then, after the default font the host's side gave its atlas, which is listed first; the
// base font moves to the front of the fonts all the same, and the fonts behind it move up by one.
std::vector<std::string> FontsAsListedAfterTheFirstFrame(const std::vector<std::string>& module_fonts);
