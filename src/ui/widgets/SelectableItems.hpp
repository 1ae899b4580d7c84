#pragma once

/// A radio-style group of selectable tiles: pressing a tile selects it and tells every tile whether it is the
/// selected one.

#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
}

namespace QMX::UI {

class SelectableItemUI;

/// The visual part of a selectable tile.
class IToggleableSelection
{
public:
    virtual ~IToggleableSelection() = default;
    virtual void ToggleSelection(bool isSelected) = 0;
};

struct SelectedItemChangedArgs
{
    SelectableItemUI* Item = nullptr;
    friend bool operator==(const SelectedItemChangedArgs&, const SelectedItemChangedArgs&) = default;
};

class SelectableItemsGroupUI final : public engine::Component
{
public:
    engine::Event<SelectableItemsGroupUI&, const SelectedItemChangedArgs&> OnSelectionChanged;

    void RegisterSelectableItem(SelectableItemUI& item);
    /// The selection stays as it is, even when it was this item.
    void UnregisterSelectableItem(SelectableItemUI& item);
    void DeselectAll();
    SelectableItemUI* SelectedItem() const { return selected_; }
    /// Sets the selection without events or visuals.
    void SetSelectedItem(SelectableItemUI* item) { selected_ = item; }
    const std::vector<SelectableItemUI*>& Items() const { return items_; }

private:
    void OnItemClick(SelectableItemUI& item);
    struct Entry
    {
        SelectableItemUI* Item;
        engine::Subscription Click;
    };
    std::vector<SelectableItemUI*> items_;
    std::vector<Entry> entries_;
    SelectableItemUI* selected_ = nullptr;
};

class SelectableItemUI final : public engine::Component
{
public:
    engine::Event<SelectableItemUI&> OnClick;
    void SetPressArea(engine::Button* pressArea);
    /// Acts as a press.
    void SelectItem() { OnClick.Invoke(*this); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Button* pressArea_ = nullptr;
    SelectableItemsGroupUI* groupUI_ = nullptr;
    engine::Subscription press_;
};

} // namespace QMX::UI
