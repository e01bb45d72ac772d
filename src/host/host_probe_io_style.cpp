// The probe of the host's IO record and style (see host_probe_checks.h).
#include "host/host_probe_checks.h"

#include "imgui_compat/imgui_features.h"

// The checks run one after another without stopping at a failure, unlike those of the font atlas:
// each looks only at values inside g and follows no pointer, so a wrong field cannot spoil the
// next check. The context is only compared as an address.
void CheckIoAndStyle(Probe& probe, const ImGuiContext& g, const void* context)
{
    const ImGuiIO& io = g.IO;
    // The display size is (-1, -1) until the host first sets it.
    probe.Check("IO.DisplaySize", (io.DisplaySize.x == -1.0f && io.DisplaySize.y == -1.0f) ||
                                      (InRange(io.DisplaySize.x, 0.0f, 1e6f) && InRange(io.DisplaySize.y, 0.0f, 1e6f)));
    // Limits from here on are wide, to tell a plausible value from another field's bytes and not
    // to judge the host's settings: a delta of 0 passes, one of two hours (7200) does not.
    probe.Number("IO.DeltaTime", io.DeltaTime, 0.0f, 3600.0f);
    probe.Number("IO.MouseDoubleClickTime", io.MouseDoubleClickTime, 0.0f, 60.0f);
    probe.Number("IO.MouseDoubleClickMaxDist", io.MouseDoubleClickMaxDist, 0.0f, 1e4f);
    probe.Number("IO.MouseDragThreshold", io.MouseDragThreshold, 0.0f, 1e4f);
    probe.Number("IO.KeyRepeatDelay", io.KeyRepeatDelay, 0.0f, 3600.0f);
    probe.Number("IO.KeyRepeatRate", io.KeyRepeatRate, 0.0f, 3600.0f);
    // Only null is refused here; CheckFontAtlas reads the atlas itself.
    probe.Check("IO.Fonts", io.Fonts != nullptr);
#if !QUMO_IMGUI_HAS_DYNAMIC_FONTS
    // A scale has a lower limit above 0, since 0 would leave text without size; with dynamic fonts
    // the style's two scales are checked instead.
    probe.Number("IO.FontGlobalScale", io.FontGlobalScale, 1e-4f, 100.0f);
#endif
    probe.Pair("IO.DisplayFramebufferScale", io.DisplayFramebufferScale, 0.0f, 100.0f);
#if QUMO_IMGUI_HAS_IO_CONTEXT
    // Ctx holds an address in the host, so it is compared with the one passed in and not with the
    // address of g, which may be a copy.
    probe.Check("IO.Ctx", io.Ctx == context);  // from 1.89.4
#else
    (void)context;
#endif

    const ImGuiStyle& style = g.Style;
    // Constructing a style needs no current context; its values go along with the limits below.
    const ImGuiStyle own;  // this build's defaults
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    probe.Number("Style.FontScaleMain", style.FontScaleMain, 1e-4f, 100.0f, own.FontScaleMain);
    probe.Number("Style.FontScaleDpi", style.FontScaleDpi, 1e-4f, 100.0f, own.FontScaleDpi);
#endif
    probe.Number("Style.Alpha", style.Alpha, 1e-4f, 1.0f, own.Alpha);
    probe.Pair("Style.WindowPadding", style.WindowPadding, 0.0f, 1e4f, own.WindowPadding);
    probe.Number("Style.WindowRounding", style.WindowRounding, 0.0f, 1e4f, own.WindowRounding);
    // The library itself asserts a minimum window size of at least 1 on both axes, hence no 0
    // here.
    probe.Pair("Style.WindowMinSize", style.WindowMinSize, 1.0f, 1e5f, own.WindowMinSize);
#if QUMO_IMGUI_HAS_VEC2_ALIGN
    // An alignment is a fraction per axis: 0 is left or top, 0.5 the centre, 1 right or bottom.
    probe.Pair("Style.WindowTitleAlign", style.WindowTitleAlign, 0.0f, 1.0f, own.WindowTitleAlign);
#else
    // 1.49's title alignment is a set of ImGuiAlign_ flags (five bits).
    probe.Check("Style.WindowTitleAlign", style.WindowTitleAlign >= 0 && style.WindowTitleAlign < 32);
#endif
    probe.Pair("Style.FramePadding", style.FramePadding, 0.0f, 1e4f, own.FramePadding);
    probe.Number("Style.FrameRounding", style.FrameRounding, 0.0f, 1e4f, own.FrameRounding);
    probe.Number("Style.IndentSpacing", style.IndentSpacing, 0.0f, 1e4f, own.IndentSpacing);
    probe.Number("Style.ColumnsMinSpacing", style.ColumnsMinSpacing, 0.0f, 1e4f, own.ColumnsMinSpacing);
    probe.Number("Style.ScrollbarSize", style.ScrollbarSize, 0.0f, 1e4f, own.ScrollbarSize);
    probe.Number("Style.ScrollbarRounding", style.ScrollbarRounding, 0.0f, 1e4f, own.ScrollbarRounding);
    probe.Number("Style.GrabMinSize", style.GrabMinSize, 0.0f, 1e4f, own.GrabMinSize);
    probe.Number("Style.GrabRounding", style.GrabRounding, 0.0f, 1e4f, own.GrabRounding);
#if QUMO_IMGUI_HAS_BUTTON_TEXT_ALIGN
    probe.Pair("Style.ButtonTextAlign", style.ButtonTextAlign, 0.0f, 1.0f, own.ButtonTextAlign);
#endif
    probe.Pair("Style.DisplayWindowPadding", style.DisplayWindowPadding, 0.0f, 1e4f, own.DisplayWindowPadding);
    probe.Pair("Style.DisplaySafeAreaPadding", style.DisplaySafeAreaPadding, 0.0f, 1e4f, own.DisplaySafeAreaPadding);
    probe.Flag("Style.AntiAliasedLines", style.AntiAliasedLines);
#if QUMO_IMGUI_HAS_DRAW_LIST_FLAGS
    probe.Flag("Style.AntiAliasedFill", style.AntiAliasedFill);
#else
    probe.Flag("Style.AntiAliasedShapes", style.AntiAliasedShapes);
#endif
    // The tolerance must stay above 0, as curves are subdivided until their error falls below it.
    probe.Number("Style.CurveTessellationTol", style.CurveTessellationTol, 1e-4f, 1e3f, own.CurveTessellationTol);
}
