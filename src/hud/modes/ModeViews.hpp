/*
 * Holds the start arguments of several HUD modes: a virtual start operation stores what it is
 * given and const getters hand it back, so an override must call the base to keep the getters
 * right. Intents are copied into optionals, while definitions, targetables and orders stay raw
 * pointers that are neither owned nor checked here. No code here resets them, so a getter answers
 * with the last start until the next one.
 */
#pragma once

/// The mode views whose start operations the controller calls. Each keeps what it was last started with;
/// the features that fill these modes build on them.

#include <optional>
#include <string>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Premium.hpp"
#include "hud/modes/HUDViewBase.hpp"
#include "hud/modes/HudSignals.hpp"

namespace QMX::World {
class StrategicRegionTargetable;
}

namespace QMX::Hud {

class ConstructionSelectionViewController : public HUDViewBase
{
public:
    virtual void OpenConstructionSelection(const ConstructionSelectionViewOpenIntent& intent) { intent_ = intent; }
    // Empty until the first open, so a caller can tell "not opened yet" from any intent.
    const std::optional<ConstructionSelectionViewOpenIntent>& Intent() const { return intent_; }

private:
    std::optional<ConstructionSelectionViewOpenIntent> intent_;
};

class ConstructionPlacementView : public HUDViewBase
{
public:
    virtual void StartConstruction(const MapObjects::BuildingDefinition* definition) { definition_ = definition; }
    const MapObjects::BuildingDefinition* Definition() const { return definition_; }

private:
    // Not owned: the definition must outlive its use through Definition().
    const MapObjects::BuildingDefinition* definition_ = nullptr;
};

class TargetSelectionViewController : public HUDViewBase
{
public:
    virtual void StartTargetSelection(MapObjects::Targetable* initiator, MapObjects::MissionDirection mode)
    {
        initiator_ = initiator;
        mode_ = mode;
    }
    MapObjects::Targetable* Initiator() const { return initiator_; }
    MapObjects::MissionDirection Mode() const { return mode_; }

private:
    MapObjects::Targetable* initiator_ = nullptr;
    // Mode() answers Push before any start too, so a null Initiator() is the better sign that no
    // selection has begun.
    MapObjects::MissionDirection mode_ = MapObjects::MissionDirection::Push;
};

class OrderFulfillmentView : public HUDViewBase
{
public:
    virtual void StartVehicleSelection(MapObjects::Targetable* initiator, Economy::ProductOrder* order)
    {
        initiator_ = initiator;
        order_ = order;
    }
    Economy::ProductOrder* Order() const { return order_; }

private:
    MapObjects::Targetable* initiator_ = nullptr;
    Economy::ProductOrder* order_ = nullptr;
};

class StrategicRegionTargetSelectionViewController : public HUDViewBase
{
public:
    virtual void StartTargetSelection(World::StrategicRegionTargetable* targetable) { targetable_ = targetable; }
    World::StrategicRegionTargetable* Targetable() const { return targetable_; }

private:
    World::StrategicRegionTargetable* targetable_ = nullptr;
};

class PremiumStoreViewUI : public HUDViewBase
{
public:
    virtual void Initialize(const Core::PremiumShopOpenIntent& intent) { intent_ = intent; }
    const std::optional<Core::PremiumShopOpenIntent>& Intent() const { return intent_; }

private:
    std::optional<Core::PremiumShopOpenIntent> intent_;
};

} // namespace QMX::Hud
