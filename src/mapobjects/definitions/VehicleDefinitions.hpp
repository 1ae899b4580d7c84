#pragma once

/// Vehicle kinds: the ambient ones, the ones the player buys, and transporters that carry cargo.

#include <cstdint>
#include <optional>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"

namespace QMX::MapObjects {

enum class VehicleSubtype : int32_t
{
    Minivan = 0,
    Van = 1,
    Truck = 2,
    SemiTruck = 3,
    Plane = 4,
    JetAircraft = 5,
    CargoAircraft = 6,
};

class VehicleDefinition : public MapObjectDefinition
{
public:
    std::string IconEmoji;
    /// Kilometres per second of the game plane for cars, per minute for planes (movement divides by 60).
    float BaseSpeedValue = 0;
    bool PlayerVehicle = false;
    Core::VehicleType VehicleKind = Core::VehicleType::Car;
    VehicleSubtype SubTypeValue = VehicleSubtype::Minivan;

    const std::string& VehicleTypeId() const { return Core::Definition::Name(); }
    const std::string& Icon() const { return IconEmoji; }
    float BaseSpeed() const { return BaseSpeedValue; }
    bool IsPlayerVehicle() const { return PlayerVehicle; }
    Core::VehicleType Type() const { return VehicleKind; }
    VehicleSubtype SubType() const { return SubTypeValue; }
    bool IsDefinitionValid() const override;
};

class PurchasableVehicleDefinition : public VehicleDefinition
{
public:
    static constexpr float OwnedCountPriceIncreaseFactor = 1.8f;

    std::optional<ManualPurchasableDataDefinition> Purchase;
    int32_t VehicleTierValue = 0;

    const IPurchasableDefinition* PurchasableData() const { return Purchase ? &*Purchase : nullptr; }
    int32_t VehicleTier() const { return VehicleTierValue; }
    bool IsDefinitionValid() const override;

    /// The price of one more vehicle of a kind when `ownedCount` are owned; the first few cars and the first
    /// plane keep the base price.
    static float GetOwnedCountAdjustedVehiclePrice(const std::string& vehicleTypeId, float basePrice,
                                                   int32_t ownedCount);
};

class TransporterDefinition final : public PurchasableVehicleDefinition
{
public:
    float BaseCapacity = 0;
    float CapacitoSpeed = 0;
    float CostEfficiency = 0;
    Core::ProgressUnlockType UnlockedWithFlag = Core::ProgressUnlockType::GameStarted;

    int64_t StorageCapacity() const { return static_cast<int64_t>(BaseCapacity); }
    Core::ProgressUnlockType UnlockedWith() const { return UnlockedWithFlag; }
    bool IsDefinitionValid() const override;
};

/// The tile textures of resource patches.
class TileAtlasDefinition final : public Core::Definition
{
public:
    std::string Texture;
    int32_t SizeX = 1, SizeY = 1;
    const std::string& MainTexture() const { return Texture; }
    bool IsDefinitionValid() const override { return !Texture.empty() && SizeX > 0 && SizeY > 0; }
};

/// The look of a border line; nothing in the game reads one yet.
class BorderLineDefinition final : public Core::Definition
{
public:
    std::string LineMaterial;
    float WidthMultiplier = 1;
    bool IsDefinitionValid() const override { return true; }
};

} // namespace QMX::MapObjects
