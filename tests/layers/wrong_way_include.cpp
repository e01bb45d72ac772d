// Module-wide state sits below the view, so its library cannot see the view's headers: this file,
// compiled as part of the state layer, must fail to find the header.
#include "view/overlay_window.h"
