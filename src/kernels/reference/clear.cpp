// Clearing in plain C++: the C library's memset.
#include <cstring>

#include "kernels/kernels.h"

void zero_bytes_c(std::uint8_t* out, std::int32_t count) {
    if (count > 0) std::memset(out, 0, static_cast<std::size_t>(count));
}
