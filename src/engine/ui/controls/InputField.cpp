/*
 * Edits a single line of UTF-8 text and mirrors it into a text component and a placeholder.
 * Selection or a left click gives focus, after which OnUpdateSelected feeds each frame's keys to
 * Append, Backspace and Submit. Edits end in Set, which stores the text, redraws and raises
 * OnValueChanged.
 */
#include "engine/ui/controls/InputField.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/events/EventSystem.hpp"

namespace engine {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes of "é" count
// as one.
std::size_t CodepointCount(std::string_view s)
{
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

void InputField::SetTextComponent(Text* t)
{
    text_c_ = t;
    if (t) t->SetRichText(false); // what the player types is shown as typed, tags and all
    Show();
}

void InputField::SetPlaceholder(Text* t)
{
    placeholder_ = t;
    Show();
}

// The caret is a "|" added only to the displayed string; text_ never contains it.
void InputField::Show()
{
    if (Text* t = text_c_.Get()) t->SetText(focused_ ? text_ + "|" : text_);
    if (Text* p = placeholder_.Get()) p->SetEnabled(text_.empty() && !focused_);
}

bool InputField::Accepts(char32_t cp) const
{
    if (cp < 0x20 || cp == 0x7F) return false;
    switch (Content) {
    case ContentType::Standard:
        return true;
    case ContentType::IntegerNumber:
        return (cp >= '0' && cp <= '9') || (cp == '-' && text_.empty());
    case ContentType::DecimalNumber:
        return (cp >= '0' && cp <= '9') || (cp == '-' && text_.empty()) ||
               (cp == '.' && text_.find('.') == std::string::npos);
    }
    return false;
}

// Unchanged text returns early, with no redraw or event. Content type and limit are not applied
// here, only in Append.
void InputField::Set(std::string text, bool notify)
{
    if (text == text_) return;
    text_ = std::move(text);
    Show();
    if (notify) OnValueChanged.Invoke(text_);
}

void InputField::Append(std::string_view typed)
{
    std::string next = text_;
    std::size_t i = 0;
    while (i < typed.size()) {
        // Whole UTF-8 sequences at a time; control characters are dropped.
        const auto b = static_cast<unsigned char>(typed[i]);
        // The lead byte gives the sequence length: 0xE2 >> 4 is 14, so three bytes. A stray
        // continuation byte counts as one, so the loop always advances.
        const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        const std::string_view seq = typed.substr(i, len);
        i += len;
        const char32_t cp = seq.size() == 1 ? static_cast<char32_t>(b) : 0x100;
        if (seq.size() == 1 && !Accepts(cp)) continue;
        if (seq.size() > 1 && Content != ContentType::Standard) continue;
        if (CharacterLimit > 0 && CodepointCount(next) >= static_cast<std::size_t>(CharacterLimit)) break;
        std::string saved = text_;
        // Accepts reads text_, so it briefly holds the text built so far. Typing "1.2.3" into an
        // empty decimal field thus gives "1.23".
        text_ = next; // number rules look at what is there so far
        const bool ok = seq.size() > 1 || Accepts(cp);
        text_ = std::move(saved);
        if (ok) next.append(seq);
    }
    Set(std::move(next), true);
}

void InputField::Backspace()
{
    if (text_.empty()) return;
    std::size_t end = text_.size() - 1;
    // Steps back to the lead byte so a whole character goes: "aé" becomes "a", not a broken
    // sequence.
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
        --end;
    Set(text_.substr(0, end), true);
}

void InputField::Submit()
{
    // The copy gives both events the same text even if a handler changes the field. Focus is kept.
    const std::string t = text_;
    OnSubmit.Invoke(t);
    OnEndEdit.Invoke(t);
}

void InputField::ActivateInputField()
{
    if (!IsInteractable()) return;
    focused_ = true;
    Show();
}

void InputField::DeactivateInputField()
{
    if (!focused_) return;
    // Cleared before the event, so a handler calling back in returns early.
    focused_ = false;
    Show();
    OnEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e)
{
    if (e.Button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e)
{
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e)
{
    Selectable::OnDeselect(e);
    DeactivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& e)
{
    if (!focused_ || !e.System) return;
    const Input& in = e.System->GetInput();
    // Text is applied before Return, so characters typed in the same frame are part of what is
    // submitted.
    if (in.GetKeyDown(KeyCode::Backspace)) Backspace();
    if (!in.InputString().empty()) Append(in.InputString());
    if (in.GetKeyDown(KeyCode::Return)) Submit();
    if (in.GetKeyDown(KeyCode::Escape)) e.System->SetSelectedGameObject(nullptr);
}

} // namespace engine
