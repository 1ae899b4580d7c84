#pragma once

/// The store of unlock flags, per scope: 0 is global, any other scope a region id.

#include <cstdint>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Economy {

class IProgressSystem
{
public:
    virtual ~IProgressSystem() = default;
    /// True when the flag is held globally (or the god flag is), or by the scope itself.
    virtual bool IsUnlocked(Core::ProgressUnlockType unlockType, int32_t regionScope) const = 0;
    virtual bool IsUnlockedAnywhere(Core::ProgressUnlockType unlockType) const = 0;
    /// True when the state changed; throws InvalidOperationError before the game is loaded or ready.
    virtual bool SetUnlocked(Core::ProgressUnlockType unlockType, int32_t regionScope, bool toBeUnlocked) = 0;
    virtual void DisableGameStateChecking() = 0;
};

} // namespace QMX::Economy
