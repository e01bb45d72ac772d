/*
 * Looks up a row's job, then its name, the later match overwriting the earlier; a row lacking
 * either cell throws.
 */
#include "table/row_color.h"

ImVec4 RowColor(const MeterRow& row, const std::map<std::string, ImVec4>& colors, int32_t opacity)
{
    ImVec4 color(0.0f, 0.0f, 0.0f, 1.0f);
    const auto job = colors.find(row.at(JobColumn));
    if (job != colors.end())
        color = job->second;
    const auto name = colors.find(row.at(NameColumn));
    if (name != colors.end())
        color = name->second;
    // Replaces a mapped colour's own alpha too: 50 gives 0.5.
    color.w = static_cast<float>(opacity) / 100.0f;
    return color;
}
