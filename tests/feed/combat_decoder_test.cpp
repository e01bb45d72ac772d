// DecodeCombatMessage over the message forms, the failure table and the orderings that matter.
#include "feed/combat_decoder.h"
#include "feed/table_snapshot.h"
#include "meter_server/combat_broadcast.h"
#include "support/host_process.h"
#include "table/cell_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <stdexcept>

namespace
{
// The value is pasted in raw, so the caller picks its JSON type: "\"3\"" gives the string "3",
// while "0.1" or "true" gives a number or a boolean. Nothing is escaped, so a name or value
// holding a bare quote or backslash would break the document.
std::string Fighter(const std::string& name, const std::string& dps)
{
    return "{\"name\":\"" + name + "\",\"encdps\":" + dps + "}";
}

// The table as it stands before a decode. Its zone, cells and maximum of 7 differ from what the
// cases that start from it expect to be published, so a kept part can be told from a replaced one.
const TableSnapshot Before{ "before", { MeterRow(9, "old") }, 7.0f };

enum class Outcome
{
    Ignored,          // nothing published, no error
    Published,        // zone, rows and maximum replaced
    ThrowsAfterZone,  // error; the zone is replaced, rows and maximum are kept
    ThrowsUntouched,  // error before anything is published
};

// One message and what it must leave in the table. Ignored and ThrowsUntouched cases are compared
// with Before and do not use zone, rows or maximum; ThrowsAfterZone uses the zone alone. The
// defaults let such cases leave the rest out.
struct DecodeCase
{
    // Serves both as the label in failure output and as the source of the generated test name, so
    // it must stay unique even after punctuation and spaces have become underscores.
    const char* what;
    std::string message;
    Outcome outcome;
    std::string zone = "Zone";
    std::vector<std::string> rows = {};  // "name=dps" in table order
    float maximum = 0.0f;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.what;
}

class DecodeCombatMessageTest : public testing::TestWithParam<DecodeCase>
{
protected:
    // The columns must be set up before decoding, because a published row gets one cell for each
    // of them. The table is filled again for each case, so no case sees what an earlier one
    // published.
    void SetUp() override
    {
        EnsureDefaultColumns();
        SetTable(Before);
    }
};

TEST_P(DecodeCombatMessageTest, PublishesOrIgnoresAsTheMessageDemands)
{
    const DecodeCase& c = GetParam();
    const bool throws = c.outcome == Outcome::ThrowsAfterZone || c.outcome == Outcome::ThrowsUntouched;
    // The expectations do not end the test, so the table is still compared when the decoder throws
    // unexpectedly or fails to throw.
    if (throws)
        EXPECT_THROW(DecodeCombatMessage(c.message), std::exception);
    else
        EXPECT_NO_THROW(DecodeCombatMessage(c.message));

    const TableSnapshot after = ReadTable();
    switch (c.outcome)
    {
    // Both outcomes must leave the table alone. They differ only in the exception, which has been
    // checked above.
    case Outcome::Ignored:
    case Outcome::ThrowsUntouched:
        EXPECT_EQ(after.zone, Before.zone);
        EXPECT_EQ(after.rows, Before.rows);
        EXPECT_EQ(after.maximum, Before.maximum);
        break;
    // The zone goes out before the combatants are walked, but the rows go out together after the
    // walk. In the case with a good combatant "a" followed by the string "oops", even the row for
    // "a" must not appear.
    case Outcome::ThrowsAfterZone:
        EXPECT_EQ(after.zone, c.zone);
        EXPECT_EQ(after.rows, Before.rows);
        EXPECT_EQ(after.maximum, Before.maximum);
        break;
    case Outcome::Published:
        EXPECT_EQ(after.zone, c.zone);
        // Only name and encdps are compared here, in table order. A row whose two cells are both
        // empty shows as "=".
        EXPECT_EQ(NamesAndValues(after.rows), c.rows);
        EXPECT_EQ(after.maximum, c.maximum);
        // The width is checked apart because the comparison above looks at two cells only. It
        // holds for a null combatant too: such a row has nine empty cells, not none.
        for (const MeterRow& row : after.rows)
            EXPECT_EQ(row.size(), 9u);
        break;
    }
}

// A single combatant that publishes as "a=3" with maximum 3, for cases where the rows are not the
// point.
const std::string Pair = "{\"a\":" + Fighter("a", "\"3\"") + "}";

// Ordering and maximum use the number a cell starts with, while the cell keeps its full text. So
// "1,234.5" reads as 1 and sorts below "2", "  4e1x" reads as 40, and "---" reads as 0 and sorts
// above "-2". The maximum starts at 0, so -1, -5 and -10 leave it there. Text that does not parse
// is ignored, but well-formed JSON with the wrong type in a place that is read throws. The msgtype
// [1] passes quietly only because the type "other" ends the decode before it is read.
INSTANTIATE_TEST_SUITE_P(
    Messages, DecodeCombatMessageTest,
    testing::Values(
        DecodeCase{ "numeric, not textual, order",
                    CombatBroadcast("{\"a\":" + Fighter("a", "\"10\"") + ",\"b\":" + Fighter("b", "\"100\"") +
                                    ",\"c\":" + Fighter("c", "\"9.5\"") + "}"),
                    Outcome::Published,
                    "Zone",
                    { "b=100", "a=10", "c=9.5" },
                    100.0f },
        DecodeCase{ "a thousands separator ends the number",
                    CombatBroadcast("{\"a\":" + Fighter("a", "\"1,234.5\"") + ",\"b\":" + Fighter("b", "\"2\"") + "}"),
                    Outcome::Published,
                    "Zone",
                    { "b=2", "a=1,234.5" },
                    2.0f },
        DecodeCase{ "all values negative keep the maximum at 0",
                    CombatBroadcast("{\"a\":" + Fighter("a", "\"-5\"") + ",\"b\":" + Fighter("b", "\"-1\"") +
                                    ",\"c\":" + Fighter("c", "\"-10\"") + "}"),
                    Outcome::Published,
                    "Zone",
                    { "b=-1", "a=-5", "c=-10" },
                    0.0f },
        DecodeCase{ "a JSON real prints with 17 digits and sorts as its value",
                    CombatBroadcast("{\"a\":" + Fighter("a", "0.1") + ",\"b\":" + Fighter("b", "\"0.2\"") +
                                    ",\"c\":" + Fighter("c", "12.0") + "}"),
                    Outcome::Published,
                    "Zone",
                    { "c=12.0", "b=0.2", "a=0.10000000000000001" },
                    12.0f },
        DecodeCase{ "integers, booleans and leading spaces",
                    CombatBroadcast("{\"a\":" + Fighter("a", "-7") + ",\"b\":" + Fighter("b", "true") +
                                    ",\"c\":" + Fighter("c", "\"  4e1x\"") + "}"),
                    Outcome::Published,
                    "Zone",
                    { "c=  4e1x", "b=true", "a=-7" },
                    40.0f },
        DecodeCase{ "a value without a number reads as 0",
                    CombatBroadcast("{\"a\":" + Fighter("a", "\"---\"") + ",\"b\":" + Fighter("b", "\"-2\"") + "}"),
                    Outcome::Published,
                    "Zone",
                    { "a=---", "b=-2" },
                    0.0f },
        DecodeCase{ "a NaN value is replaced as maximum by the next row",
                    CombatBroadcast("{\"a\":" + Fighter("a", "\"nan\"") + ",\"b\":" + Fighter("b", "\"5\"") + "}"),
                    Outcome::Published,
                    "Zone",
                    { "b=5", "a=nan" },
                    5.0f },
        DecodeCase{ "an empty Combatant object empties the table and sets the zone",
                    CombatBroadcast("{}", "\"Empty Hall\""),
                    Outcome::Published,
                    "Empty Hall",
                    {},
                    0.0f },
        DecodeCase{ "a Combatant array gives one row per element",
                    CombatBroadcast("[" + Fighter("x", "\"1\"") + "," + Fighter("y", "\"2\"") + ",null]"),
                    Outcome::Published,
                    "Zone",
                    { "y=2", "x=1", "=" },
                    2.0f },
        DecodeCase{ "a null combatant gives a row of empty cells",
                    CombatBroadcast("{\"n\":null}"),
                    Outcome::Published,
                    "Zone",
                    { "=" },
                    0.0f },
        DecodeCase{ "Combatant a string, number or missing gives no rows",
                    CombatBroadcast("\"none\""),
                    Outcome::Published,
                    "Zone",
                    {},
                    0.0f },
        DecodeCase{ "Combatant a number", CombatBroadcast("42"), Outcome::Published, "Zone", {}, 0.0f },
        DecodeCase{ "msg missing empties the table and the zone",
                    R"({"type":"broadcast","msgtype":"CombatData"})",
                    Outcome::Published,
                    "",
                    {},
                    0.0f },
        DecodeCase{ "CurrentZoneName missing gives an empty zone",
                    R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{},"Combatant":)" + Pair + "}}",
                    Outcome::Published,
                    "",
                    { "a=3" },
                    3.0f },
        DecodeCase{ "comments are allowed",
                    "// from the server\n" + CombatBroadcast(Pair) + " /* end */",
                    Outcome::Published,
                    "Zone",
                    { "a=3" },
                    3.0f },

        DecodeCase{ "a type of Broadcast is ignored",
                    R"({"type":"Broadcast","msgtype":"CombatData","msg":{"Combatant":{}}})", Outcome::Ignored },
        DecodeCase{ "another msgtype is ignored",
                    R"({"type":"broadcast","msgtype":"ChangeZone","msg":{"Combatant":{}}})", Outcome::Ignored },
        DecodeCase{ "msgtype is not read unless type matches", R"({"type":"other","msgtype":[1]})", Outcome::Ignored },
        DecodeCase{ "type missing is ignored", R"({"msgtype":"CombatData"})", Outcome::Ignored },
        DecodeCase{ "a truncated document is ignored", CombatBroadcast(Pair).substr(0, 40), Outcome::Ignored },
        DecodeCase{ "the empty text is ignored", "", Outcome::Ignored },
        DecodeCase{ "two bytes of non-JSON are ignored", "ab", Outcome::Ignored },
        DecodeCase{ "a null root is ignored", "null", Outcome::Ignored },

        DecodeCase{ "a root array throws", "[1,2]", Outcome::ThrowsUntouched },
        DecodeCase{ "a root number throws", "5", Outcome::ThrowsUntouched },
        DecodeCase{ "a type that is an object throws", R"({"type":{}})", Outcome::ThrowsUntouched },
        DecodeCase{ "a msgtype that is an array throws", R"({"type":"broadcast","msgtype":[]})",
                    Outcome::ThrowsUntouched },
        DecodeCase{ "msg a string throws", R"({"type":"broadcast","msgtype":"CombatData","msg":"x"})",
                    Outcome::ThrowsUntouched },
        DecodeCase{ "Encounter a number throws",
                    R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":3,"Combatant":{}}})",
                    Outcome::ThrowsUntouched },
        DecodeCase{ "CurrentZoneName an object throws", CombatBroadcast(Pair, "{}"), Outcome::ThrowsUntouched },
        DecodeCase{ "nesting deeper than 1000 levels throws", std::string(1001, '[') + std::string(1001, ']'),
                    Outcome::ThrowsUntouched },

        DecodeCase{ "a combatant that is a string throws after the zone was replaced",
                    CombatBroadcast("{\"a\":" + Fighter("a", "\"3\"") + ",\"b\":\"oops\"}", "\"New Zone\""),
                    Outcome::ThrowsAfterZone, "New Zone" },
        DecodeCase{ "a cell that is an object throws after the zone was replaced",
                    CombatBroadcast("{\"a\":{\"name\":{}}}", "\"New Zone\""), Outcome::ThrowsAfterZone, "New Zone" }),
    [](const testing::TestParamInfo<DecodeCase>& info) {
    // GoogleTest accepts only letters, digits and underscores in a parameter name, and each name
    // must be unique in the suite. "Combatant a number" becomes "Combatant_a_number".
    std::string name;
    // The cast to unsigned char matters because std::isalnum is undefined for negative values,
    // which a plain char can hold.
    for (const char* c = info.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
    });

TEST(DecodeCombatMessage, MissingColumnKeysGiveEmptyCells)
{
    EnsureDefaultColumns();
    // Only three of the nine column keys are present, and "deaths" is a JSON integer, which has to
    // arrive as the text "2".
    DecodeCombatMessage(CombatBroadcast(R"({"a":{"Job":"Pld","name":"A","deaths":2}})"));
    const TableSnapshot after = ReadTable();
    ASSERT_EQ(after.rows.size(), 1u);
    // Cells sit at their column's place, not in the order of the message: "deaths" stays ninth,
    // and the gaps are filled with empty text instead of being closed up.
    EXPECT_EQ(after.rows[0], (MeterRow{ "Pld", "A", "", "", "", "", "", "", "2" }));
    // The missing encdps cell is empty and reads as 0, so it does not lift the maximum from its
    // start.
    EXPECT_EQ(after.maximum, 0.0f);
}

TEST(DecodeCombatMessage, ReadsARealBroadcastIntoSortedNineCellRows)
{
    EnsureDefaultColumns();
    DecodeCombatMessage(ReadFile(QUMO_FIXTURES_DIR "/feed/party_broadcast.json"));
    const TableSnapshot after = ReadTable();
    EXPECT_EQ(after.zone, "The Sunken Archive");
    // The escapes in the first name are UTF-8 bytes of a non-ASCII name, which must come through
    // unchanged.
    EXPECT_EQ(NamesAndValues(after.rows),
              (std::vector<std::string>{ "\xED\x95\x9C\xEB\xB3\x84=6890.15", "YOU=6120.40", "Tamsin Reed=5670.00",
                                         "Lio Marchetti=4990.33", "Oskar Brandt=3580.90", "Aria Windmere=3310.00",
                                         "Yue Ishida=2260.10", "Corin Ashvale=1940.75", "Limit Break=1249.00" }));
    // Fixes the order of the cells: the name is at index 1 and encdps, the sort value, at index 2.
    // The other tests that index into a row rely on this. "6120.40" keeps its last zero, so the
    // cell is the broadcast's text and not a reprinted number.
    EXPECT_EQ(after.rows[1], (MeterRow{ "Drg", "YOU", "6120.40", "17%", "563077", "180", "3", "24%", "0" }));
    // The f suffix is needed: 6890.15 has no exact binary form, so a float maximum would not equal
    // the double literal.
    EXPECT_EQ(after.maximum, 6890.15f);
}

// Every comparison with NaN is false, so a plain "greater than" is not a valid ordering for
// std::sort once NaN is among the values, and even the ordinary numbers could end up out of order.
TEST(DecodeCombatMessage, NaNRowsDoNotBreakTheSortOfTheOthers)
{
    EnsureDefaultColumns();
    std::string combatants = "{";
    // Four of these ten texts are NaN spellings. They are spread between ordinary numbers, some
    // repeated, so that the sort meets them in many positions.
    const char* values[] = { "nan", "3", "NAN", "7", "3", "-nan", "1", "nan", "7", "0" };
    // Counting from 1000 gives all keys four digits, so they are unique and their text order
    // equals their numeric order. The 200 rows repeat the ten values 20 times.
    for (int i = 0; i < 200; ++i)
        combatants += (i ? "," : "") + std::string("\"c") + std::to_string(1000 + i) +
                      "\":" + Fighter("c" + std::to_string(i), std::string("\"") + values[i % 10] + "\"");
    DecodeCombatMessage(CombatBroadcast(combatants + "}"));
    const TableSnapshot after = ReadTable();
    ASSERT_EQ(after.rows.size(), 200u);
    std::vector<double> numbers;
    size_t nan_rows = 0;
    // NaN rows are counted and set aside, since a check for order means nothing with NaN in the
    // list. Where they land in the table is left open.
    for (const MeterRow& row : after.rows)
    {
        const double number = std::atof(row[2].c_str());
        if (std::isnan(number))
            ++nan_rows;
        else
            numbers.push_back(number);
    }
    // glibc's atof reads "nan", "NAN" and "-nan" as NaN; msvcrt's (Windows) reads them as 0.
    const bool c_library_reads_nan = std::isnan(std::atof("nan"));
    // 4 NaN texts in each 10, over 200 rows, make 80.
    EXPECT_EQ(nan_rows, c_library_reads_nan ? 80u : 0u);
    // Read from the back, a descending list ascends, which is what std::is_sorted tests. Equal
    // neighbours pass, as they must with 3 and 7 occurring repeatedly.
    EXPECT_TRUE(std::is_sorted(numbers.rbegin(), numbers.rend())) << "numbers out of descending order";
    EXPECT_EQ(after.maximum, 7.0f);  // the NaN before the last "7" does not stick
}

// The order, the maximum and the bars all come from one reading of the cell: the view's bar of the
// first row is full, and no row reads higher than the one before it.
TEST(DecodeCombatMessage, OrdersAndMeasuresTheCellsAsTheViewReadsThem)
{
    EnsureDefaultColumns();
    // Texts where a reading by eye and a reading as a number can differ. "1e3" is 1000 and has to
    // beat "999.99"; "1,234" counts as 1 and "12.5.3" as 12.5; "abc" and the empty text count as
    // 0, level with "-0".
    const char* const cells[] = { "1,234", " 12", "1e3", "-0", "abc", "", "12.5.3", "999.99", "-7", "0x10", "2." };
    std::string combatants = "[";
    for (const char* cell : cells)
        combatants +=
            (combatants.size() > 1 ? "," : "") + Fighter(std::string("c") + cell, std::string("\"") + cell + "\"");
    DecodeCombatMessage(CombatBroadcast(combatants + "]"));
    const TableSnapshot after = ReadTable();
    // No cell, however odd, may cost its combatant the row. This is an ASSERT because the lines
    // below index into the rows.
    ASSERT_EQ(after.rows.size(), std::size(cells));

    const bool plain_decimals = DecimalPointIsDot();
    EXPECT_EQ(after.rows[0][2], "1e3");
    // A maximum parsed by another rule than the view's would make the top bar too short or too
    // long, so it is compared with CellNumber of the first row and not with a literal 1000.
    EXPECT_EQ(static_cast<double>(after.maximum), CellNumber(after.rows[0][2], plain_decimals));
    // Starts at 1 because each row is compared with the one before it. Equality is allowed, as
    // several cells read as 0.
    for (size_t k = 1; k < after.rows.size(); ++k)
        EXPECT_GE(CellNumber(after.rows[k - 1][2], plain_decimals), CellNumber(after.rows[k][2], plain_decimals))
            << '"' << after.rows[k - 1][2] << "\" before \"" << after.rows[k][2] << '"';
}

// The decoder looks at the stop after the parse and before the rows are published. A stop seen at
// a look publishes nothing from then on, whenever the stop came; the table keeps what it had.
int StopLooks = 0;
int StopSeenFromLook = 0;  // the first look that sees the stop; 0: never
bool FakeFeedStopRequested()
{
    // Counts the looks and reports the stop from the chosen one onward. With 2, the first look
    // gets false and the second and later ones true; with 0 the answer stays false. The count
    // lives outside the function, so it must be reset before each decode.
    ++StopLooks;
    return StopSeenFromLook && StopLooks >= StopSeenFromLook;
}

TEST(DecodeCombatMessage, AStopSeenAtALookPublishesNothingFromThere)
{
    struct StopCase
    {
        int seen_from_look;
        const char* zone;  // after the decode
        bool rows_published;
    };
    const StopCase cases[] = {
        { 1, "before", false },  // the stop came during the parse
        { 2, "Zone", false },    // during the walk over the combatants: the zone is already out
        { 0, "Zone", true },     // no stop
    };
    EnsureDefaultColumns();
    for (const StopCase& c : cases)
    {
        // The table and both stop variables are set again for each case. Otherwise the zone
        // published by the second case would carry over, and the count would go on from the last
        // decode.
        SetTable(Before);
        StopLooks = 0;
        StopSeenFromLook = c.seen_from_look;
        // The counter runs on across decodes, so only its difference over this one decode is
        // meaningful.
        const uint64_t published = CombatBroadcastsPublished.load();
        DecodeCombatMessage(CombatBroadcast(Pair), FakeFeedStopRequested);
        const TableSnapshot after = ReadTable();
        EXPECT_EQ(after.zone, c.zone) << "stop seen from look " << c.seen_from_look;
        // The decoded row for "a" differs from the "old" cells of Before, so unequal rows mean the
        // table was replaced.
        EXPECT_EQ(after.rows == Before.rows, !c.rows_published) << "stop seen from look " << c.seen_from_look;
        // A decode stopped at the second look has already replaced the zone but still must not
        // count: the counter follows the rows.
        EXPECT_EQ(CombatBroadcastsPublished.load() - published, c.rows_published ? 1u : 0u);
    }
}
}  // namespace
