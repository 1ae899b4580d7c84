/*
 * Keeps a sorted list of products and a row of icons with matching indices, and turns a tap, an
 * icon index or the start-up choice into one selected product. All three go through Select, which
 * moves the highlight, stores the product, calls the listener and then fires the tutorial trigger.
 * Without a host the products are still listed, but no icons are made and no first item is chosen.
 */
#include "hud/planning/ProductSelector.hpp"

#include <algorithm>

#include "core/contracts/Tutorial.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "ui/producticon/ProductIcon.hpp"
#include "ui/widgets/TutorialMark.hpp"

namespace QMX::Hud {

void ProductSelector::Clear()
{
    for (auto& icon : icons_)
        if (icon) icon->Object().Destroy();
    icons_.clear();
    products_.clear();
    previous_ = {};
}

void ProductSelector::Initialize(const std::vector<Economy::IProduct*>& selectableProducts, bool selectFirstItemOnStart,
                                 bool highlightSelection)
{
    highlight_ = highlightSelection;
    Clear();
    for (Economy::IProduct* product : selectableProducts)
        if (product && product->Amount() > 0) products_.push_back(product);
    std::stable_sort(products_.begin(), products_.end(), [](const auto* a, const auto* b) {
        return a->ProductDefinition().Tier() < b->ProductDefinition().Tier();
    });
    if (!host_) return;
    // Each tap handler keeps its index, not its product. That holds because icons_ and products_
    // are emptied and refilled together, after the sort.
    for (std::size_t i = 0; i < products_.size(); ++i) {
        UI::ProductIconBuilder builder(UI::ProductIconSize::Small, UI::ProductIconType::Normal);
        builder.AddAmountFrame(UI::AmountFrameBuilder(UI::BalanceDisplayType::None))
            .AddProductOnClickInteraction([this, i](UI::ProductIconUI&) { Select(i); });
        icons_.emplace_back(&UI::ProductIconSpawningSystem(tweens_).SpawnProductIcon(*products_[i], *host_, builder));
    }
    // The icons come and go with the sender's stock: the first one tells a running step it is there.
    if (!icons_.empty() && icons_.front())
        UI::MarkForTutorial(icons_.front()->Object(),
                            Core::PointableObjectId::StrategicRegionTargetSelectionProductSelectorFirstItem,
                            Core::PointablePointerType::Tap, bus_);
    if (selectFirstItemOnStart && !products_.empty()) Select(0);
}

// Amounts are read again here, as stock may have run out since Initialize. With amounts 4, 0, 7,
// icon index 1 skips the empty second product and selects the third, products_[2].
void ProductSelector::SelectIconIndex(std::size_t iconIndex)
{
    // Only the icons still in stock count.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < products_.size(); ++i) {
        if (products_[i]->Amount() <= 0) continue;
        if (seen++ == iconIndex) {
            Select(i);
            return;
        }
    }
}

void ProductSelector::Select(std::size_t index)
{
    if (index >= products_.size()) return;
    if (highlight_ && index < icons_.size()) {
        // The old highlight goes off before the new one goes on, so choosing the same icon again
        // leaves it highlighted.
        if (previous_) previous_->SetHighlight(false, UI::ProductIconHighlightType::Selection);
        if (icons_[index]) icons_[index]->SetHighlight(true, UI::ProductIconHighlightType::Selection);
        previous_ = index < icons_.size() ? icons_[index] : engine::Ref<UI::ProductIconUI>{};
    }
    // Set before the listener is called, so a listener that asks SelectedProduct gets the new
    // choice.
    selected_ = products_[index];
    if (OnItemSelectionChanged) OnItemSelectionChanged(*selected_);
    if (bus_) bus_->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::ProductSelectorItemPicked});
}

} // namespace QMX::Hud
