#pragma once

/// Where flying collection icons land (a counter, a button): how much they still carry to it.

#include <string>

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"

namespace QMX::Hud {

class ItemCollectionReceiver final : public engine::Component
{
public:
    ItemCollectionReceiver(std::string receiverName, Core::CurrencyType currency)
        : name_(std::move(receiverName)), currency_(currency)
    {}

    const std::string& ReceiverName() const { return name_; }
    Core::CurrencyType Currency() const { return currency_; }
    /// The amount icons registered on this receiver still carry.
    float IncomingAmount() const { return incomingAmount_; }

    void RegisterIncoming(float amount) { incomingAmount_ += amount; }
    /// Never below zero, whatever order icons land in.
    void UnregisterIncoming(float amount) { incomingAmount_ = incomingAmount_ > amount ? incomingAmount_ - amount : 0; }

private:
    std::string name_;
    Core::CurrencyType currency_;
    float incomingAmount_ = 0;
};

} // namespace QMX::Hud
