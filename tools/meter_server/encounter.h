// The scripted encounter of the sample meter server: a party of eight (or up to an alliance of
// three parties), a Limit Break row, and values that grow with the seconds since the pull.
#pragma once

#include <string>

constexpr int PartySize = 8;       // the members played by default
constexpr int MaxCombatants = 24;  // the whole alliance

// The combat broadcast (JSON text) for the given second of the encounter, with the first
// `combatants` (1 to MaxCombatants) members of the alliance and the Limit Break row.
std::string EncounterBroadcast(int second, int combatants = PartySize);
