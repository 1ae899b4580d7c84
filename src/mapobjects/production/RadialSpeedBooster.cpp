/*
 * Keeps a circle collider on a child object while the state is TurnedOn and works out the increase
 * that goes with it. Both Initialize overloads settle the ids, then share CommonSetUp, which
 * computes the increase, registers the component and reads the sibling Purchasable. From then on
 * two subscriptions drive it: purchase changes go through ChangeState, and matching effect changes
 * recompute the increase. Both routes report through Announce, though a change to the current
 * state stops early.
 */
#include "mapobjects/production/RadialSpeedBooster.hpp"

#include <algorithm>

#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/production/Purchasable.hpp"

namespace QMX::MapObjects {

using BS = RadialSpeedBoosterState;

void RadialSpeedBooster::Initialize(const IRadialSpeedBoosterDefinition& definition,
                                    const std::string& attachedToObjectId)
{
    id_ = Core::IdGenerator::GenerateNewUniqueId(16);
    attachedToObjectId_ = attachedToObjectId;
    CommonSetUp(definition);
}

// Only the two ids come from the save, and a missing one becomes an empty string. Radius, increase
// and on/off state are derived again from the definition, the effects and the Purchasable.
void RadialSpeedBooster::Initialize(const IRadialSpeedBoosterDefinition& definition,
                                    const Persistence::RadialSpeedBoosterSaveModel& save)
{
    id_ = save.Id.value_or("");
    attachedToObjectId_ = save.AttachedToObjectId.value_or("");
    CommonSetUp(definition);
}

void RadialSpeedBooster::CommonSetUp(const IRadialSpeedBoosterDefinition& definition)
{
    baseSpeedIncrease_ = definition.SpeedIncrease();
    RecomputeSpeedIncrease();
    if (services_.Ids) services_.Ids->RegisterIdentifiable(id_, *this);
    // Set even without an id system. It tells OnDestroy that setup ran, so a component that was
    // never initialized does not unregister an empty id.
    registered_ = true;
    // Must precede any ChangeState call, because the collider takes its size from radius_.
    baseRadius_ = radius_ = definition.Radius();
    state_ = BS::TurnedOff;
    purchasable_ = GetComponent<Purchasable>();
    if (purchasable_) {
        // The handler below serves later changes, so the present state is read here; quiet keeps
        // setup from firing the signal.
        if (purchasable_->State() == PurchasableState::Purchased) ChangeState(BS::TurnedOn, true);
        purchaseWatch_ = purchasable_->OnStateChanged().Subscribe([this](Purchasable&, PurchasableState s) {
            ChangeState(s == PurchasableState::Purchased ? BS::TurnedOn : BS::TurnedOff, false);
        });
    } else {
        // With no Purchasable to gate it, the zone is on from the start.
        ChangeState(BS::TurnedOn, true);
    }
    if (services_.Bus)
        effectWatch_ = services_.Bus->Subscribe<Economy::OnEffectChangedSignal>([this](const auto& s) {
            if (!s.Effect || s.Effect->EffectAddress().ApplicableGameProperty() !=
                                 Core::ApplicableGameProperty::VehicleSpeedBoostIncrease)
                return;
            RecomputeSpeedIncrease();
            Announce();
        });
}

void RadialSpeedBooster::RecomputeSpeedIncrease()
{
    const double now = services_.Clock ? services_.Clock->RealTime() : 0.0;
    float flat = 0, percent = 0;
    if (services_.Effects) {
        const auto property = Core::ApplicableGameProperty::VehicleSpeedBoostIncrease;
        flat = services_.Effects->GetValueForEffect(property, Core::EffectValueType::Flat,
                                                    std::string_view(attachedToObjectId_), now);
        percent = services_.Effects->GetValueForEffect(property, Core::EffectValueType::Percentage,
                                                       std::string_view(attachedToObjectId_), now);
    }
    // Percent scales base and flat together: base 0.25, flat 0.05 and percent 0.1 give 1.1 * 0.30
    // = 0.33. Without an effect system this is just the base.
    speedIncrease_ = (1 + percent) * (flat + baseSpeedIncrease_);
    engine::Log::Verbose("{RadialSpeedBooster} on {GameObject}: Recalculated speed increase {SpeedIncrease:N2}%. "
                         "BaseValue: {BaseValue:N2}%. FlatIncrease: {FlatIncrease:N2}%. PercentageIncrease: "
                         "{PercentIncrease:N2}%",
                         ObjectName(), Object().Name(), speedIncrease_ * 100, baseSpeedIncrease_ * 100, flat * 100,
                         percent * 100);
}

void RadialSpeedBooster::ChangeState(RadialSpeedBoosterState toState, bool quiet)
{
    if (toState != BS::TurnedOn && toState != BS::TurnedOff) throw Core::ArgumentOutOfRangeError("toState");
    // Stops a second zone from being created over the first.
    if (toState == state_) return;
    state_ = toState;
    if (toState == BS::TurnedOn) {
        zone_ = &Object().AddChild(ZoneName);
        zone_->SetLayer(SpeedModifierLayer);
        zone_->AddComponent<engine::CircleCollider2D>().SetRadius(radius_);
        // Needed here for the quiet path, which skips the sync in Announce.
        engine::Physics2D::SyncTransforms();
    } else if (zone_) {
        // Out of the collision world at once; the object itself goes at the end of the frame.
        zone_->SetActive(false);
        zone_->Destroy();
        zone_ = nullptr;
    }
    if (!quiet) Announce();
}

void RadialSpeedBooster::Announce()
{
    // Synced before firing, so that listeners querying physics meet the current zones.
    engine::Physics2D::SyncTransforms();
    if (services_.Bus) services_.Bus->Fire(Economy::MapSpeedModifiedSignal{Economy::DistanceCalculationMode::Driving});
}

// Overlapping zones do not add up: increases 0.25 and 0.4 give 1.4. An empty span or negative
// increases give 1.
float RadialSpeedBooster::DrivingSpeedFactor(std::span<const float> increases)
{
    float factor = 1;
    for (float increase : increases)
        factor = std::max(factor, 1 + increase);
    return factor;
}

Persistence::RadialSpeedBoosterSaveModel RadialSpeedBooster::GetSaveSnapshot() const
{
    Persistence::RadialSpeedBoosterSaveModel save;
    save.Id = id_;
    save.AttachedToObjectId = attachedToObjectId_;
    return save;
}

void RadialSpeedBooster::OnDestroy()
{
    purchaseWatch_ = {};
    effectWatch_ = {};
    if (registered_ && services_.Ids) services_.Ids->UnregisterIdentifiable(id_);
    if (zone_) {
        zone_->SetActive(false);
        zone_->Destroy();
        zone_ = nullptr;
    }
}

} // namespace QMX::MapObjects
