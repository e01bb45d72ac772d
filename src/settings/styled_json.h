// Renders a settings document in the styled layout of mod.json: three spaces per level,
// "name" : value, one member a line, non-ASCII UTF-8 written unchanged.
#pragma once

#include <json/value.h>

#include <string>

// Objects, strings, numbers, booleans and null; mod.json holds no arrays.
std::string StyledJsonText(const Json::Value& root);
