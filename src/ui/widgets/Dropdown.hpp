#pragma once

/// The dropdown: options named by string values; a press opens the list, choosing a row or pressing outside
/// closes it.

#include <memory>
#include <string>
#include <vector>

#include "core/settings/SettingsWindow.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/events/EventInterfaces.hpp"

namespace engine {
class Button;
class CanvasGroup;
class HorizontalOrVerticalLayoutGroup;
class RectTransform;
class Text;
} // namespace engine

namespace QMX::UI {

class DorVaneDropdownData
{
public:
    DorVaneDropdownData(std::string optionValue, std::string optionLabel)
        : value_(std::move(optionValue)), optionLabel_(std::move(optionLabel))
    {}
    const std::string& OptionValue() const { return value_; }
    const std::string& OptionLabel() const { return optionLabel_; }
    /// The same option in another language.
    void SetOptionLabel(std::string label) { optionLabel_ = std::move(label); }

private:
    std::string value_, optionLabel_;
};

class DorVaneDropdownItem final : public engine::Component
{
public:
    engine::Event<DorVaneDropdownItem&> OnSelection;
    void SetParts(engine::Text* label, engine::Button* button);
    void Initialize(std::shared_ptr<DorVaneDropdownData> data);
    const std::shared_ptr<DorVaneDropdownData>& DropdownData() const { return data_; }
    engine::Button* ItemButton() const { return itemButton_; }

protected:
    void OnDestroy() override;

private:
    engine::Text* itemLabel_ = nullptr;
    engine::Button* itemButton_ = nullptr;
    std::shared_ptr<DorVaneDropdownData> data_;
    engine::Subscription click_;
};

/// How the list opens and closes.
class DorVaneDropdownContent : public engine::Component
{
public:
    engine::SceneObject* ItemsHost() const { return itemsHost_; }
    void SetItemsHost(engine::SceneObject* host) { itemsHost_ = host; }
    bool IsOpen() const { return isOpen_; }
    virtual void OpenCloseDropdown(bool toOpen) = 0;

protected:
    void Inject(engine::Container& container) override;
    engine::TweenManager* tweens_ = nullptr;
    engine::SceneObject* itemsHost_ = nullptr;
    bool isOpen_ = false;
};

/// Rows stacked on top of each other when closed, spread by the layout's spacing when open.
class LayoutGroupDropdownContent final : public DorVaneDropdownContent
{
public:
    float SingleItemHeight = 105;
    void SetParts(engine::CanvasGroup* group, engine::HorizontalOrVerticalLayoutGroup* layout);
    void OpenCloseDropdown(bool toOpen) override;

protected:
    void OnDestroy() override;

private:
    engine::CanvasGroup* group_ = nullptr;
    engine::HorizontalOrVerticalLayoutGroup* layout_ = nullptr;
    engine::SequenceHandle windingSequence_;
    float wrappedSpacing_ = 0, unwrappedSpacing_ = 0;
};

class DorVaneDropdown final : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler
{
public:
    engine::Event<DorVaneDropdown&, const DorVaneDropdownData&> OnSelectedItemChanged;

    enum class Opening
    {
        Downwards,
        /// For a field near the bottom of the screen: the list grows over what lies above it.
        Upwards,
    };
    /// Builds a dropdown under a parent: the field with its label, the closing overlay and the list.
    static DorVaneDropdown& Create(engine::SceneObject& parent, engine::SceneObject& overlayHost,
                                   Opening opening = Opening::Downwards);

    void SetParts(engine::Text* selectedItemLabel, DorVaneDropdownContent* content, engine::Button* closingOverlay);
    void AddOption(const std::string& optionValue, const std::string& optionLabel);
    void SelectItem(const std::string& optionValue);
    void SelectItem(const std::shared_ptr<DorVaneDropdownData>& item);
    /// Gives every option of that value a new label, in its row and, when selected, in the field.
    void RelabelOption(const std::string& optionValue, const std::string& optionLabel);
    const std::shared_ptr<DorVaneDropdownData>& SelectedItem() const { return selectedItem_; }
    const std::vector<DorVaneDropdownItem*>& SpawnedItems() const { return spawned_; }
    DorVaneDropdownContent* Content() const { return content_; }
    engine::Button* ClosingOverlay() const { return closingOverlay_; }

    void OnPointerDown(engine::PointerEventData&) override {}
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    void OnDestroy() override;

private:
    void Spawn(const std::shared_ptr<DorVaneDropdownData>& option);
    void Close();

    engine::Text* selectedItemLabel_ = nullptr;
    DorVaneDropdownContent* content_ = nullptr;
    engine::Button* closingOverlay_ = nullptr;
    std::vector<std::shared_ptr<DorVaneDropdownData>> dropdownItems_;
    std::vector<DorVaneDropdownItem*> spawned_;
    std::vector<engine::Subscription> selections_;
    std::shared_ptr<DorVaneDropdownData> selectedItem_;
    engine::Subscription overlayClick_;
};

/// The dropdown of a settings row: the rows lie low in the window, so it opens upwards.
Core::DropdownControl SettingsRowDropdown(engine::SceneObject& row);

} // namespace QMX::UI
