/*
 * Opens a window that counts the player's vehicles by kind, with cars and planes in two lists. A
 * tap on the map's button goes to the window manager, which builds the window unless one is
 * already open; the window's Start then gathers the vehicles, groups them into rows and fills both
 * lists. The vehicles are read only at that point, so an open window keeps the counts it started
 * with.
 */
#include "hud/garage/WindowManager.hpp"

#include <algorithm>
#include <map>

#include "core/contracts/ViewHosts.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/shell/ShellWindows.hpp"
#include "transport/vehicles/Vehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/Switches.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud {

namespace {

using MapObjects::VehicleSubtype;
using UI::Translations;
using UI::Translator;

const engine::Color kDim{0, 0, 0, 0.6f};
const engine::Color kPanel{0.97f, 0.96f, 0.93f, 1};
const engine::Color kRow{0.9f, 0.88f, 0.83f, 1};
const engine::Color kText{0.12f, 0.14f, 0.2f, 1};
const engine::Color kClose{0.75f, 0.25f, 0.22f, 1};
const engine::Color kSwitch{0.2f, 0.45f, 0.8f, 1};
const engine::Color kCornerButton{0.11f, 0.14f, 0.22f, 0.92f};

// Splits the kinds in two: whatever is not one of these three counts as a car, so each row belongs
// to exactly one of the lists. A new aircraft kind has to be added here, or it appears among the
// cars.
bool IsPlane(VehicleSubtype kind)
{
    return kind == VehicleSubtype::Plane || kind == VehicleSubtype::JetAircraft ||
           kind == VehicleSubtype::CargoAircraft;
}

void FillRows(engine::SceneObject& host, const std::vector<GarageRow>& rows, bool planes)
{
    // Earlier content goes first, so filling a list again does not add to its old rows.
    for (engine::SceneObject& child : host.Children())
        child.Destroy();
    engine::UiBuilder list(host);
    // This also holds when there are no rows at all, so an empty garage shows a message in both
    // lists.
    const bool none =
        std::none_of(rows.begin(), rows.end(), [planes](const GarageRow& r) { return IsPlane(r.Kind) == planes; });
    if (none) {
        list.Child("Empty").LayoutSize(-1, 200).Label(
            Translator::Get(planes ? Translations::GarageNoPlanesLabel : Translations::GarageNoCarsLabel), 44, kText);
        return;
    }
    for (const GarageRow& row : rows) {
        if (IsPlane(row.Kind) != planes) continue;
        engine::UiBuilder line = list.Child("Kind");
        line.LayoutSize(-1, 120).Image(kRow);
        line.Child("Icon")
            .Anchors({0, 0}, {0, 1})
            .Pivot({0, 0.5f})
            .Position({30, 0})
            .Size({110, 0})
            .Label(row.Icon, 80);
        // The icon ends 30 + 110 = 140 from the left edge and the count takes 30 + 170 = 200 on
        // the right. The insets of 170 and 200 keep the name between them, so they must change
        // along with those sizes.
        line.Child("Name")
            .Stretch({170, 200, 0, 0})
            .Label(GarageWindowUI::KindName(row.Kind), 44, kText, engine::TextAnchor::MiddleLeft);
        line.Child("Count")
            .Anchors({1, 0}, {1, 1})
            .Pivot({1, 0.5f})
            .Position({-30, 0})
            .Size({170, 0})
            .Label("× " + Core::NumbersFormat::FormatNumber(static_cast<float>(row.Count)), 48, kText,
                   engine::TextAnchor::MiddleRight);
    }
}

} // namespace

// Collects one entry per vehicle, so the same definition can appear many times; RowsOf relies on
// that to count. The pointers are borrowed, and without a current region the list is empty.
std::vector<const MapObjects::VehicleDefinition*> SceneGarageVehicles::CurrentRegionVehicles() const
{
    std::vector<const MapObjects::VehicleDefinition*> out;
    const std::optional<int32_t> current = world_.CurrentRegionId();
    if (!current) return out;
    for (Transport::VehicleSystem* system : scenes_.FindObjectsOfType<Transport::VehicleSystem>(true)) {
        // The region's own cars, and the planes every region shares.
        if (system->ParentRegion() && system->ParentRegion()->RegionId() != *current) continue;
        // Only the player's own vehicles count; others spawned by the same system are left out.
        for (Transport::Vehicle* vehicle : system->SpawnedVehicles())
            if (vehicle->IsPlayerVehicle()) out.push_back(&vehicle->VehicleDefinitionData());
    }
    return out;
}

// Van, Truck, Van gives two rows, the vans with a count of 2 and the truck with 1. The map is
// sorted by kind, so the rows follow the enum's order and not the order in which vehicles were
// found. Null entries are skipped.
std::vector<GarageRow> GarageWindowUI::RowsOf(const std::vector<const MapObjects::VehicleDefinition*>& vehicles)
{
    std::map<VehicleSubtype, GarageRow> byKind;
    for (const MapObjects::VehicleDefinition* vehicle : vehicles) {
        if (!vehicle) continue;
        GarageRow& row = byKind[vehicle->SubType()];
        row.Kind = vehicle->SubType();
        // The first vehicle of a kind that has an icon supplies the row's icon.
        if (row.Icon.empty()) row.Icon = vehicle->Icon();
        ++row.Count;
    }
    std::vector<GarageRow> rows;
    for (auto& [kind, row] : byKind)
        rows.push_back(row);
    return rows;
}

std::string GarageWindowUI::KindName(VehicleSubtype kind)
{
    switch (kind) {
    case VehicleSubtype::Minivan:
        return Translator::Get(Translations::VehicleSubtypePluralMinivans);
    case VehicleSubtype::Van:
        return Translator::Get(Translations::VehicleSubtypePluralVans);
    case VehicleSubtype::Truck:
        return Translator::Get(Translations::VehicleSubtypePluralTrucks);
    case VehicleSubtype::SemiTruck:
        return Translator::Get(Translations::VehicleSubtypePluralSemis);
    case VehicleSubtype::Plane:
        return Translator::Get(Translations::VehicleSubtypePluralPlanes);
    case VehicleSubtype::JetAircraft:
        return Translator::Get(Translations::VehicleSubtypePluralJets);
    case VehicleSubtype::CargoAircraft:
        return Translator::Get(Translations::VehicleSubtypePluralCargo);
    }
    // Reached by a kind that has no case above, so a new one still gets a readable name.
    return Translator::Get(Translations::UnknownCar);
}

void GarageWindowUI::Start()
{
    const std::vector<GarageRow> rows = RowsOf(vehicles_.CurrentRegionVehicles());
    // Create sets these pointers only after adding the component, so Start has to run later than
    // the Add call. A list that was not set is skipped.
    if (carsContent) FillRows(*carsContent, rows, false);
    if (planesContent) FillRows(*planesContent, rows, true);
    // The path must match the names Create gives the panel and its button; with another name the
    // lookup finds nothing and the close button stays unconnected.
    if (auto* close = Object().FindChild("Panel/Close"))
        onClose_ = close->GetComponent<engine::Button>()->OnClick.Subscribe([this] { Object().Destroy(); });
    // A tap on the switch flips it.
    if (switchToggle)
        if (auto* button = switchToggle->Object().GetComponent<engine::Button>())
            onSwitch_ = button->OnClick.Subscribe([this] { switchToggle->Toggle(); });
}

GarageWindowUI& GarageWindowUI::Create(engine::SceneObject& parent, const IGarageVehicles& vehicles,
                                       engine::ISettingsStore& settings)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("GarageWindow");
    root.Stretch().Image(kDim);
    engine::UiBuilder panel = root.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1200, 1000}).Image(kPanel);
    UI::AnimatePopupWindow(root.Object(), panel.Object());
    engine::UiBuilder close = panel.AddButton("Close", "✖", {}, kClose);
    close.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-20, -20}).Size({100, 100});
    // The switch between the two lists: the cars' word on the left, the planes' on the right.
    engine::UiBuilder header = panel.Child("Switch");
    header.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -30}).Size({700, 100});
    engine::UiBuilder cars = header.Child("CarsLabel");
    // The labels take 38% of the 700 wide header on each side, 266 each, which leaves 168 in the
    // middle for the 150 wide toggle.
    cars.Anchors({0, 0}, {0.38f, 1})
        .Label("🚗 " + Translator::Get(Translations::VehicleTypeCars), 44, kText, engine::TextAnchor::MiddleRight);
    engine::UiBuilder planes = header.Child("PlanesLabel");
    planes.Anchors({0.62f, 0}, {1, 1})
        .Label("✈️ " + Translator::Get(Translations::VehicleTypePlanes), 44, kText, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder toggleObject = header.AddButton("Toggle", "", {}, kSwitch);
    toggleObject.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({150, 70});
    engine::UiBuilder handleArea = toggleObject.Child("HandleArea");
    // Insets of 8 leave 134 x 54 of the 150 x 70 toggle. The 54 high handle fills that height and
    // has 134 - 54 = 80 to travel.
    handleArea.Stretch({8, 8, 8, 8});
    engine::UiBuilder handle = handleArea.Child("Handle");
    handle.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Size({54, 54}).Image(engine::Color::White());
    auto& toggle = toggleObject.Add<UI::DorVaneToggle>();
    toggle.SetParts(toggleObject.Get<engine::Image>(), &handle.Rect(), &handleArea.Rect());

    auto list = [&panel](const char* name) {
        engine::UiBuilder l = panel.Child(name);
        // Both lists occupy the same area, 1120 x 760 in the 1200 x 1000 panel. With a centred
        // pivot, the shift of 70 down leaves 190 free at the top, where the header ends at 130,
        // and 50 at the bottom.
        l.Anchors({0, 0}, {1, 1}).Position({0, -70}).Size({-80, -240});
        // Stacks the rows from the top with a gap of 16.
        l.Vertical(16, {}, engine::TextAnchor::UpperCenter, true, false);
        return l;
    };
    engine::UiBuilder carList = list("Cars");
    engine::UiBuilder planeList = list("Planes");
    root.Add<ContentSwapperUI>(settings, SwapperKey, carList.Object(), planeList.Object(), toggle);
    auto& window = root.Add<GarageWindowUI>(vehicles);
    window.carsContent = &carList.Object();
    window.planesContent = &planeList.Object();
    window.switchToggle = &toggle;
    return window;
}

void WindowManager::OpenGarageView()
{
    // Allows one window at a time. One that is already being destroyed does not count, so a tap
    // while the old window is going away still opens a new one.
    for (engine::SceneObject& open : uiRoot_.Children())
        if (open.Name() == "GarageWindow" && !open.IsDestroying()) return;
    GarageWindowUI::Create(uiRoot_, vehicles_, settings_);
}

void GarageButtonUI::Start()
{
    if (auto* button = Object().GetComponent<engine::Button>())
        onClick_ = button->OnClick.Subscribe([this] { manager_.OpenGarageView(); });
}

// All four services must be registered in the container before the button is built. The popup host
// becomes the parent of the window, so the window does not sit under the map view.
void GarageButtonUI::Build(engine::SceneObject& mapView, engine::Container& context)
{
    auto& hosts = context.Get<Core::IViewHosts>();
    auto& settings = context.Get<engine::ISettingsStore>();
    auto& scenes = context.Get<engine::SceneManager>();
    auto& world = context.Get<Economy::IWorldRegions>();
    engine::UiBuilder button = engine::UiBuilder(mapView).AddButton("GarageButton", "🚚", {}, kCornerButton);
    button.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({550, 340}).Size({150, 150}); // beside the shell corner
    // The label holds only the truck symbol, so its font is enlarged to suit the 150 x 150 button.
    if (auto* label = button.Object().GetComponentInChildren<engine::Text>(true)) label->SetFontSize(80);
    // Ownership of the vehicle source passes to the button component here, while the window it
    // opens takes that source by reference.
    button.Add<GarageButtonUI>(std::make_unique<SceneGarageVehicles>(scenes, world), hosts.PopupElementsTransform(),
                               settings);
}

} // namespace QMX::Hud
