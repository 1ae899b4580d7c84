/*
 * Gives the offline answers: requests for a context or a cloud function throw, save calls finish
 * without storing or returning a save, and link calls report failure through their callback before
 * they return. The diamond count is held in memory only.
 */
#include "online/backend/OfflineEmulator.hpp"

#include "engine/tasks/Delay.hpp"

namespace QMX::Online {

PlayfabContext& OfflineEmulator::Context()
{
    throw NotImplementedException("There is no backend context offline");
}

engine::Task<nlohmann::json> OfflineEmulator::ExecuteFunctionJson(std::string, nlohmann::json)
{
    throw NotImplementedException("No cloud function runs offline");
    // Never reached, but the keyword makes this a coroutine, so the exception arrives through the
    // task and not at the call.
    co_return nullptr;
}

void OfflineEmulator::SetDiamonds(std::optional<int32_t> value)
{
    if (!value) throw std::invalid_argument("Diamonds cannot be set to nothing");
    diamonds_ = *value;
}

engine::Task<> OfflineEmulator::Init()
{
    co_await engine::Delay(std::chrono::milliseconds(50));
}

engine::Task<> OfflineEmulator::SetSave(const Persistence::SaveWrapperPacked&)
{
    co_await engine::DelaySeconds(0.05f);
}

engine::Task<std::optional<Persistence::SaveWrapperPacked>>
OfflineEmulator::GetSaveIfMoreRecent(const Persistence::SaveWrapperPacked*)
{
    co_return std::nullopt;
}

void OfflineEmulator::TryPlatformLink(std::function<void(LinkingResult)> onResult, bool)
{
    if (onResult) onResult(LinkingResult::FromError("NOT_IMPLEMENTED"));
}

void OfflineEmulator::UnlinkPlatformAccount(std::function<void(bool)> callback)
{
    if (callback) callback(false);
}

engine::Task<bool> OfflineEmulator::DeleteSave()
{
    co_return false;
}

} // namespace QMX::Online
