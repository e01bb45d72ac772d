// Reading the value cells of the meter rows: by the feed worker to order the rows and find their
// maximum, and once per drawn row on the host's thread for the bar's length.
#include "table/cell_number.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>

namespace
{
constexpr int MaxExactDigits = 15;  // below 2^53: the integer of digits is exact in a double
const double PowersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads [sign]digits[.digits]; false when atof could read more or something else (spaces, an
// exponent, a hexadecimal or special value, too many digits, no digits at all).
bool ReadPlainDecimal(const char* s, double& value)
{
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    for (; IsDigit(*s); ++s, ++count)
        digits = digits * 10 + static_cast<uint64_t>(*s - '0');
    if (*s == '.')
        for (++s; IsDigit(*s); ++s, ++count, ++fraction)
            digits = digits * 10 + static_cast<uint64_t>(*s - '0');
    if (count == 0 || count > MaxExactDigits || *s == 'e' || *s == 'E' || *s == 'x' || *s == 'X')
        return false;
    // Both operands are exact, so the quotient is the correctly rounded value of the decimal.
    const double magnitude = static_cast<double>(digits) / PowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}
}  // namespace

bool DecimalPointIsDot()
{
    const std::lconv* conventions = std::localeconv();
    return conventions && conventions->decimal_point && conventions->decimal_point[0] == '.' &&
           conventions->decimal_point[1] == '\0';
}

double CellNumber(const std::string& text, bool plain_decimals)
{
    double value = 0.0;
    if (plain_decimals && ReadPlainDecimal(text.c_str(), value))
        return value;
    return std::atof(text.c_str());
}
