#pragma once

/// Tooltips of the game's own things: a currency, a reward, an item of a premium product, a building kind and a
/// product kind.

#include <memory>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "ui/tooltips/TooltipPayloads.hpp"

namespace engine {
class Localization;
}
namespace QMX::Core {
class IPremiumContentItem;
} // namespace QMX::Core

namespace QMX::Economy {
class CurrencyDefinitions;
class IGameReward;
class IProductDefinition;
} // namespace QMX::Economy
namespace QMX::MapObjects {
class BuildingDefinition;
}

namespace QMX::UI {

class CurrencyTooltipPayload final : public ITooltipPayload
{
public:
    CurrencyTooltipPayload(Core::CurrencyType currency, const Economy::CurrencyDefinitions& definitions,
                           const engine::Localization& texts)
        : currency_(currency), definitions_(definitions), texts_(texts)
    {}
    std::string Icon() const override;
    std::string Header() const override;
    std::string Text() const override;

private:
    Core::CurrencyType currency_;
    const Economy::CurrencyDefinitions& definitions_;
    const engine::Localization& texts_;
};

class GameRewardTooltipPayload final : public ITooltipPayload
{
public:
    explicit GameRewardTooltipPayload(std::shared_ptr<const Economy::IGameReward> reward) : Reward(std::move(reward)) {}
    std::shared_ptr<const Economy::IGameReward> Reward;
    std::string Icon() const override;
    /// The short name with the amount in brackets.
    std::string Header() const override;
    std::string Text() const override;
};

class PremiumContentItemTooltipPayload final : public ITooltipPayload
{
public:
    explicit PremiumContentItemTooltipPayload(std::shared_ptr<const Core::IPremiumContentItem> item)
        : Item(std::move(item))
    {}
    std::shared_ptr<const Core::IPremiumContentItem> Item;
    std::string Icon() const override;
    std::string Header() const override;
    /// The description, and for an item that lasts some days a smaller line saying how long.
    std::string Text() const override;
};

class BuildingDefinitionTooltipPayload final : public ITooltipPayload
{
public:
    explicit BuildingDefinitionTooltipPayload(const MapObjects::BuildingDefinition& definition)
        : definition_(definition)
    {}
    std::string Icon() const override;
    std::string Header() const override;
    /// The building's kind, its description and what its kind does.
    std::string Text() const override;

private:
    const MapObjects::BuildingDefinition& definition_;
};

/// A product kind: the tooltip system shows it with the product view; only its icon is read.
class ProductDefinitionTooltipPayload final : public ITooltipPayload
{
public:
    static constexpr const char* Refusal =
        "ProductDefinitionTooltipPayload is a special case. Don't use base interface implementation.";
    explicit ProductDefinitionTooltipPayload(const Economy::IProductDefinition* definition)
        : ProductDefinition(definition)
    {}
    const Economy::IProductDefinition* ProductDefinition = nullptr;
    std::string Icon() const override;
    /// Throws Core::InvalidOperationError.
    std::string Header() const override;
    /// Throws Core::InvalidOperationError.
    std::string Text() const override;
};

} // namespace QMX::UI
