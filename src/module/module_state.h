// QUMO module-wide state: plain statics that live from library load to unload.
// The host's thread makes every entry-point call; FeedWorker is the only other thread.
#pragma once

#include <cstdint>
#include <string>

// Data
extern int32_t     opacity;         // window background and bar alpha in percent; LoadSettings, "Opacity" slider (host thread)
extern bool        show_name;       // whether the Name column shows names; LoadSettings, the table's Name button (host thread)
extern int32_t     column_max;      // number of leading table columns shown; LoadSettings, "Mode" button (host thread)
extern char        PortBuffer[50];  // meter server port, NUL-terminated; ModInit, LoadSettings, "WebSocket Port" field (under TableLock)
extern std::string ZoneName;        // current zone; FeedWorker under TableLock, read by ModRender under TableLock
extern bool        HostContextFits; // the host's context looks like this build's; ModInit, false until then (host thread)

constexpr const char* DefaultPort = "10501";
