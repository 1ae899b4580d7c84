#pragma once

/// The slot rows under the vehicle picker: a row of normal and one of premium slots, each slot free, holding
/// one chosen vehicle (a small card that gives it back when tapped) or locked, and the overlay over the locked
/// slots that tells what unlocks them.

#include <functional>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class Localization;
class SceneObject;
} // namespace engine
namespace QMX::Core {
class ITimeSystem;
}
namespace QMX::UI {
class IToastSystem;
}
namespace QMX::MapObjects {
class TransporterDefinition;
}

namespace QMX::Hud {

struct VehicleSlotOverlayItemPayload
{
    std::string MainText;
    int RequiredLevel = 0;
    bool operator==(const VehicleSlotOverlayItemPayload&) const = default;
};

/// How many slots a mission of a vehicle type has, how many of them are locked and what the overlay says.
struct VehicleSlotLayout
{
    static constexpr int BaseMaxCarsOnMission = 1, BaseMaxPlanesOnMission = 1, UpgradedCarSlots = 3;

    int SlotCount = 1;
    int LockedCount = 0;
    std::vector<VehicleSlotOverlayItemPayload> Items;

    /// Cars get three slots once building upgrades are unlocked, of which those beyond one plus the
    /// headquarters' flat increase are locked; planes always one. `lockText` is the overlay's line.
    static VehicleSlotLayout For(Core::VehicleType type, bool buildingUpgrades, float flatIncrease,
                                 const std::string& lockText);
};

struct VehicleSlotServices
{
    /// The add-vehicle error sound.
    std::function<void()> ErrorSound;
    const Core::ITimeSystem* Time = nullptr;
    UI::IToastSystem* Toasts = nullptr;
    const engine::Localization* Texts = nullptr;
};

/// One row of slots.
class VehicleSlotSet
{
public:
    static constexpr double ToastThrottleSeconds = 3.5;
    static constexpr float ToastSeconds = 3.5f;
    using FreeAction = std::function<void(const MapObjects::TransporterDefinition&)>;

    struct Slot
    {
        bool IsOccupied = false;
        bool IsLocked = false;
        const MapObjects::TransporterDefinition* Transporter = nullptr;
        engine::Ref<engine::SceneObject> View, Card;
    };

    explicit VehicleSlotSet(VehicleSlotServices services) : services_(services) {}

    /// Rebuilds the row under `host` (none: the row has no look); the last `lockedSlotCount` slots are locked.
    void ResetSlotSet(engine::SceneObject* host, int slotCount, int lockedSlotCount, Core::VehicleType vehicleType,
                      bool isPremium);
    void ClearCardSlots();
    int FreeSlotCount() const;
    std::vector<const MapObjects::TransporterDefinition*> PickedVehicles() const;
    /// Fills the first free slot; InvalidOperationError when none is free.
    void OccupyNextSlot(const MapObjects::TransporterDefinition& definition, FreeAction free);
    /// The error sound each time; a toast at most every 3.5 s of session time.
    void RunFeedbackSlotSetFull();
    /// What a tap on the card of slot `index` does: gives the vehicle back and empties the slot.
    void TapCard(std::size_t index);

    const std::vector<Slot>& Slots() const { return slots_; }
    bool IsPremium() const { return premium_; }

private:
    void Occupy(std::size_t index, const MapObjects::TransporterDefinition& definition, FreeAction free);
    std::string Text(const char* key) const;

    VehicleSlotServices services_;
    engine::SceneObject* host_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<FreeAction> frees_;
    Core::VehicleType type_ = Core::VehicleType::Car;
    bool premium_ = false;
    double lastToastDisplayTime_ = 0;
};

/// The overlay over the locked slots: one item per payload, 430 units wide each.
struct VehicleSlotLockOverlay
{
    static constexpr float ItemWidth = 430, Margin = 5;
    /// Shows the overlay exactly when there are items, sizes it and replaces its items.
    static void Initialize(engine::SceneObject& overlay, const std::vector<VehicleSlotOverlayItemPayload>& items);
};

} // namespace QMX::Hud
