/*
 * Keeps one selection among a group of items. A press on an item's button raises the item's
 * OnClick, which the group turns into a new selection, a change event and then a toggle of each
 * item's visual. Items join their parent group in Awake and leave it in OnDestroy.
 */
#include "ui/widgets/SelectableItems.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/controls/Button.hpp"

namespace QMX::UI {

void SelectableItemsGroupUI::RegisterSelectableItem(SelectableItemUI& item)
{
    entries_.push_back({&item, item.OnClick.Subscribe([this](SelectableItemUI& clicked) { OnItemClick(clicked); })});
    items_.push_back(&item);
}

void SelectableItemsGroupUI::UnregisterSelectableItem(SelectableItemUI& item)
{
    // Erasing the entry also drops its click subscription.
    std::erase_if(entries_, [&](const Entry& e) { return e.Item == &item; });
    std::erase(items_, &item);
}

void SelectableItemsGroupUI::OnItemClick(SelectableItemUI& item)
{
    // Pressing the selected item again neither raises the event nor deselects it.
    if (selected_ == &item) return;
    selected_ = &item;
    OnSelectionChanged.Invoke(*this, SelectedItemChangedArgs{&item});
    // Iterates over a copy, since a toggle may register or remove items; selected_ is read anew
    // each time, so a listener's own change of selection is respected.
    for (SelectableItemUI* each : std::vector<SelectableItemUI*>(items_))
        if (auto* visual = each->GetComponent<IToggleableSelection>()) visual->ToggleSelection(each == selected_);
}

void SelectableItemsGroupUI::DeselectAll()
{
    selected_ = nullptr;
    // Raised with empty arguments, even when nothing was selected.
    OnSelectionChanged.Invoke(*this, SelectedItemChangedArgs{});
    for (SelectableItemUI* each : std::vector<SelectableItemUI*>(items_))
        if (auto* visual = each->GetComponent<IToggleableSelection>()) visual->ToggleSelection(false);
}

void SelectableItemUI::SetPressArea(engine::Button* pressArea)
{
    pressArea_ = pressArea;
    press_ = {};
    // Before Awake the button is only stored, and Awake subscribes to it; afterwards a new button
    // takes effect at once, and null just ends the old subscription.
    if (pressArea_ && groupUI_) press_ = pressArea_->OnClick.Subscribe([this] { OnClick.Invoke(*this); });
}

void SelectableItemUI::Awake()
{
    groupUI_ = GetComponentInParent<SelectableItemsGroupUI>(true);
    if (!groupUI_)
        throw std::logic_error("There is no SelectableItemsGroupUI in any of the parent of SelectableItemUI at " +
                               Object().Name() + ". Make sure to add SelectableItemGroupUI in parent game object.");
    groupUI_->RegisterSelectableItem(*this);
    if (pressArea_) press_ = pressArea_->OnClick.Subscribe([this] { OnClick.Invoke(*this); });
}

void SelectableItemUI::OnDestroy()
{
    press_ = {};
    // The group is null if Awake never ran or found none.
    if (groupUI_) groupUI_->UnregisterSelectableItem(*this);
}

} // namespace QMX::UI
