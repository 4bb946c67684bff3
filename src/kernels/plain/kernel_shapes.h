// The kernels on targets without shapes of their own: every kernel is its
// reference.
#pragma once

constexpr const char* KERNEL_TARGET = "plain C++";
// Band runs (core/effect.h) do not pay here: the caches take in what is
// stored and hold a whole picture, and the runs' bookkeeping costs more than
// the memory they save.
constexpr bool BAND_RUNS_PAY = false;
