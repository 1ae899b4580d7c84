/*
 * Builds a button and a hidden list beneath one scene object, and keeps the options, their row
 * objects and the selected index in step. Build must run first, because it creates the caption and
 * the list that the other methods write to. A click on a row goes through Choose, which closes the
 * list, moves the selection and raises OnSelectionChanged, while SelectWithoutNotify moves it
 * silently. Refresh then copies the selected label to the button.
 */
#include "core/settings/OptionDropdown.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"

namespace QMX::Core {

namespace {
constexpr engine::Color kButton{0.24f, 0.3f, 0.42f, 1};
constexpr engine::Color kListRow{0.2f, 0.24f, 0.34f, 1};
const std::string kNone;
} // namespace

OptionDropdown& OptionDropdown::Build(engine::UiBuilder& at, float rowHeight)
{
    auto& dropdown = at.Add<OptionDropdown>();
    dropdown.rowHeight_ = rowHeight;
    engine::Ref<OptionDropdown> self(&dropdown);
    engine::UiBuilder button = at.AddButton(
        "Button", "",
        [self] {
            if (self) self->SetOpen(!self->IsOpen());
        },
        kButton);
    button.Stretch();
    dropdown.caption_ = engine::Ref<engine::Text>(button.Object().FindChild("Label")->GetComponent<engine::Text>());
    engine::UiBuilder list = at.Child("List");
    // Opens upwards, over what was built before it.
    list.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 0}).Position({0, 0}).Size({0, 0}).Image({0.12f, 0.14f, 0.2f, 1});
    dropdown.list_ = engine::Ref<engine::SceneObject>(&list.Object());
    list.Object().SetActive(false);
    return dropdown;
}

void OptionDropdown::AddOption(DropdownOption option)
{
    options_.push_back(std::move(option));
    if (!list_) return;
    // The index is captured by value as the row's identity, so options may be appended but not
    // reordered or removed without rebuilding the rows.
    const size_t index = options_.size() - 1;
    engine::UiBuilder list(*list_);
    engine::Ref<OptionDropdown> self(this);
    engine::UiBuilder row = list.AddButton(
        "Option" + std::to_string(index), options_.back().Label,
        [self, index] {
            if (self) self->Choose(index);
        },
        kListRow);
    optionRows_.emplace_back(&row.Rect());
    // Each new option moves all rows, since positions count up from the list's bottom edge. With
    // three options and a row height of 90, the rows sit at 180, 90 and 0 and the list is 270
    // high.
    const float count = static_cast<float>(options_.size());
    for (size_t i = 0; i < optionRows_.size(); ++i) {
        if (!optionRows_[i]) continue;
        optionRows_[i]->SetAnchors({0, 0}, {1, 0});
        optionRows_[i]->SetPivot({0.5f, 0});
        optionRows_[i]->SetAnchoredPosition({0, rowHeight_ * (count - 1 - static_cast<float>(i))});
        optionRows_[i]->SetSizeDelta({0, rowHeight_ - 4});
    }
    list.Size({0, rowHeight_ * count});
    Refresh();
}

void OptionDropdown::Relabel(const std::string& value, std::string label)
{
    for (size_t i = 0; i < options_.size(); ++i) {
        if (options_[i].Value != value) continue;
        options_[i].Label = std::move(label);
        if (i < optionRows_.size() && optionRows_[i])
            // The list is closed (inactive) most of the time; its rows still speak the new language when opened.
            if (auto* text = optionRows_[i]->Object().GetComponentInChildren<engine::Text>(true))
                text->SetText(options_[i].Label);
        Refresh();
        return;
    }
}

bool OptionDropdown::SelectWithoutNotify(const std::string& value)
{
    for (size_t i = 0; i < options_.size(); ++i) {
        if (options_[i].Value == value) {
            selected_ = i;
            Refresh();
            return true;
        }
    }
    return false;
}

void OptionDropdown::Choose(size_t index)
{
    // Closes even when the choice changes nothing, so picking the current option just dismisses
    // the list.
    SetOpen(false);
    if (index >= options_.size() || index == selected_) return;
    selected_ = index;
    Refresh();
    OnSelectionChanged.Invoke(options_[selected_].Value);
}

const std::string& OptionDropdown::SelectedValue() const
{
    // With no options this refers to the file's static empty string, so the returned reference is
    // valid in that case too.
    return selected_ < options_.size() ? options_[selected_].Value : kNone;
}

void OptionDropdown::SetOpen(bool open)
{
    if (list_) list_->SetActive(open);
}

bool OptionDropdown::IsOpen() const
{
    return list_ && list_->ActiveSelf();
}

void OptionDropdown::Refresh()
{
    if (caption_ && selected_ < options_.size()) caption_->SetText(options_[selected_].Label);
}

} // namespace QMX::Core
