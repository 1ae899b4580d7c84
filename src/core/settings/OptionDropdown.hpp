#pragma once

/// A dropdown of text options: a button showing the selected option that opens the list of all options;
/// choosing one closes the list and reports a change when it differs from the selection.

#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"

namespace engine {
class RectTransform;
class Text;
class UiBuilder;
} // namespace engine

namespace QMX::Core {

struct DropdownOption
{
    std::string Value;
    std::string Label;
};

class OptionDropdown final : public engine::Component
{
public:
    /// Builds the button and its hidden list under the builder's object.
    static OptionDropdown& Build(engine::UiBuilder& at, float rowHeight = 90);

    void AddOption(DropdownOption option);
    /// Gives the option of that value a new label (in the list and, when selected, on the button).
    void Relabel(const std::string& value, std::string label);
    const std::vector<DropdownOption>& Options() const { return options_; }
    /// Selects without reporting; false when no option has that value.
    bool SelectWithoutNotify(const std::string& value);
    /// Chooses the option at the index as the player does (reports a change).
    void Choose(size_t index);
    const std::string& SelectedValue() const;
    void SetOpen(bool open);
    bool IsOpen() const;

    engine::Event<const std::string&> OnSelectionChanged;

private:
    void Refresh();

    std::vector<DropdownOption> options_;
    size_t selected_ = 0;
    float rowHeight_ = 90;
    engine::Ref<engine::Text> caption_;
    engine::Ref<engine::SceneObject> list_;
    std::vector<engine::Ref<engine::RectTransform>> optionRows_;
};

} // namespace QMX::Core
