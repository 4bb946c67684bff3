// The float steps on this target: the float operations.
#pragma once

#include "kernels/numbers/float_steps_plain.h"
