// Combat message decoding (runs on the feed worker; never calls Dear ImGui).
#include "feed/combat_decoder.h"

#include "state/state_access.h"
#include "table/cell_number.h"
#include "table/meter_table.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Descending order of the value column. NaN compares false with everything, which is no ordering
// at all for a sort, so NaN rows are ranked after every number.
void SortRowsByValue(std::vector<MeterRow>& rows, size_t value_column, bool plain_decimals)
{
    std::vector<std::pair<double, size_t>> order;
    order.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        order.emplace_back(CellNumber(rows[i][value_column], plain_decimals), i);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (std::isnan(a.first))
            return false;
        if (std::isnan(b.first))
            return true;
        return a.first > b.first;
    });
    std::vector<MeterRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& entry : order)
        sorted.push_back(std::move(rows[entry.second]));
    rows = std::move(sorted);
}
}  // namespace

void DecodeCombatMessage(const std::string& message, bool (*feed_stop_requested)())
{
    // Comments are accepted but not collected: collecting them takes the reader quadratic time
    // over comments that follow a value on one line, and the decoder never reads them.
    Json::Value root;
    Json::Reader reader;
    if (!reader.parse(message, root, false))
        return;
    if (root["type"].asString() != "broadcast")
        return;
    if (root["msgtype"].asString() != "CombatData")
        return;
    // The parse is the long step; a stop that came during it is not kept waiting any further.
    if (feed_stop_requested && feed_stop_requested())
        return;

    float maximum = 0.0f;
    std::vector<MeterRow> rows;

    // The document is discarded after this call, so the subtrees are used in place rather than
    // copied; member access adds nulls to them exactly as it would to copies.
    Json::Value& combatants = root["msg"]["Combatant"];
    Json::Value& encounter = root["msg"]["Encounter"];

    PublishZoneName(encounter["CurrentZoneName"].asString());

    // The cells are read by the view's own reader, so the order, the maximum and the bars agree.
    // Its quick path asks localeconv(), which is not safe off the host's thread; atof's reading is
    // the same number.
    const bool plain_decimals = false;
    const std::vector<std::string> keys = MeterColumnKeys();
    const size_t value_column = static_cast<size_t>(MeterValueColumn());
    for (Json::Value& combatant : combatants)
    {
        MeterRow row;
        row.reserve(keys.size());
        for (const std::string& key : keys)
            row.push_back(combatant[key].asString());
        const float value = static_cast<float>(CellNumber(row[value_column], plain_decimals));
        if (!(maximum > value))
            maximum = value;
        rows.push_back(std::move(row));
    }

    SortRowsByValue(rows, value_column, plain_decimals);
    if (feed_stop_requested && feed_stop_requested())
        return;

    PublishCombatRows(std::move(rows), maximum);
}
