#pragma once

#include "persistence/records/RootRecords.hpp"

namespace QMX::Persistence {

/// Fired once per load: every system restores its branch of the save inside the fire call.
struct LoadSignal
{
    ISaveModel* Save = nullptr;
    SaveModel* Model() const { return dynamic_cast<SaveModel*>(Save); }
};

/// Fired once per save, before packing: every system writes its branch of the save inside the fire call.
struct SaveSignal
{
    ISaveModel* Save = nullptr;
    SaveModel* Model() const { return dynamic_cast<SaveModel*>(Save); }
};

/// Another installation opened a cloud-save session for this account, so this one's uploads are refused. Fired
/// once; the store then keeps its saves local until `ResumeCloudSync`. Without a subscriber the game ends on the
/// session-error crash screen instead.
struct CloudSessionTakenOverSignal
{};

} // namespace QMX::Persistence
