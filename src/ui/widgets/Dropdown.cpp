#include "ui/widgets/Dropdown.hpp"

#include "core/tweens/TweenLibrary.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"

namespace QMX::UI {

void DorVaneDropdownItem::SetParts(engine::Text* label, engine::Button* button)
{
    itemLabel_ = label;
    itemButton_ = button;
    if (itemButton_) click_ = itemButton_->OnClick.Subscribe([this] { OnSelection.Invoke(*this); });
}

void DorVaneDropdownItem::Initialize(std::shared_ptr<DorVaneDropdownData> data)
{
    data_ = std::move(data);
    if (itemLabel_ && data_) itemLabel_->SetText(data_->OptionLabel());
}

void DorVaneDropdownItem::OnDestroy()
{
    click_ = {};
    OnSelection.Clear();
}

void DorVaneDropdownContent::Inject(engine::Container& container)
{
    if (!tweens_) tweens_ = container.TryGet<engine::TweenManager>(); // the HUD's own tests compose views without it
}

void LayoutGroupDropdownContent::SetParts(engine::CanvasGroup* group, engine::HorizontalOrVerticalLayoutGroup* layout)
{
    group_ = group;
    layout_ = layout;
    wrappedSpacing_ = -SingleItemHeight; // closed, the rows lie on top of each other
    unwrappedSpacing_ = layout_ ? layout_->Spacing() : 0;
    if (group_) {
        group_->Object().SetActive(isOpen_);
        group_->SetAlpha(isOpen_ ? 1.0f : 0.0f);
    }
    if (layout_) layout_->SetSpacing(isOpen_ ? unwrappedSpacing_ : wrappedSpacing_);
}

void LayoutGroupDropdownContent::OpenCloseDropdown(bool toOpen)
{
    isOpen_ = toOpen;
    windingSequence_.Kill();
    if (!layout_ || !group_) return;
    if (!tweens_) {
        layout_->Object().SetActive(toOpen);
        layout_->SetSpacing(toOpen ? unwrappedSpacing_ : wrappedSpacing_);
        group_->SetAlpha(toOpen ? 1.0f : 0.0f);
        return;
    }
    windingSequence_ = Core::TweenLibrary(*tweens_).GetWindingAnimation(*layout_, *group_, isOpen_, wrappedSpacing_,
                                                                        unwrappedSpacing_, "DorVaneDropdown");
}

void LayoutGroupDropdownContent::OnDestroy()
{
    windingSequence_.Kill();
}

DorVaneDropdown& DorVaneDropdown::Create(engine::SceneObject& parent, engine::SceneObject& overlayHost, Opening opening)
{
    engine::SceneObject& object = parent.AddChild("Dropdown");
    engine::UiBuilder field(object);
    field.Size({600, 105}).Image({0.16f, 0.19f, 0.28f, 1});
    engine::UiBuilder label = field.Child("Label")
                                  .Stretch({30, 80, 0, 0})
                                  .Label("", 40, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    field.Child("Caret").Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Size({80, 80}).Label("▾", 44);
    // The overlay covers the screen behind the open list: a press on it closes the list.
    engine::UiBuilder overlay(overlayHost.AddChild("DropdownClosingOverlay"));
    overlay.Stretch().Image({0, 0, 0, 0.01f});
    auto& overlayButton = overlay.Add<engine::Button>();
    overlayButton.SetTargetGraphic(overlay.Get<engine::Image>());
    overlay.Object().SetActive(false);
    // Behind the field and its list, so the rows take their own presses.
    if (&overlayHost == &parent) overlay.Object().SetSiblingIndex(object.SiblingIndex());
    engine::UiBuilder list = field.Child("List");
    const bool up = opening == Opening::Upwards;
    // Upwards, the rows keep their order but the block of them grows from the field's top edge.
    list.Anchors({0, up ? 1.0f : 0.0f}, {1, up ? 1.0f : 0.0f}).Pivot({0.5f, up ? 0.0f : 1.0f}).Position({0, 0});
    list.Size({0, 105});
    list.Vertical(8, {}, up ? engine::TextAnchor::LowerLeft : engine::TextAnchor::UpperLeft, true, false);
    auto& group = list.Add<engine::CanvasGroup>();
    auto& content = field.Add<LayoutGroupDropdownContent>();
    content.SetItemsHost(&list.Object());
    content.SetParts(&group, list.Get<engine::VerticalLayoutGroup>());
    auto& dropdown = field.Add<DorVaneDropdown>();
    dropdown.SetParts(label.Get<engine::Text>(), &content, &overlayButton);
    return dropdown;
}

void DorVaneDropdown::SetParts(engine::Text* selectedItemLabel, DorVaneDropdownContent* content,
                               engine::Button* closingOverlay)
{
    selectedItemLabel_ = selectedItemLabel;
    content_ = content;
    closingOverlay_ = closingOverlay;
    if (closingOverlay_)
        overlayClick_ = closingOverlay_->OnClick.Subscribe([this] {
            closingOverlay_->Object().SetActive(false);
            if (content_) content_->OpenCloseDropdown(false);
        });
    for (const auto& option : dropdownItems_)
        Spawn(option);
}

void DorVaneDropdown::AddOption(const std::string& optionValue, const std::string& optionLabel)
{
    auto option = std::make_shared<DorVaneDropdownData>(optionValue, optionLabel);
    dropdownItems_.push_back(option);
    Spawn(option);
}

void DorVaneDropdown::Spawn(const std::shared_ptr<DorVaneDropdownData>& option)
{
    for (DorVaneDropdownItem* row : spawned_)
        if (row->DropdownData() && row->DropdownData()->OptionValue() == option->OptionValue()) return;
    if (!content_ || !content_->ItemsHost()) return;
    engine::UiBuilder row(content_->ItemsHost()->AddChild("Item" + std::to_string(spawned_.size())));
    row.LayoutSize(600, 105).Image({0.22f, 0.26f, 0.37f, 1});
    auto& button = row.Add<engine::Button>();
    button.SetTargetGraphic(row.Get<engine::Image>());
    engine::UiBuilder label = row.Child("Label")
                                  .Stretch({30, 30, 0, 0})
                                  .Label("", 40, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    auto& item = row.Add<DorVaneDropdownItem>();
    item.SetParts(label.Get<engine::Text>(), &button);
    item.Initialize(option);
    selections_.push_back(item.OnSelection.Subscribe([this](DorVaneDropdownItem& chosen) {
        SelectItem(chosen.DropdownData());
        Close();
    }));
    spawned_.push_back(&item);
}

void DorVaneDropdown::Close()
{
    if (content_) content_->OpenCloseDropdown(false);
    if (closingOverlay_) closingOverlay_->Object().SetActive(false);
}

void DorVaneDropdown::OnPointerUp(engine::PointerEventData&)
{
    if (closingOverlay_) closingOverlay_->Object().SetActive(true);
    if (content_) content_->OpenCloseDropdown(true);
}

void DorVaneDropdown::SelectItem(const std::string& optionValue)
{
    for (const auto& option : dropdownItems_)
        if (option->OptionValue() == optionValue) {
            SelectItem(option);
            return;
        }
    SelectItem(std::shared_ptr<DorVaneDropdownData>());
}

void DorVaneDropdown::SelectItem(const std::shared_ptr<DorVaneDropdownData>& item)
{
    if (!item) {
        if (selectedItemLabel_) selectedItemLabel_->SetText("[no such item]");
        return;
    }
    if (item == selectedItem_) return;
    selectedItem_ = item;
    OnSelectedItemChanged.Invoke(*this, *item);
    if (selectedItemLabel_) selectedItemLabel_->SetText(item->OptionLabel());
}

void DorVaneDropdown::RelabelOption(const std::string& optionValue, const std::string& optionLabel)
{
    for (const auto& option : dropdownItems_)
        if (option->OptionValue() == optionValue) option->SetOptionLabel(optionLabel);
    for (DorVaneDropdownItem* row : spawned_)
        if (row->DropdownData() && row->DropdownData()->OptionValue() == optionValue)
            row->Initialize(row->DropdownData());
    if (selectedItem_ && selectedItem_->OptionValue() == optionValue && selectedItemLabel_)
        selectedItemLabel_->SetText(selectedItem_->OptionLabel());
}

void DorVaneDropdown::OnDestroy()
{
    overlayClick_ = {};
}

Core::DropdownControl SettingsRowDropdown(engine::SceneObject& row)
{
    auto& dropdown = DorVaneDropdown::Create(row, row, DorVaneDropdown::Opening::Upwards);
    // A press anywhere around the open list closes it, not only one on its own row.
    engine::UiBuilder(dropdown.ClosingOverlay()->Object()).Size({4000, 4000});
    engine::Ref<DorVaneDropdown> ref(&dropdown);
    return Core::DropdownControl{
        &dropdown.Object(),
        [ref](const std::string& value, const std::string& label) {
            if (ref) ref->AddOption(value, label);
        },
        [ref](const std::string& value) {
            if (ref) ref->SelectItem(value);
        },
        [ref](const std::string& value, const std::string& label) {
            if (ref) ref->RelabelOption(value, label);
        },
        [ref](std::function<void(const std::string&)> chosen) {
            if (!ref) return engine::Subscription{};
            return ref->OnSelectedItemChanged.Subscribe(
                [chosen = std::move(chosen)](DorVaneDropdown&, const DorVaneDropdownData& option) {
                    chosen(option.OptionValue());
                });
        }};
}

} // namespace QMX::UI
