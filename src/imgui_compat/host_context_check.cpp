// The host context probe: IO and Style fields of this build's release, each against the range
// every real context keeps it in. Between releases the IO record's head was reordered (1.60 put
// the configuration flags before the display size, KeyMap left it in 1.87, the mouse and key
// timings moved behind the configuration bools by 1.89.9, the framebuffer scale moved up in 1.92)
// and by 1.92.9b the context holds fields before IO, so a context of another release shows this
// build flags, counts and pointers where it expects times, distances and scales.
#include "imgui_compat/host_context_check.h"

#include "imgui_compat/imgui_version.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>
#include <cstring>

namespace
{
// A time, distance or scale within [low, high]. Such a value is 0 or at least 1e-4: smaller ones
// are what small integers, flag words and the upper halves of pointers look like read as floats.
bool InRange(float value, float low, float high)
{
    const bool tiny = value != 0.0f && value > -1e-4f && value < 1e-4f;
    return !tiny && value >= low && value <= high;  // NaN fails the comparisons
}

// Visits the fields in order and keeps the first one that fails its test. A field is read only
// when it lies within the bytes every release's context has.
class FieldProbe
{
public:
    explicit FieldProbe(const ImGuiContext* context) : context_(context) {}

    const char* Mismatch() const { return mismatch_; }

    template <typename Field, typename Test>
    void Holds(const char* name, const Field& field, Test test)
    {
        const std::ptrdiff_t end = reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(context_) +
                                   static_cast<std::ptrdiff_t>(sizeof(Field));
        if (!mismatch_ && end <= HostContextReadableBytes && !test(field))
            mismatch_ = name;
    }

    void Number(const char* name, const float& field, float low, float high)
    {
        Holds(name, field, [=](float value) { return InRange(value, low, high); });
    }

    void Pair(const char* name, const ImVec2& field, float low, float high)
    {
        Holds(name, field,
              [=](const ImVec2& value) { return InRange(value.x, low, high) && InRange(value.y, low, high); });
    }

    // A bool that holds 0 or 1, read as its byte: the bytes of a float or a pointer seldom are.
    void Flag(const char* name, const bool& field)
    {
        Holds(name, field, [](const bool& value) {
            unsigned char byte = 0;
            std::memcpy(&byte, &value, 1);
            return byte <= 1;
        });
    }

private:
    const ImGuiContext* context_;
    const char* mismatch_ = nullptr;
};

// IO.Ctx arrived between 1.87 and 1.89.9; it is found by name, so that every release that has it
// gets it checked.
template <typename Io>
auto CheckIoContext(FieldProbe& probe, const Io& io, const ImGuiContext* context, int) -> decltype(io.Ctx, void())
{
    probe.Holds("IO.Ctx", io.Ctx, [=](const ImGuiContext* value) { return value == context; });
}

template <typename Io>
void CheckIoContext(FieldProbe&, const Io&, const ImGuiContext*, long)
{
}
}  // namespace

const char* HostContextMismatch(const ImGuiContext* context)
{
    FieldProbe probe(context);
    const ImGuiIO& io = context->IO;

    // The display size is (-1, -1) until the host first sets it.
    probe.Holds("IO.DisplaySize", io.DisplaySize, [](const ImVec2& size) {
        return (size.x == -1.0f && size.y == -1.0f) || (InRange(size.x, 0.0f, 1e6f) && InRange(size.y, 0.0f, 1e6f));
    });
    probe.Number("IO.DeltaTime", io.DeltaTime, 0.0f, 3600.0f);
    probe.Number("IO.MouseDoubleClickTime", io.MouseDoubleClickTime, 0.0f, 60.0f);
    probe.Number("IO.MouseDoubleClickMaxDist", io.MouseDoubleClickMaxDist, 0.0f, 1e4f);
    probe.Number("IO.MouseDragThreshold", io.MouseDragThreshold, 0.0f, 1e4f);
    probe.Number("IO.KeyRepeatDelay", io.KeyRepeatDelay, 0.0f, 3600.0f);
    probe.Number("IO.KeyRepeatRate", io.KeyRepeatRate, 0.0f, 3600.0f);
    probe.Holds("IO.Fonts", io.Fonts, [](const ImFontAtlas* fonts) { return fonts != nullptr; });
#if QUMO_IMGUI_VERSION_NUM < 19200
    probe.Number("IO.FontGlobalScale", io.FontGlobalScale, 1e-4f, 100.0f);
#endif
    probe.Pair("IO.DisplayFramebufferScale", io.DisplayFramebufferScale, 0.0f, 100.0f);
    CheckIoContext(probe, io, context, 0);

    const ImGuiStyle& style = context->Style;
#if QUMO_IMGUI_VERSION_NUM >= 19200
    probe.Number("Style.FontScaleMain", style.FontScaleMain, 1e-4f, 100.0f);
    probe.Number("Style.FontScaleDpi", style.FontScaleDpi, 1e-4f, 100.0f);
#endif
    probe.Number("Style.Alpha", style.Alpha, 1e-4f, 1.0f);
    probe.Pair("Style.WindowPadding", style.WindowPadding, 0.0f, 1e4f);
    probe.Number("Style.WindowRounding", style.WindowRounding, 0.0f, 1e4f);
    probe.Pair("Style.WindowMinSize", style.WindowMinSize, 1.0f, 1e5f);
#if QUMO_IMGUI_VERSION_NUM < 15000
    // 1.49's title alignment is a set of ImGuiAlign_ flags (five bits).
    probe.Holds("Style.WindowTitleAlign", style.WindowTitleAlign, [](int align) { return align >= 0 && align < 32; });
#else
    probe.Pair("Style.WindowTitleAlign", style.WindowTitleAlign, 0.0f, 1.0f);
#endif
    probe.Pair("Style.FramePadding", style.FramePadding, 0.0f, 1e4f);
    probe.Number("Style.FrameRounding", style.FrameRounding, 0.0f, 1e4f);
    probe.Number("Style.IndentSpacing", style.IndentSpacing, 0.0f, 1e4f);
    probe.Number("Style.ColumnsMinSpacing", style.ColumnsMinSpacing, 0.0f, 1e4f);
    probe.Number("Style.ScrollbarSize", style.ScrollbarSize, 0.0f, 1e4f);
    probe.Number("Style.ScrollbarRounding", style.ScrollbarRounding, 0.0f, 1e4f);
    probe.Number("Style.GrabMinSize", style.GrabMinSize, 0.0f, 1e4f);
    probe.Number("Style.GrabRounding", style.GrabRounding, 0.0f, 1e4f);
#if QUMO_IMGUI_VERSION_NUM >= 15000  // the button text alignment arrives in 1.50
    probe.Pair("Style.ButtonTextAlign", style.ButtonTextAlign, 0.0f, 1.0f);
#endif
    probe.Pair("Style.DisplayWindowPadding", style.DisplayWindowPadding, 0.0f, 1e4f);
    probe.Pair("Style.DisplaySafeAreaPadding", style.DisplaySafeAreaPadding, 0.0f, 1e4f);
    probe.Flag("Style.AntiAliasedLines", style.AntiAliasedLines);
#if QUMO_IMGUI_VERSION_NUM < 15300
    probe.Flag("Style.AntiAliasedShapes", style.AntiAliasedShapes);
#else
    probe.Flag("Style.AntiAliasedFill", style.AntiAliasedFill);
#endif
    probe.Number("Style.CurveTessellationTol", style.CurveTessellationTol, 1e-4f, 1e3f);
    return probe.Mismatch();
}
