#pragma once

/// The outcome of one of the game's cloud functions: negative values are failures.

#include <cstdint>
#include <string>

#include "wire/QmxStatusCode.hpp"

namespace QMX::Online {

/// The wire record, shared with the backend.
using QmxStatusCode = wire::QmxStatusCode;

/// The member's name; an unknown number gives its digits.
std::string QmxStatusCodeName(QmxStatusCode code);

} // namespace QMX::Online
