// The scripted encounter of the sample meter server: a party of eight, a Limit Break row, and
// values that grow with the seconds since the pull.
#pragma once

#include <string>

// The combat broadcast (JSON text) for the given second of the encounter.
std::string EncounterBroadcast(int second);
