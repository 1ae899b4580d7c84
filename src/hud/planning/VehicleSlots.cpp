/*
 * Works out how many vehicle slots a mission gets, keeps a row of slots with the vehicles chosen
 * for them, and fills the overlay that covers locked slots. The counts and items from the layout
 * have the form that ResetSlotSet and the overlay's Initialize take. ResetSlotSet has to run
 * before a vehicle can be placed, because a row without slots has no free one and OccupyNextSlot
 * throws. A placed vehicle brings along an action that stays beside its slot until a tap on the
 * card empties the slot and runs it. Slots and actions sit in two lists that share one index.
 */
#include "hud/planning/VehicleSlots.hpp"

#include <algorithm>
#include <cmath>

#include "core/shared/Errors.hpp"
#include "core/time/ITimeSystem.hpp"
#include "core/util/Cultures.hpp"
#include "core/util/GameUnits.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/text/NetFormat.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "ui/dialogs/ToastSystem.hpp"

namespace QMX::Hud {
namespace {

const engine::Color kFree{0.14f, 0.18f, 0.28f, 1}, kLocked{0.1f, 0.1f, 0.12f, 1}, kCard{0.2f, 0.3f, 0.48f, 1};

const char* Silhouette(Core::VehicleType type)
{
    switch (type) {
    case Core::VehicleType::Car:
        return "🚚";
    case Core::VehicleType::Plane:
        return "✈️";
    }
    // Reached only by a value outside the two cases; ResetSlotSet relies on this throw to refuse
    // an unknown type.
    throw Core::ArgumentOutOfRangeError("vehicleType");
}

/// "📦 1,234  ⚡ 1.5": the card's capacity and speed in the player's length unit.
std::string CardLine(const MapObjects::TransporterDefinition& definition)
{
    // The speed is converted before formatting, so the number follows the player's unit; a whole
    // speed such as 2 prints without a decimal.
    const float speed =
        Core::GameUnits::ConvertDefaultLengthUnit(definition.BaseSpeed(), Core::GameUnits::CurrentLengthUnit());
    return definition.Icon() + "\n📦 " +
           engine::FormatNumber(static_cast<double>(definition.StorageCapacity()), "N0", Core::Cultures::Current()) +
           "   ⚡ " + engine::FormatFloat(speed, "0.#", Core::Cultures::Current());
}

} // namespace

VehicleSlotLayout VehicleSlotLayout::For(Core::VehicleType type, bool buildingUpgrades, float flatIncrease,
                                         const std::string& lockText)
{
    VehicleSlotLayout layout;
    // Planes leave before the lock arithmetic, so upgrades and the flat increase have no effect on
    // them, and they get no locked slots or items.
    if (type == Core::VehicleType::Plane) {
        layout.SlotCount = BaseMaxPlanesOnMission;
        return layout;
    }
    if (type != Core::VehicleType::Car) throw Core::ArgumentOutOfRangeError("vehicleType");
    layout.SlotCount = buildingUpgrades ? UpgradedCarSlots : BaseMaxCarsOnMission;
    // The increase is rounded down, so 1.9 opens as many slots as 1. With three slots, an increase
    // of 0 leaves 3 - 1 = 2 locked and an increase of 1 leaves 3 - 2 = 1.
    const int open = static_cast<int>(std::floor(flatIncrease)) + 1;
    // The clamp matters when more slots are open than exist: one slot with an increase of 2 gives
    // 1 - 3 = -2, which becomes 0. A negative increase cannot lock more than the whole row.
    layout.LockedCount = std::clamp(layout.SlotCount - open, 0, layout.SlotCount);
    // Locked slots are the last in the row, so with one left locked it is the level 2 item that
    // goes and the level 20 item that stays.
    if (layout.LockedCount >= 2)
        layout.Items = {{lockText, 2}, {lockText, 20}};
    else if (layout.LockedCount == 1)
        layout.Items = {{lockText, 20}};
    return layout;
}

// Without a localization the key itself is returned, so the toast still has a text.
std::string VehicleSlotSet::Text(const char* key) const
{
    return services_.Texts ? services_.Texts->Get("QMXLang", key) : std::string(key);
}

// Drops the stored actions without running them, so clearing gives no vehicle back. All children
// of the host are destroyed, so the host should hold nothing but this row.
void VehicleSlotSet::ClearCardSlots()
{
    slots_.clear();
    frees_.clear();
    if (!host_) return;
    for (engine::SceneObject& child : host_->Children())
        child.Destroy();
}

void VehicleSlotSet::ResetSlotSet(engine::SceneObject* host, int slotCount, int lockedSlotCount,
                                  Core::VehicleType vehicleType, bool isPremium)
{
    // Looked up first, so that an unknown type throws while the old row is still intact.
    const char* silhouette = Silhouette(vehicleType);
    // Must come before the host is replaced, since it destroys the views under the old one.
    ClearCardSlots();
    host_ = host;
    type_ = vehicleType;
    premium_ = isPremium;
    for (int i = 0; i < slotCount; ++i) {
        Slot slot;
        // With three slots of which two are locked, indexes from 3 - 2 = 1 on are locked and slot
        // 0 is open.
        slot.IsLocked = i >= slotCount - lockedSlotCount;
        if (host_) {
            engine::UiBuilder view = engine::UiBuilder(*host_).Child("Slot" + std::to_string(i));
            view.LayoutSize(VehicleSlotLockOverlay::ItemWidth, 300).Image(slot.IsLocked ? kLocked : kFree);
            view.Child("Shadow").Stretch().Label(slot.IsLocked ? "🔒" : silhouette, 120,
                                                 engine::Color{1, 1, 1, slot.IsLocked ? 0.8f : 0.25f});
            if (isPremium) view.Child("Premium").Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Size({48, 48}).Label("💎", 32);
            slot.View = engine::Ref<engine::SceneObject>(&view.Object());
        }
        slots_.push_back(std::move(slot));
        // Grows together with the slots, so that one index fits both lists.
        frees_.emplace_back();
    }
}

int VehicleSlotSet::FreeSlotCount() const
{
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.IsOccupied && !s.IsLocked; }));
}

// The vehicles come in slot order, not in the order they were picked: after A and B, giving A back
// and adding C yields C, B. A kind that fills two slots is listed twice.
std::vector<const MapObjects::TransporterDefinition*> VehicleSlotSet::PickedVehicles() const
{
    std::vector<const MapObjects::TransporterDefinition*> picked;
    for (const Slot& slot : slots_)
        if (slot.IsOccupied) picked.push_back(slot.Transporter);
    return picked;
}

void VehicleSlotSet::OccupyNextSlot(const MapObjects::TransporterDefinition& definition, FreeAction free)
{
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].IsOccupied && !slots_[i].IsLocked) {
            Occupy(i, definition, std::move(free));
            return;
        }
    throw Core::InvalidOperationError("Tried to occupy more vehicle slots than the capacity of VehicleSlotSetUI");
}

void VehicleSlotSet::Occupy(std::size_t index, const MapObjects::TransporterDefinition& definition, FreeAction free)
{
    Slot& slot = slots_[index];
    if (slot.IsLocked) {
        engine::Log::Warning("You are trying to occupy a vehicle slot that is locked. Aborting.");
        return;
    }
    slot.IsOccupied = true;
    // Only the address is kept, so the definition has to outlive its stay in the slot.
    slot.Transporter = &definition;
    frees_[index] = std::move(free);
    // A row without a host stops here: the slot counts as occupied and can be emptied through
    // TapCard, but there is no card to draw.
    if (!slot.View) return;
    engine::UiBuilder card = engine::UiBuilder(*slot.View)
                                 .AddButton(
                                     "Card", CardLine(definition), [this, index] { TapCard(index); }, kCard);
    card.Stretch({10, 10, 10, 10});
    if (auto* label = card.Object().GetComponentInChildren<engine::Text>()) label->SetFontSize(64);
    slot.Card = engine::Ref<engine::SceneObject>(&card.Object());
}

void VehicleSlotSet::TapCard(std::size_t index)
{
    // An index left over from a longer row, or a second tap on an emptied slot, does nothing, so a
    // vehicle is given back once.
    if (index >= slots_.size() || !slots_[index].IsOccupied) return;
    Slot& slot = slots_[index];
    const MapObjects::TransporterDefinition* definition = slot.Transporter;
    // The action is taken out and the slot emptied before it runs. It therefore finds the slot
    // already free, and may even rebuild the row, as nothing here touches the slot afterwards.
    FreeAction free = std::move(frees_[index]);
    frees_[index] = {};
    if (engine::SceneObject* card = slot.Card.Get()) card->Destroy();
    slot.Card = {};
    slot.Transporter = nullptr;
    slot.IsOccupied = false;
    if (free && definition) free(*definition);
}

void VehicleSlotSet::RunFeedbackSlotSetFull()
{
    if (services_.ErrorSound) services_.ErrorSound();
    const double now = services_.Time ? services_.Time->SessionTime() : 0;
    // The sound comes before this check and is not throttled. After a toast at 10 s, calls before
    // 13.5 s end here; they leave the stored time alone, so repeated taps do not prolong the wait.
    if (now - lastToastDisplayTime_ < ToastThrottleSeconds) return;
    lastToastDisplayTime_ = now;
    if (services_.Toasts) services_.Toasts->ShowToast(Text("ErrorAllSlotsFull"), ToastSeconds);
}

void VehicleSlotLockOverlay::Initialize(engine::SceneObject& overlay,
                                        const std::vector<VehicleSlotOverlayItemPayload>& items)
{
    overlay.SetActive(!items.empty());
    if (auto* rect = overlay.GetComponent<engine::RectTransform>()) {
        const engine::Vec2 size = rect->SizeDelta();
        // Only the width follows the items, and the height is kept: two items give 430 * 2 + 5 =
        // 865.
        rect->SetSizeDelta({ItemWidth * static_cast<float>(items.size()) + Margin, size.y});
    }
    // The old items go first, so that calling this again replaces them instead of adding to them.
    for (engine::SceneObject& child : overlay.Children())
        child.Destroy();
    engine::UiBuilder host(overlay);
    for (const auto& item : items) {
        engine::UiBuilder row = host.Child("Item");
        row.LayoutSize(ItemWidth - 10, -1);
        row.Child("Main").Anchors({0, 0.4f}, {1, 1}).Size({0, 0}).Label(item.MainText, 28);
        row.Child("RequiredLevel")
            .Anchors({0, 0}, {1, 0.4f})
            .Size({0, 0})
            .Label("⭐ " + std::to_string(item.RequiredLevel), 32);
    }
}

} // namespace QMX::Hud
