// Combat broadcasts of a given size, for the feed's stop tests and the stop benchmark: many
// combatants with every column filled, so that the decoder's work grows with the size.
#pragma once

#include <cstddef>
#include <string>

// A combat broadcast of the zone with as many combatants of about 200 bytes as fit in `bytes`:
// at most `bytes` long and at most one combatant shorter.
std::string SizedBroadcast(std::size_t bytes, const std::string& zone);
