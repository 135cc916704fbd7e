#pragma once

#include <cstddef>

namespace script {

// Adds `change` (negative: gives back) to the bytes that HugeRegionBytes
// reports; for the system-specific halves of HugeRegion alone.
void CountHeldBytes(std::ptrdiff_t change);

}  // namespace script
