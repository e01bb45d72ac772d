// The text of a combat broadcast as the meter server sends it, for the tests, the stop benchmark
// and the sized broadcasts: the envelope around a zone and the "Combatant" member.
#pragma once

#include <string>

// `combatants` and `zone` are JSON texts put in as they stand, so that a message can carry a
// zone that is not a string or combatants that are not an object; `members_before_msg` (each
// followed by a comma) go between "msgtype" and "msg".
std::string CombatBroadcast(const std::string& combatants, const std::string& zone = "\"Zone\"",
                            const std::string& members_before_msg = "");

// A JSON string of the text, which must need no escapes.
std::string JsonString(const std::string& text);

// One member of the "Combatant" object: the name keys a record with the name, the job and the DPS.
std::string CombatantMember(const std::string& name, const std::string& job, const std::string& dps);
