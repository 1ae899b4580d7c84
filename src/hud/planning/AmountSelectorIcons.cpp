/*
 * Shows what a planned transfer does to both ends by writing coloured suffixes onto product icons.
 * Rebuild spawns the icons and keeps them in two lists, one per side. Show then matches a
 * selection to those lists by product id and spawns nothing, so it has icons to mark only after a
 * Rebuild.
 */
#include "hud/planning/AmountSelectorIcons.hpp"

#include "core/util/NumbersFormat.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/scene/SceneObject.hpp"
#include "ui/producticon/ProductIcon.hpp"

namespace QMX::Hud {
namespace {

UI::ProductIconUI& Spawn(Economy::IProduct& product, engine::SceneObject& host, engine::TweenManager* tweens,
                         UI::ProductIconType type)
{
    // Each icon has its own builder: the suffix lives in the builder's settings, which its icons share.
    UI::ProductIconBuilder builder(UI::ProductIconSize::Medium, type);
    builder.AddAmountFrame(UI::AmountFrameBuilder(UI::BalanceDisplayType::DeliveriesOnly))
        .AddTooltip(UI::IconTooltipBuilder(true));
    return UI::ProductIconSpawningSystem(tweens).SpawnProductIcon(product, host, builder);
}

} // namespace

std::string AmountSelectorIcons::LeavingSuffix(int64_t amount)
{
    // The formatter gets a float, which holds whole amounts exactly only up to 16,777,216; larger
    // ones may be rounded.
    return "<color=red>(-" + Core::NumbersFormat::FormatNumber(static_cast<float>(amount)) + ")</color>";
}

std::string AmountSelectorIcons::ArrivingSuffix(int64_t amount)
{
    return "<color=green>(+" + Core::NumbersFormat::FormatNumber(static_cast<float>(amount)) + ")</color>";
}

void AmountSelectorIcons::Clear()
{
    // The references are checked because an icon may already be gone. Emptying the lists keeps a
    // later Show from reaching destroyed icons.
    for (auto* list : {&senders_, &receivers_}) {
        for (auto& icon : *list)
            if (icon) icon->Object().Destroy();
        list->clear();
    }
}

void AmountSelectorIcons::Rebuild(engine::SceneObject& host, const std::vector<Economy::IProduct*>& senders,
                                  const std::vector<Economy::IProduct*>& receivers)
{
    Clear();
    for (Economy::IProduct* product : senders) {
        if (!product) continue;
        UI::ProductIconUI& icon = Spawn(*product, host, tweens_, UI::ProductIconType::Input);
        // Each sender icon moves to the front as it comes, so senders A, B end up as B, A under
        // the host, while senders_ still holds A, B.
        icon.Object().SetSiblingIndex(0);
        senders_.emplace_back(&icon);
    }
    for (Economy::IProduct* product : receivers)
        if (product) receivers_.emplace_back(&Spawn(*product, host, tweens_, UI::ProductIconType::Output));
}

void AmountSelectorIcons::Show(const std::vector<MapObjects::ProductTransfer>& selected)
{
    for (const auto& transfer : selected) {
        const auto same = [&](const engine::Ref<UI::ProductIconUI>& icon) {
            return icon && icon->Product() && icon->Product()->ProductDefinition().ProductId() == transfer.ProductId;
        };
        // There is no break here: two sender stacks of one product both show the full amount, not
        // a share each.
        for (auto& icon : senders_)
            if (same(icon) && icon->HasAmountFrame()) icon->UpdateAmountSuffix(LeavingSuffix(transfer.Amount));
        // A product the receiver has no stack of is shown on the sender's side only.
        for (auto& icon : receivers_)
            if (same(icon)) {
                if (icon->HasAmountFrame()) icon->UpdateAmountSuffix(ArrivingSuffix(transfer.Amount));
                // The first match ends the search even when it has no amount frame, so a second
                // receiver stack of the product stays unmarked.
                break;
            }
    }
}

} // namespace QMX::Hud
