#pragma once

#include <stdexcept>
#include <string>

namespace QMX::Persistence {

/// A save that cannot be read; tells whether a newer game version could read it.
class SaveFormatException : public std::runtime_error
{
public:
    explicit SaveFormatException(const std::string& message, bool isFixableByGameUpdate = false);

    bool IsFixableByGameUpdate() const { return isFixableByGameUpdate_; }

private:
    bool isFixableByGameUpdate_;
};

} // namespace QMX::Persistence
