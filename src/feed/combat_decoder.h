// Combat message decoding: one meter server message becomes the zone name, the table rows and
// their maximum. Runs on the feed worker. It takes a text but publishes into module-wide state
// (ZoneName, MeterTable, CombatBroadcastsPublished), so it is tested with strings and a look at
// that state, without a network or a thread.
#pragma once

#include <string>

// Parses the message and, for a combat broadcast, publishes ZoneName, then MeterTable.rows and
// MeterTable.maximum, each under TableLock. Text that is not JSON or not a combat broadcast is
// ignored; a broadcast of the wrong shape throws the JSON library's error. When feed_stop_requested
// is given and says so after the parse, nothing is published; before the rows, they are not.
void DecodeCombatMessage(const std::string& message, bool (*feed_stop_requested)() = nullptr);
