// The bound of the tests that check that reading a whole posted body, or a
// damaged file, is one scan, not a scan per item: at the sizes they read,
// a scan per item takes seconds to minutes, one scan a few milliseconds.
// The bound lies far from both, so that a loaded machine never reaches it;
// it is no measure of speed (the benchmarks are). Under a sanitizer these
// checks are skipped.
#pragma once

#include <cstdint>

constexpr int64_t DureeMaxUnParcoursMs = 2000;
