// The device tables in use.
#include "core/devices.h"

Devices devices = {nullptr, nullptr, nullptr, nullptr, nullptr};
