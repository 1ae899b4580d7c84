/*
 * Hands the message to std::runtime_error and keeps the flag that IsFixableByGameUpdate later
 * returns.
 */
#include "persistence/encoding/SaveFormatException.hpp"

namespace QMX::Persistence {

SaveFormatException::SaveFormatException(const std::string& message, bool isFixableByGameUpdate)
    : std::runtime_error(message), isFixableByGameUpdate_(isFixableByGameUpdate)
{}

} // namespace QMX::Persistence
