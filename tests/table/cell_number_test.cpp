// The value cell's reader: its quick path for plain decimals gives exactly what atof gives.
#include "table/cell_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace
{
// Bit for bit, so that -0 and 0 differ; any NaN matches any NaN.
void ExpectSameAsAtof(const std::string& text)
{
    const double expected = std::atof(text.c_str());
    // Both values of the flag must give atof's result, so neither way through the reader may
    // differ from it.
    for (const bool plain_decimals : { false, true })
    {
        const double read = CellNumber(text, plain_decimals);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(read)) << '"' << text << "\" plain_decimals " << plain_decimals;
        else
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof(double)), 0)
                << '"' << text << "\" plain_decimals " << plain_decimals << ": " << read << ", atof " << expected;
    }
}
}  // namespace

TEST(CellNumber, ReadsTrickyCellsAsAtofDoes)
{
    ASSERT_TRUE(DecimalPointIsDot());  // the test program runs in the C locale
    // Among these, 9007199254740993 is 2^53 + 1, which a double cannot hold, and 1e400 and 1e-400
    // lie outside its range. The last literal is in two pieces because \xA05 would be read as one
    // escape.
    const char* const texts[] = {
        "1,234",
        " 12",
        "\t7",
        "7 ",
        "1e3",
        "1E3",
        "1e",
        "1e+",
        "-0",
        "+0",
        "-0.0",
        "abc",
        "",
        "12.5.3",
        ".",
        "-",
        "+",
        "+-1",
        ".5",
        "-.5",
        "5.",
        "0012.50",
        "12abc",
        "0x1A",
        "0X1p3",
        "inf",
        "-infinity",
        "nan",
        "0.1",
        "0.3",
        "2.675",
        "123456789012345",
        "1234567890123456",
        "9007199254740993",
        "99999999999999.9",
        "0.000000000000001",
        "1.000000000000001",
        "1e400",
        "1e-400",
        "\xD9\xA1\xD9\xA2",
        "12\xC2\xA0"
        "5",
    };
    for (const char* text : texts)
        ExpectSameAsAtof(text);
}

TEST(CellNumber, ReadsEveryPlainDecimalOfUpToSixteenDigitsAsAtofDoes)
{
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937_64 random(15);
    for (int i = 0; i < 200000; ++i)
    {
        const int digits = 1 + static_cast<int>(random() % 16);
        const int fraction = static_cast<int>(random() % (digits + 1));
        std::string text = random() % 4 == 0 ? "-" : "";
        for (int d = 0; d < digits; ++d)
        {
            // The point goes before the last `fraction` digits: 4 digits with fraction 2 give
            // "12.34", and fraction 4 gives ".1234". With fraction 0 the index never reaches
            // `digits`, so there is no point.
            if (d == digits - fraction)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        ExpectSameAsAtof(text);
        // One failing text is enough; without this up to 200000 could be reported.
        if (HasFailure())
            return;
    }
}
