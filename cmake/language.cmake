# The language every part of the project is built in, the asset generator's
# own project for the build machine included: C++20 without extensions, the
# usual warnings, and every float step rounded exactly as written (no
# contraction into fused multiply-adds, no fast-math, no host-specific
# instruction sets), so the pictures and frames are the same bytes whichever
# machine builds them.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
add_compile_options(-Wall -Wextra -ffp-contract=off)
