#pragma once

#include <cstdint>

namespace QMX::Persistence::Testing {

/// Bytes held through operator new now.
std::int64_t CurrentMemory();
/// Starts a new peak at what is held now.
void ResetPeakMemory();
/// The highest held since the reset, less `start`.
std::int64_t PeakMemoryAboveStart(std::int64_t start);

} // namespace QMX::Persistence::Testing
