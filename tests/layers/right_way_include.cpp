// The state layer links the table model below it, so its library sees the model's headers.
#include "table/meter_table.h"
