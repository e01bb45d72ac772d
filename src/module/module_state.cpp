// Values at load of the module-wide state; nothing here runs code at load time.
#include "module/module_state.h"

int32_t     opacity = 100;
bool        show_name = true;
int32_t     column_max = 3;
char        PortBuffer[50] = {};
std::string ZoneName;
bool        HostContextFits = false;
