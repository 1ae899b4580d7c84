#pragma once

/// Until the store's own pages exist, opening the store on an intent shows the package choice of the product
/// the intent resolves to (the diamond packs for the diamond counter's plus and the top-up window), so that
/// those packages can be bought where the player asks for them.

#include <memory>

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"

namespace engine {
class Container;
}

namespace QMX::Premium {

class IPremiumStore;
class PremiumCategory;

class StoreIntentPackages final : public engine::IInitializable, public engine::IDisposable
{
public:
    /// `scope` finds the dialogs when the store opens (they exist once the HUD does).
    StoreIntentPackages(engine::SignalBus& bus, IPremiumStore& store, engine::Container& scope)
        : bus_(bus), store_(store), scope_(scope)
    {}

    void Initialize() override;
    void Dispose() override { onOpen_ = {}; }

private:
    engine::SignalBus& bus_;
    IPremiumStore& store_;
    engine::Container& scope_;
    engine::Subscription onOpen_;
    /// The category the package choice shows: a refresh builds the store anew while the window is open.
    std::shared_ptr<const PremiumCategory> shown_;
};

} // namespace QMX::Premium
