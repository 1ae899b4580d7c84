/*
 * Builds the label text of a dialog that is revealed step by step. StepEnd tells where the next
 * step ends, and Revealed turns that end into a label: the visible start, then the remaining text
 * inside a transparent colour tag. All functions work on byte positions and keep no state, so the
 * caller holds the current index.
 */
#include "guidance/tutorial/TutorialDialogText.hpp"

namespace QMX::Guidance {

namespace {

constexpr std::string_view kTransparent = "#00000000";

// `from` must not be empty. The search resumes behind the inserted text, so a replacement that
// contains `from` is not replaced again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

/// A tag of the hidden rest, changed so that it draws nothing: a colour becomes transparent and an icon takes
/// the (transparent) text colour.
std::string HiddenTag(std::string_view tag)
{
    std::string out(tag);
    if (out.starts_with("<color=")) return "<color=" + std::string(kTransparent) + ">";
    if (out.starts_with("<sprite")) {
        ReplaceAll(out, "tint=0", "tint=1");
        // Inserted just before the closing ">", so "<sprite=3>" becomes "<sprite=3 tint=1>".
        if (out.find("tint=1") == std::string::npos) out.insert(out.size() - 1, " tint=1");
    }
    return out;
}

} // namespace

std::string TutorialDialogText::WithoutTint(std::string_view text)
{
    std::string out(text);
    ReplaceAll(out, "tint=1", "tint=0");
    return out;
}

std::size_t TutorialDialogText::StepEnd(std::string_view text, std::size_t index)
{
    if (index >= text.size()) return index;
    if (text[index] != '<') {
        // A whole character: never half of a multi-byte one in the label.
        std::size_t end = index;
        // UTF-8 continuation bytes have the top bits 10: a two-byte character at index 3 ends at
        // 4.
        while (end + 1 < text.size() && (static_cast<unsigned char>(text[end + 1]) & 0xC0) == 0x80)
            ++end;
        return end;
    }
    const std::size_t close = text.find('>', index);
    return close == std::string_view::npos ? text.size() - 1 : close;
}

// With "ab<color=red>c</color>" and last = 0, the result is
// "a<color=#00000000>b<color=#00000000>c</color></color>".
std::string TutorialDialogText::Revealed(std::string_view text, std::size_t last)
{
    const std::size_t shown = last + 1 < text.size() ? last + 1 : text.size();
    std::string out = WithoutTint(text.substr(0, shown));
    out += "<color=";
    out += kTransparent;
    out += '>';
    const std::string_view rest = text.substr(shown);
    for (std::size_t i = 0; i < rest.size();) {
        const std::size_t close = rest[i] == '<' ? rest.find('>', i) : std::string_view::npos;
        // A "<" that is never closed is copied as ordinary text.
        if (close == std::string_view::npos) {
            out += rest[i++];
            continue;
        }
        out += HiddenTag(rest.substr(i, close - i + 1));
        i = close + 1;
    }
    out += "</color>";
    return out;
}

} // namespace QMX::Guidance
