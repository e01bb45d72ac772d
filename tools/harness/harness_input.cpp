// Mouse, key and character input through the IO record (see host_input.h).
#include "harness/harness_input.h"

#include "harness/harness_inspect.h"

void HostClickAt(ImVec2 pos, const HostFrameFunction& frame)
{
    // ImGui takes up input in NewFrame, so the move, the press and the release get a frame each:
    // the widget is under the mouse before the button goes down, and is held for a frame before it
    // goes up.
    HostSetMousePos(pos);
    frame();
    HostSetMouseButton(0, true);
    frame();
    HostSetMouseButton(0, false);
    frame();
}

bool HostClickText(const char* title, const std::string& text, const HostFrameFunction& frame)
{
    const std::vector<ImVec4> places = HostFindText(title, text);
    if (places.empty())
        return false;
    const ImVec4& box = places.front();
    HostClickAt(ImVec2((box.x + box.z) * 0.5f, (box.y + box.w) * 0.5f), frame);
    return true;
}

bool HostFindFrameLeftOf(const char* title, const std::string& text, ImVec4* frame_rect)
{
    const std::vector<ImVec4> places = HostFindText(title, text);
    if (places.empty())
        return false;
    const ImVec4& label = places.front();
    const float middle = (label.y + label.w) * 0.5f;
    // Starting at zero means a rectangle without width is never chosen. When none fits, frame_rect
    // is left untouched.
    float best_width = 0.0f;
    for (const HostRect& rect : HostWindowRects(title))
    {
        const float width = rect.max.x - rect.min.x;
        // For a label from y 100 to 112 the middle is 106, so a frame from 98 to 116 fits if it
        // ends at or before the label's left edge.
        if (!rect.textured && rect.min.y <= middle && rect.max.y >= middle && rect.max.x <= label.x &&
            width > best_width)
        {
            best_width = width;
            *frame_rect = ImVec4(rect.min.x, rect.min.y, rect.max.x, rect.max.y);
        }
    }
    return best_width > 0.0f;
}

void HostPressKey(HostKey key, const HostFrameFunction& frame)
{
    HostSetKey(key, true);
    frame();
    HostSetKey(key, false);
    frame();
}

void HostTypeText(const std::string& text, const HostFrameFunction& frame)
{
    HostAddInputText(text.c_str());
    frame();
}
