// The differences between the Dear ImGui releases this module builds against, each decided once
// here from the release number or the tree's own macros: every switch between releases in src/
// and tools/harness_compat/ reads one of these facts, and nothing else compares the number. Each
// is 0 or 1, for #if and if constexpr alike. A fact that says a member or a function exists is
// used directly, so that a tree without it fails to build rather than skip a check.
//
// Each comparison below names the first release that has the fact; the CI matrix's sample holds
// every one of them (tests/scripts/release_facts_test.sh). docs/compatibility.md says how to add a
// release and where a new fact goes.
#pragma once

#include "imgui_compat/imgui_version.h"

// The build leaves out the obsolete functions (IMGUI_DISABLE_OBSOLETE_FUNCTIONS).
#if defined(IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
#define QUMO_IMGUI_NO_OBSOLETE 1
#else
#define QUMO_IMGUI_NO_OBSOLETE 0
#endif

// 1.50: alignments are ImVec2s (RenderTextClipped's, Style.WindowTitleAlign); ImGuiAlign_ flags before.
#define QUMO_IMGUI_HAS_VEC2_ALIGN (QUMO_IMGUI_VERSION_NUM >= 15000)
// 1.50: Style.ButtonTextAlign.
#define QUMO_IMGUI_HAS_BUTTON_TEXT_ALIGN (QUMO_IMGUI_VERSION_NUM >= 15000)
// 1.50: the default font is named "ProggyClean.ttf" ("<default>" before).
#define QUMO_IMGUI_HAS_NAMED_DEFAULT_FONT (QUMO_IMGUI_VERSION_NUM >= 15000)
// 1.51: BeginColumns with ImGuiColumnsFlags_, each column's ClipRect kept in its data, and the last
// column ending half the window padding inside the window (a scrollbar's width before).
#define QUMO_IMGUI_HAS_BEGIN_COLUMNS (QUMO_IMGUI_VERSION_NUM >= 15100)
// 1.51: ImFontAtlas::TexGlyphPadding.
#define QUMO_IMGUI_HAS_ATLAS_GLYPH_PADDING (QUMO_IMGUI_VERSION_NUM >= 15100)
// 1.52: ImFontGlyph::AdvanceX (XAdvance before).
#define QUMO_IMGUI_HAS_GLYPH_ADVANCE_X (QUMO_IMGUI_VERSION_NUM >= 15200)
// 1.52: the context's WantCaptureMouseNextFrame, WantCaptureKeyboardNextFrame and
// WantTextInputNextFrame (CaptureMouseNextFrame and CaptureKeyboardNextFrame before).
#define QUMO_IMGUI_HAS_WANT_CAPTURE_NEXT_FRAME (QUMO_IMGUI_VERSION_NUM >= 15200)
// 1.52: ImFontConfig::RasterizerMultiply.
#define QUMO_IMGUI_HAS_RASTERIZER_MULTIPLY (QUMO_IMGUI_VERSION_NUM >= 15200)
// 1.52: the implicit debug window is "Debug##Default" ("Debug" before).
#define QUMO_IMGUI_HAS_DEBUG_DEFAULT_NAME (QUMO_IMGUI_VERSION_NUM >= 15200)
// 1.52: the DirectX 11 example's window procedure is ImGui_ImplWin32_WndProcHandler
// (ImGui_ImplDX11_WndProcHandler before).
#define QUMO_IMGUI_HAS_WIN32_WNDPROC_HANDLER (QUMO_IMGUI_VERSION_NUM >= 15200)
// 1.53: Style.WindowBorderSize and FrameBorderSize, and Begin without a size; before, the window
// flag ImGuiWindowFlags_ShowBorders and the five-argument Begin.
#define QUMO_IMGUI_HAS_BORDER_SIZES (QUMO_IMGUI_VERSION_NUM >= 15300)
// The five-argument Begin: through 1.51, and in 1.52 only among the obsolete functions.
#define QUMO_IMGUI_HAS_FIVE_ARGUMENT_BEGIN                                                                             \
    (!QUMO_IMGUI_HAS_BORDER_SIZES && !(QUMO_IMGUI_VERSION_NUM >= 15200 && QUMO_IMGUI_NO_OBSOLETE))
// 1.53: the window's columns are a set, DC.ColumnsSet, kept in ColumnsStorage (DC.ColumnsCount and
// DC.ColumnsData before).
#define QUMO_IMGUI_HAS_COLUMNS_SET (QUMO_IMGUI_VERSION_NUM >= 15300)
// 1.53: ImDrawCornerFlags_ for AddRect's corners (a bit mask, ~0 for all, before).
#define QUMO_IMGUI_HAS_DRAW_CORNER_FLAGS (QUMO_IMGUI_VERSION_NUM >= 15300)
// 1.53: the style's anti-aliasing reaches the draw list as ImDrawList::Flags, and
// Style.AntiAliasedFill (Style.AntiAliasedShapes before).
#define QUMO_IMGUI_HAS_DRAW_LIST_FLAGS (QUMO_IMGUI_VERSION_NUM >= 15300)
// 1.53: ImGui::EndFrame (only Render ends a frame before).
#define QUMO_IMGUI_HAS_END_FRAME (QUMO_IMGUI_VERSION_NUM >= 15300)
// 1.53: the context's ImDrawListSharedData (its unit circle CircleVtx12) and ImDrawList::_Data.
#define QUMO_IMGUI_HAS_DRAW_LIST_SHARED_DATA (QUMO_IMGUI_VERSION_NUM >= 15300)
// 1.53: the context's SettingsHandlers, the windows' first.
#define QUMO_IMGUI_HAS_SETTINGS_HANDLERS (QUMO_IMGUI_VERSION_NUM >= 15300)
// 1.60: ImGui::SetAllocatorFunctions; before, the IO record's MemAllocFn and MemFreeFn (without
// user data), CreateContext's allocator and ImGui::Shutdown.
#define QUMO_IMGUI_HAS_SET_ALLOCATOR_FUNCTIONS (QUMO_IMGUI_VERSION_NUM >= 16000)
// 1.60: the context's SettingsLoaded.
#define QUMO_IMGUI_HAS_SETTINGS_LOADED (QUMO_IMGUI_VERSION_NUM >= 16000)
// 1.60: ImGuiWindow::InnerClipRect (ClipRect before).
#define QUMO_IMGUI_HAS_INNER_CLIP_RECT (QUMO_IMGUI_VERSION_NUM >= 16000)
// 1.60: ImFont::FindGlyphNoFallback.
#define QUMO_IMGUI_HAS_FIND_GLYPH_NO_FALLBACK (QUMO_IMGUI_VERSION_NUM >= 16000)
// 1.60: the examples' Win32 platform back end is a file of its own (imgui_impl_win32) beside the
// DirectX 11 renderer, which draws ImDrawData when asked (RenderDrawData); before, one example file
// did both and drew inside ImGui::Render (the harness's Direct3D 11 host).
#define QUMO_IMGUI_HAS_WIN32_BACKEND (QUMO_IMGUI_VERSION_NUM >= 16000)
// 1.61: IMGUI_CHECKVERSION.
#define QUMO_IMGUI_HAS_CHECKVERSION (QUMO_IMGUI_VERSION_NUM >= 16100)
// 1.70: the window's current column set is DC.CurrentColumns (DC.ColumnsSet before).
#define QUMO_IMGUI_HAS_CURRENT_COLUMNS (QUMO_IMGUI_VERSION_NUM >= 17000)
// 1.71: ImDrawCmd::VtxOffset and IdxOffset.
#define QUMO_IMGUI_HAS_DRAW_CMD_OFFSETS (QUMO_IMGUI_VERSION_NUM >= 17100)
// 1.71: a column set's OffMinX and OffMaxX (MinX and MaxX before).
#define QUMO_IMGUI_HAS_COLUMNS_OFF_RANGE (QUMO_IMGUI_VERSION_NUM >= 17100)
// 1.75: Style.CircleSegmentMaxError, which 1.82 renames (below).
#define QUMO_IMGUI_HAS_CIRCLE_SEGMENT_MAX_ERROR                                                                        \
    (QUMO_IMGUI_VERSION_NUM >= 17500 && !QUMO_IMGUI_HAS_CIRCLE_TESSELLATION_MAX_ERROR)
// 1.76: the shared data's unit circle is ArcFastVtx (CircleVtx12 before).
#define QUMO_IMGUI_HAS_ARC_FAST_VTX (QUMO_IMGUI_VERSION_NUM >= 17600)
// 1.77: GetGlyphRangesKorean ends at U+D7A3 (U+D79D before).
#define QUMO_IMGUI_HAS_FULL_HANGUL_RANGE (QUMO_IMGUI_VERSION_NUM >= 17700)
// 1.78: the atlas's baked lines (IM_DRAWLIST_TEX_LINES_WIDTH_MAX, ImFontAtlas::TexUvLines), which
// the draw lists may draw thin outlines from. Told by the release's own macro.
#if defined(IM_DRAWLIST_TEX_LINES_WIDTH_MAX)
#define QUMO_IMGUI_HAS_TEX_LINES 1
#else
#define QUMO_IMGUI_HAS_TEX_LINES 0
#endif
// 1.79 to 1.89.8: the context's PlatformLocaleDecimalPoint.
#define QUMO_IMGUI_HAS_LOCALE_DECIMAL_POINT (QUMO_IMGUI_VERSION_NUM >= 17900 && QUMO_IMGUI_VERSION_NUM < 18990)
// 1.80: the context's ColorStack and StyleVarStack (ColorModifiers and StyleModifiers before).
#define QUMO_IMGUI_HAS_COLOR_STACK (QUMO_IMGUI_VERSION_NUM >= 18000)
// 1.80: ImGuiOldColumnFlags_ (ImGuiColumnsFlags_ before).
#define QUMO_IMGUI_HAS_OLD_COLUMN_FLAGS (QUMO_IMGUI_VERSION_NUM >= 18000)
// 1.80: ImDrawList::_FringeScale.
#define QUMO_IMGUI_HAS_FRINGE_SCALE (QUMO_IMGUI_VERSION_NUM >= 18000)
// 1.82: ImDrawFlags_ for AddRect's corners, where 0 rounds them all (ImDrawCornerFlags_ before).
#define QUMO_IMGUI_HAS_DRAW_FLAGS (QUMO_IMGUI_VERSION_NUM >= 18200)
// 1.82: Style.CircleTessellationMaxError (CircleSegmentMaxError before).
#define QUMO_IMGUI_HAS_CIRCLE_TESSELLATION_MAX_ERROR (QUMO_IMGUI_VERSION_NUM >= 18200)
// 1.83: the context's FramerateSecPerFrameCount.
#define QUMO_IMGUI_HAS_FRAMERATE_COUNT (QUMO_IMGUI_VERSION_NUM >= 18300)
// 1.84: ImGui::GetAllocatorFunctions.
#define QUMO_IMGUI_HAS_GET_ALLOCATOR_FUNCTIONS (QUMO_IMGUI_VERSION_NUM >= 18400)
// 1.84: GetGlyphRangesKorean holds U+FFFD, the replacement character.
#define QUMO_IMGUI_HAS_KOREAN_REPLACEMENT_CHARACTER (QUMO_IMGUI_VERSION_NUM >= 18400)
// 1.87: input events, IO.AddMousePosEvent, AddMouseButtonEvent and AddKeyEvent (IO.MousePos,
// MouseDown, KeyMap and KeysDown before).
#define QUMO_IMGUI_HAS_INPUT_EVENTS (QUMO_IMGUI_VERSION_NUM >= 18700)
// 1.88: the context's TempBuffer is an ImVector (a fixed array before).
#define QUMO_IMGUI_HAS_TEMP_BUFFER_VECTOR (QUMO_IMGUI_VERSION_NUM >= 18800)
// 1.89: SliderInt passes its format to printf with an int (through 1.88 it reads "%.0f").
#define QUMO_IMGUI_HAS_INT_SLIDER_FORMAT (QUMO_IMGUI_VERSION_NUM >= 18900)
// 1.89.4: ImGuiIO::Ctx.
#define QUMO_IMGUI_HAS_IO_CONTEXT (QUMO_IMGUI_VERSION_NUM >= 18940)
// 1.89.8: ImDrawData::CmdLists is an ImVector (CmdListsCount before).
#define QUMO_IMGUI_HAS_DRAW_DATA_LIST_VECTOR (QUMO_IMGUI_VERSION_NUM >= 18980)
// 1.90: ImFontConfig::RasterizerDensity.
#define QUMO_IMGUI_HAS_RASTERIZER_DENSITY (QUMO_IMGUI_VERSION_NUM >= 19000)
// 1.91.9: the atlas's font sources are ImFontAtlas::Sources (ConfigData before).
#define QUMO_IMGUI_HAS_ATLAS_SOURCES (QUMO_IMGUI_VERSION_NUM >= 19190)
// 1.92.0: fonts of any size, baked on demand: ImFontBaked, ImTextureRef and ImTextureData, the
// renderer's ImGuiBackendFlags_RendererHasTextures, the atlas's FontLoader, Builder, TexData,
// TexMinWidth and TexMaxWidth (TexWidth and TexHeight before) and DrawListSharedDatas, the shared
// data's Context and FontAtlas, ImFont::LegacySize, Style.FontScaleMain and FontScaleDpi
// (IO.FontGlobalScale before), PushFont with a size. The module's fonts may wait for the first
// frame, and the host's default font comes first.
#define QUMO_IMGUI_HAS_DYNAMIC_FONTS (QUMO_IMGUI_VERSION_NUM >= 19200)
// Through 1.91, and from 1.92 among the obsolete functions: the atlas's glyph range sets
// (GetGlyphRangesKorean and the others).
#define QUMO_IMGUI_HAS_GLYPH_RANGE_SETS (!(QUMO_IMGUI_HAS_DYNAMIC_FONTS && QUMO_IMGUI_NO_OBSOLETE))
// Through 1.91, and from 1.92 among the obsolete functions: ImFont::Scale.
#define QUMO_IMGUI_HAS_FONT_SCALE (!(QUMO_IMGUI_HAS_DYNAMIC_FONTS && QUMO_IMGUI_NO_OBSOLETE))
// 1.92.5: ImFont::OwnerAtlas (ContainerAtlas before).
#define QUMO_IMGUI_HAS_FONT_OWNER_ATLAS (QUMO_IMGUI_VERSION_NUM >= 19250)
// 1.92.6: AddFontDefault without a configuration differs from one with the library's only in its
// size being left to the library.
#define QUMO_IMGUI_HAS_IMPLICIT_DEFAULT_FONT_SIZE (QUMO_IMGUI_VERSION_NUM >= 19260)
// 1.92.8: AddRect takes the thickness before the flags.
#define QUMO_IMGUI_HAS_ADD_RECT_THICKNESS_FIRST (QUMO_IMGUI_VERSION_NUM >= 19280)
