/*
 * Lets a debug view steer the game clock. The speed methods change the clock and then redraw the
 * label, Update copies the clock's three times into public fields, and Skip parses typed text,
 * queues the jump and colours the input's background to show whether the text was accepted. The
 * view keeps no speed of its own.
 */
#include "core/runtime/TimeUIController.hpp"

#include <cmath>
#include <cstdio>
#include <regex>

#include "core/resources/ReferenceAssigners.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/time/ITimeSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace QMX::Core {

void TimeUIController::SetParts(engine::Text& label, engine::Image* inputBackground)
{
    // The label is required, but the background may be null; Skip then works without its colour
    // feedback.
    label_ = engine::Ref<engine::Text>(&label);
    inputBackground_ = engine::Ref<engine::Image>(inputBackground);
}

void TimeUIController::Start()
{
    Redraw();
}

void TimeUIController::Update()
{
    RealTime = time_.RealTime();
    PlayTime = time_.PlayTime();
    SessionTime = time_.SessionTime();
}

void TimeUIController::SpeedUp()
{
    time_.SetTimeSpeed(time_.TimeSpeed() * 2);
    Redraw();
}

void TimeUIController::SpeedDown()
{
    time_.SetTimeSpeed(time_.TimeSpeed() / 2);
    Redraw();
}

void TimeUIController::SetSpeed(float absoluteValue)
{
    time_.SetTimeSpeed(absoluteValue);
    Redraw();
}

bool TimeUIController::Skip(const std::string& text)
{
    const std::optional<double> seconds = ParseTimeSpan(text);
    // Text that does not parse queues nothing and only changes the background's colour. Follow
    // ties the background to the shared colour, so later edits of that colour show too.
    if (seconds) time_.QueueJumpForward(static_cast<float>(*seconds));
    if (inputBackground_ && colors_)
        Core::GraphicColorAssigner::Follow(*inputBackground_,
                                           colors_->GetSharedColor(seconds ? "SecondaryColorLight" : "NegativeColor"));
    return seconds.has_value();
}

std::optional<double> TimeUIController::ParseTimeSpan(const std::string& text)
{
    // Two fields mean hours and minutes: "5:30" is 19800 seconds, not 330. "1.02:03:04.5" gives
    // 86400 + 7200 + 180 + 4.5 = 93784.5.
    static const std::regex kSpan(R"(^\s*(?:(\d+)\.)?(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,7}))?)?\s*$)");
    std::smatch m;
    if (!std::regex_match(text, m, kSpan)) return std::nullopt;
    const double days = m[1].matched ? std::stod(m[1].str()) : 0;
    const int hours = std::stoi(m[2].str()), minutes = std::stoi(m[3].str());
    const int secs = m[4].matched ? std::stoi(m[4].str()) : 0;
    // The pattern admits any two digits, so "24:00" and "10:75" are turned away here. Days have no
    // upper limit.
    if (hours > 23 || minutes > 59 || secs > 59) return std::nullopt;
    // The leading "0." keeps the digits' places: "5" is half a second, "05" a twentieth.
    const double fraction = m[5].matched ? std::stod("0." + m[5].str()) : 0;
    return days * 86400 + hours * 3600 + minutes * 60 + secs + fraction;
}

std::string TimeUIController::SpeedLabel(float speed)
{
    // Rounded before printing so that 0.125 becomes 12.5, then 12, and shows as 0.12.
    const double rounded = std::nearbyint(static_cast<double>(speed) * 100.0) / 100.0; // halves to even
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", rounded);
    std::string digits = text;
    // Trailing zeros are not written, as the general number format does.
    while (digits.find('.') != std::string::npos && (digits.back() == '0' || digits.back() == '.')) {
        // Trimming ends with the dot, so "1.50" becomes "1.5" and "10.00" becomes "10", not "1".
        const bool dot = digits.back() == '.';
        digits.pop_back();
        if (dot) break;
    }
    return "Speed:\n x" + digits;
}

void TimeUIController::Redraw()
{
    // Reads the speed back from the clock, so the label shows what the clock holds and not what
    // was asked for.
    if (label_) label_->SetText(SpeedLabel(time_.TimeSpeed()));
}

} // namespace QMX::Core
