#pragma once

/// The texts of a dialog's letter reveal: the revealed part as it is, the rest laid out but transparent.

#include <cstddef>
#include <string>
#include <string_view>

namespace QMX::Guidance {

struct TutorialDialogText
{
    /// Tinted icons are drawn in their own colours once shown.
    static std::string WithoutTint(std::string_view text);
    /// Where the reveal step starting at `index` ends: a rich-text tag is one step (to its ">", or to the end
    /// of the text when it has none), anything else one character (all bytes of a multi-byte one).
    static std::size_t StepEnd(std::string_view text, std::size_t index);
    /// The label while `text[0..last]` is shown: the shown part without tints, then the rest in a transparent
    /// colour. Colours and icons of the rest are made transparent too, so that none of it shows early.
    static std::string Revealed(std::string_view text, std::size_t last);
};

} // namespace QMX::Guidance
