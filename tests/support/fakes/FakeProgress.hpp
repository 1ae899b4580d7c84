#pragma once

/// Unlock flags held per scope without the store's rules: a flag held in scope 0 holds in every scope.

#include <cstdint>
#include <set>
#include <utility>

#include "economy/progress/IProgressSystem.hpp"

namespace qmxtest {

struct FakeProgress final : QMX::Economy::IProgressSystem
{
    std::set<std::pair<QMX::Core::ProgressUnlockType, int32_t>> Held;
    /// Every flag reads unlocked everywhere, held or not.
    bool AllUnlocked = false;

    void Unlock(QMX::Core::ProgressUnlockType type, int32_t scope = 0) { Held.insert({type, scope}); }
    void Lock(QMX::Core::ProgressUnlockType type, int32_t scope = 0) { Held.erase({type, scope}); }

    bool IsUnlocked(QMX::Core::ProgressUnlockType type, int32_t scope) const override
    {
        return AllUnlocked || Held.contains({type, 0}) || Held.contains({type, scope});
    }
    bool IsUnlockedAnywhere(QMX::Core::ProgressUnlockType type) const override
    {
        if (AllUnlocked) return true;
        for (const auto& [flag, scope] : Held)
            if (flag == type) return true;
        return false;
    }
    bool SetUnlocked(QMX::Core::ProgressUnlockType type, int32_t scope, bool toBeUnlocked) override
    {
        return toBeUnlocked ? Held.insert({type, scope}).second : Held.erase({type, scope}) > 0;
    }
    void DisableGameStateChecking() override {}
};

} // namespace qmxtest
