// DecodeCombatMessage on messages built to hurt: deep nesting, the largest message the worker
// accepts, huge combatant lists and names, non-finite values and long runs of comments.
#include "feed/combat_decoder.h"
#include "feed/table_snapshot.h"
#include "meter_server/combat_broadcast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace
{
constexpr size_t MiB = 1024 * 1024;

// Both arguments are raw JSON text put in as it stands: a caller quotes and escapes its own
// strings, and `extra_member` brings its own trailing comma.
std::string Broadcast(const std::string& combatants, const std::string& extra_member = "")
{
    return CombatBroadcast(combatants, JsonString("Arena"), extra_member);
}

// The lower value comes first, so a table that lists Healer before Tank has been sorted and not
// just copied.
const std::string Party = R"({"a":{"name":"Tank","encdps":"100"},"b":{"name":"Healer","encdps":"2500.5"}})";

// No message in these tests yields this zone or row, so finding them afterwards shows that a
// decode published nothing.
const TableSnapshot Before{ "before", { MeterRow(9, "old") }, 7.0f };

class HostileMessage : public testing::Test
{
protected:
    // The table is global state that outlives a test, so each test starts from `Before` and not
    // from the rows of the previous one.
    void SetUp() override
    {
        EnsureDefaultColumns();
        SetTable(Before);
    }

    static void ExpectParty(const TableSnapshot& table)
    {
        EXPECT_EQ(table.zone, "Arena");
        EXPECT_EQ(NamesAndValues(table.rows), (std::vector<std::string>{ "Healer=2500.5", "Tank=100" }));
        EXPECT_FLOAT_EQ(table.maximum, 2500.5f);
    }
};

TEST_F(HostileMessage, NestingOfAHundredThousandLevelsEndsTheConnectionWithNothingPublished)
{
    const size_t depth = 100000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    const std::string objects = [&] {
        std::string text;
        for (size_t i = 0; i < depth; ++i)
            text += "{\"a\":";
        return text + "1" + std::string(depth, '}');
    }();
    for (const std::string& message :
         { arrays, Broadcast(Party, "\"deep\":" + arrays + ","), Broadcast(objects), std::string(depth, '[') })
    {
        EXPECT_THROW(DecodeCombatMessage(message), std::exception);
        const TableSnapshot table = ReadTable();
        EXPECT_EQ(table.zone, Before.zone);
        EXPECT_EQ(table.rows, Before.rows);
    }
}

TEST_F(HostileMessage, SixteenMebibytesOfValidJsonAreDecoded)
{
    const std::string frame = Broadcast(Party, "\"padding\":\"\",");
    std::string message = Broadcast(Party, "\"padding\":\"" + std::string(16 * MiB - frame.size(), 'x') + "\",");
    ASSERT_EQ(message.size(), 16 * MiB);  // the largest message the worker reads
    DecodeCombatMessage(message);
    ExpectParty(ReadTable());

    std::string many_members = "{";
    for (size_t i = 0; many_members.size() < 16 * MiB - 256; ++i)
        many_members += "\"m" + std::to_string(i) + "\":[1,2.5,\"z\",null],";
    many_members +=
        R"("type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{"CurrentZoneName":"Arena"},"Combatant":{}}})";
    ASSERT_LE(many_members.size(), 16 * MiB);
    DecodeCombatMessage(many_members);
    EXPECT_TRUE(ReadTable().rows.empty());
}

TEST_F(HostileMessage, AHundredThousandCombatantsArePublishedInDescendingOrder)
{
    const int count = 100000;
    std::string combatants = "{";
    for (int i = 0; i < count; ++i)
    {
        // 7919 shares no factor with 100000, so no value repeats: 0, 7919, 15838, and at i = 13 it
        // wraps to 2947. The largest product, about 792 million, fits an int.
        const int value = (i * 7919) % count;  // every value once, not in member order
        combatants += (i ? ",\"" : "\"") + std::to_string(i) + "\":{\"name\":\"c" + std::to_string(i) +
                      "\",\"encdps\":\"" + std::to_string(value) + "\"}";
    }
    DecodeCombatMessage(Broadcast(combatants + "}"));
    const TableSnapshot table = ReadTable();
    ASSERT_EQ(table.rows.size(), static_cast<size_t>(count));
    // Row 0 must hold 99999 and the last row 0. ASSERT stops at the first wrong row instead of
    // reporting thousands.
    for (int k = 0; k < count; ++k)
        ASSERT_EQ(table.rows[static_cast<size_t>(k)][2], std::to_string(count - 1 - k)) << "row " << k;
    EXPECT_FLOAT_EQ(table.maximum, static_cast<float>(count - 1));
}

TEST_F(HostileMessage, MebibyteNamesAndZoneArriveWhole)
{
    std::string name, expected;  // as sent, and as read
    while (name.size() < MiB)
    {
        name += "\xea\xb0\x80"
                "A\\\"";  // a Hangul syllable, a letter and an escaped quote
        expected += "\xea\xb0\x80"
                    "A\"";
    }
    std::string message = Broadcast(R"({"a":{"name":")" + name + R"(","encdps":"5"}})");
    message.replace(message.find("\"Arena\""), 7, "\"" + name + "\"");
    DecodeCombatMessage(message);
    const TableSnapshot table = ReadTable();
    EXPECT_EQ(table.zone, expected);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0][1], expected);
}

TEST_F(HostileMessage, NonFiniteValuesAreSortedAfterOrBeforeTheNumbersAndNothingIsLost)
{
    // Texts as the server may send them, and the largest JSON number a double holds.
    const std::vector<std::string> values = { "\"12\"",    "\"inf\"",    "\"-inf\"",     "\"nan\"",      "\"-nan\"",
                                              "\"1e999\"", "\"-1e999\"", "\"infinity\"", "\"NaN(123)\"", "1e308" };
    std::string combatants = "{";
    for (size_t i = 0; i < values.size(); ++i)
        combatants += (i ? ",\"" : "\"") + std::string(1, static_cast<char>('a' + i)) + "\":{\"name\":\"n" +
                      std::to_string(i) + "\",\"encdps\":" + values[i] + "}";
    DecodeCombatMessage(Broadcast(combatants + "}"));

    const TableSnapshot table = ReadTable();
    ASSERT_EQ(table.rows.size(), values.size());
    std::vector<double> numbers;
    for (const MeterRow& row : table.rows)
        numbers.push_back(std::atof(row[2].c_str()));
    // The numbers descend, and whatever the C library reads as NaN comes after all of them.
    const auto first_nan = std::find_if(numbers.begin(), numbers.end(), [](double v) { return std::isnan(v); });
    EXPECT_TRUE(std::is_sorted(numbers.begin(), first_nan, std::greater<double>()));
    EXPECT_TRUE(std::all_of(first_nan, numbers.end(), [](double v) { return std::isnan(v); }));

    // A JSON number beyond a double's range is no JSON to the reader: the message is ignored.
    SetTable(Before);
    DecodeCombatMessage(Broadcast(R"({"a":{"name":"n","encdps":1e999}})"));
    EXPECT_EQ(ReadTable().rows, Before.rows);
}

TEST_F(HostileMessage, AMebibyteOfCommentsChangesNothing)
{
    std::string inline_comments;  // after a value on one line: the costly case for a collecting reader
    while (inline_comments.size() < MiB)
        inline_comments += "/**/";
    std::string line_comments;
    while (line_comments.size() < MiB)
        line_comments += "// a comment line\n/* a\nblock */";
    for (const std::string& comments : { inline_comments, line_comments })
    {
        SetTable(Before);
        std::string message = Broadcast(Party);
        message.insert(message.find(",\"msg\""), comments);
        message.insert(message.find("}}") + 1, comments);
        message = comments + message + comments;
        DecodeCombatMessage(message);
        ExpectParty(ReadTable());
    }
}
}  // namespace
