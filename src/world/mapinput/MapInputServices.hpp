#pragma once
/// What a tap on the map reaches in other subsystems, as narrow faces until they land here: vehicles, fortune
/// tellers, map objects with a details view, the HUD's mode and its signal, and the two tap sounds.

#include <cstdint>
#include <string>

#include "core/shared/HudRequestSignals.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::World {

using Core::WorldPresenceState;

/// A vehicle as a tap sees it (a component on the vehicle's object).
class ITappableVehicle
{
public:
    virtual ~ITappableVehicle() = default;
    virtual WorldPresenceState GetWorldPresenceState() const = 0;
    /// The view in which taps boost it.
    virtual Core::MapViewState TapableAtViewState() const = 0;
    /// A short speed boost, only while the vehicle is in the game world.
    virtual void TapBoost(float duration) = 0;
};

/// The marker of a spawned fortune-teller figure.
class IFortuneTellerObject
{
public:
    virtual ~IFortuneTellerObject() = default;
};

/// The current region's fortune tellers.
class IFortuneTellerClicks
{
public:
    virtual ~IFortuneTellerClicks() = default;
    virtual void FortuneTellerClicked(IFortuneTellerObject& fortuneTeller) = 0;
};

/// A map object whose details view a tap may open.
class IObjectDetails
{
public:
    virtual ~IObjectDetails() = default;
    virtual bool CanBeOpened() const = 0;
    // What the HUD's details view shows of it.
    virtual std::string Id() const { return {}; }
    virtual engine::Vec3 Position() const { return {}; }
    virtual std::string Name() const { return {}; }
    /// An emoji.
    virtual std::string Icon() const { return {}; }
    virtual bool ShouldDisplayUpgradableTab() const { return false; }
    /// Creates the object's own details view as a child of `host` and initialises it.
    virtual void GetDetailsView(engine::SceneObject& /*host*/) {}
};

enum class HUDViewState : int32_t
{
    MapView = 0,
};

class IHudState
{
public:
    virtual ~IHudState() = default;
    virtual HUDViewState CurrentHUDViewState() const = 0;
    /// Whether the mode shown chooses a mission's other end by taps on the map, which it reads itself.
    virtual bool ChoosesTargetsOnMap() const { return false; }
};

/// Asks the HUD to open the object-details mode: the shared request, naming the tapped object's scene object.
using Core::ObjectDetailViewOpenIntent;
using Core::StartObjectDetailsViewSignal;

class ITapSounds
{
public:
    virtual ~ITapSounds() = default;
    virtual void PlayTapBoostCarSfx() = 0;
    virtual void PlayFortuneTellerSelectionSfx() = 0;
};

} // namespace QMX::World
