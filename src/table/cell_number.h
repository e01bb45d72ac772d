// The number in a value cell, as the C library's atof reads it: the one reader of a cell's number,
// shared by the decoder's order and maximum and the view's bars, so that they cannot disagree.
#pragma once

#include <string>

// True when the C locale's decimal point is '.', the condition for the quick reading below.
bool DecimalPointIsDot();

// atof of the text. With plain_decimals, a text of the form [sign]digits[.digits] with at most
// 15 digits is read directly, as one correctly rounded division, which is what atof returns for it;
// every other text goes to atof.
double CellNumber(const std::string& text, bool plain_decimals);
