#pragma once

/// A millisecond counter that never decreases and includes the time the app spent in the background.

#include <cstdint>

namespace QMX::Core {

class IMonotonicTimeProvider
{
public:
    virtual ~IMonotonicTimeProvider() = default;
    virtual void Initialize() = 0;
    virtual int64_t GetTimeMs() const = 0;
};

} // namespace QMX::Core
