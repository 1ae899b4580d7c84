#pragma once
/// A one-line text field: takes typed text while selected, with backspace, submit on enter and a limit.

#include <string>

#include "engine/signals/Event.hpp"
#include "engine/ui/controls/Selectable.hpp"

namespace engine {

class Text;

class InputField final : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler
{
public:
    enum class ContentType
    {
        Standard = 0,
        IntegerNumber = 2,
        DecimalNumber = 3,
    };

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) { Set(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
    /// Code points; 0 means no limit.
    int CharacterLimit = 0;
    ContentType Content = ContentType::Standard;
    Text* TextComponent() const { return text_c_.Get(); }
    void SetTextComponent(Text* t);
    /// Shown while the field is empty.
    Text* Placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Text* t);
    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    Event<const std::string&> OnValueChanged;
    Event<const std::string&> OnSubmit;
    Event<const std::string&> OnEndEdit;

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    /// Applies typed text and editing keys as the field would from input (for tests and other front ends).
    void Append(std::string_view typed);
    void Backspace();
    void Submit();

private:
    void Set(std::string text, bool notify);
    bool Accepts(char32_t cp) const;
    void Show();
    std::string text_;
    Ref<Text> text_c_, placeholder_;
    bool focused_ = false;
};

} // namespace engine
