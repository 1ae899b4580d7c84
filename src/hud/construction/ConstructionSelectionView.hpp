#pragma once

/// The construction selection mode: two tabs of building cards for the current region, a details panel of the
/// chosen card and a confirm button that checks the queue, the region's limit and the price before placement.

#include <deque>
#include <optional>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/construction/BuildingSelectionCard.hpp"
#include "hud/modes/ModeViews.hpp"

namespace engine {
class Button;
class ScrollRect;
class Text;
} // namespace engine
namespace QMX::Economy {
class IProductionChainDefinition;
}
namespace QMX::UI {
class DorVaneTabUI;
class DorVaneTabHeaderUI;
} // namespace QMX::UI

namespace QMX::Hud {

/// The card list: fills the selected tab's cards, production ones one per frame.
class ConstructionViewBuildingSelectionsVisualizer final : public engine::Component
{
public:
    struct Parts
    {
        UI::DorVaneTabUI* BuildingTabs = nullptr;
        engine::SceneObject* SelectableBuildingCardsHost = nullptr;
        engine::SceneObject* ScrollBarFadeIn = nullptr;
        engine::ScrollRect* ItemsScrollRect = nullptr;
        engine::Text* BuildingNameDisplayLabel = nullptr;
    };
    ConstructionViewBuildingSelectionsVisualizer(const ConstructionSelectionServices& services, Parts parts)
        : services_(services), parts_(parts)
    {}

    void Initialize(const Economy::IProductionChainDefinition* productionChain,
                    const ConstructionSelectionViewOpenIntent& openIntent);
    /// Empties the host and queues the tab's cards; a running population is cancelled first.
    void PopulateBuildingSelection(const std::string& selectedTabValue);
    void SpawnBuildingCard(const MapObjects::BuildingDefinition& definition);
    void ClearAllChildren();
    void ResetDescriptionLabel();
    UI::DorVaneTabUI* BuildingTabs() const { return parts_.BuildingTabs; }
    bool IsPopulating() const { return populating_; }

    void Update() override;

protected:
    void OnDisable() override;

private:
    void FinishPopulation();
    void PreSelect();

    const ConstructionSelectionServices& services_;
    Parts parts_;
    const Economy::IProductionChainDefinition* currentProductionChain_ = nullptr;
    std::optional<std::string> preSelectId_;
    std::deque<const MapObjects::BuildingDefinition*> pending_;
    bool populating_ = false;
    engine::Subscription onHeaderChanged_;
};

/// The chosen card's description, time, price and what the building makes.
class ConstructionSelectionDetailsView final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* BuildingNameLabel = nullptr;
        UI::DorVaneTabUI* BuildingTabs = nullptr;
    };
    ConstructionSelectionDetailsView(const ConstructionSelectionServices& services, Parts parts)
        : services_(services), parts_(parts)
    {}

    void Initialize();
    void OnBuildingSelectionChange(const BuildingSelectionChangedSignal& signal);

protected:
    void OnDisable() override { Clear(); }
    void OnDestroy() override;

private:
    void Clear();

    const ConstructionSelectionServices& services_;
    Parts parts_;
    bool isInitialized_ = false;
    engine::Subscription onSelection_, onHeaderChanged_;
};

/// Hands the chosen building to placement when the region may take one more and the player can pay.
class ConstructionSelectionConfirmButton final : public engine::Component
{
public:
    ConstructionSelectionConfirmButton(const ConstructionSelectionServices& services, engine::Text* errorMessageLabel)
        : services_(services), errorMessageLabel_(errorMessageLabel)
    {}

    void Initialize();
    void ConfirmButtonClicked();
    const MapObjects::BuildingDefinition* SelectedDefinition() const { return selected_; }

    void Update() override;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SelectionChanged(const BuildingSelectionChangedSignal& signal);

    const ConstructionSelectionServices& services_;
    engine::Text* errorMessageLabel_ = nullptr;
    engine::Button* confirmButton_ = nullptr;
    const MapObjects::BuildingDefinition* selected_ = nullptr;
    bool isSomethingSelected_ = false;
    bool isInitialized_ = false;
    int32_t buildingAmountInRegion_ = 0;
    engine::Subscription onSelection_, onClick_;
};

/// The mode view: its cancel button, card list, details panel and confirm button.
class ConstructionSelectionMode final : public ConstructionSelectionViewController
{
public:
    struct Parts
    {
        engine::Button* CancelButton = nullptr;
        ConstructionViewBuildingSelectionsVisualizer* Visualizer = nullptr;
        ConstructionSelectionDetailsView* Details = nullptr;
        ConstructionSelectionConfirmButton* Confirm = nullptr;
    };
    explicit ConstructionSelectionMode(ConstructionSelectionServices services) : services_(services) {}

    /// Builds the view's template under its object; call once, after Setup.
    void Build();
    const ConstructionSelectionServices& Services() const { return services_; }
    /// The HUD's half-second tick.
    void SetTicker(HudUpdateSynchronization* ticker) { services_.Ticker = ticker; }
    void SetDialogs(UI::IDialogSystem* dialogs) { services_.Dialogs = dialogs; }
    const Parts& ViewParts() const { return parts_; }

    void OpenConstructionSelection(const ConstructionSelectionViewOpenIntent& intent) override;
    void CloseConstructionSelection();

private:
    ConstructionSelectionServices services_;
    Parts parts_;
    engine::Subscription onCancel_;
};

} // namespace QMX::Hud
