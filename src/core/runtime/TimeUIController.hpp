#pragma once

/// The debug time view: shows the clock's three times and its speed, doubles, halves or sets the speed, and
/// queues a time skip typed as a time span.

#include <optional>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace QMX::Core {

class ITimeSystem;
class ISharedResources;

class TimeUIController final : public engine::Component
{
public:
    TimeUIController(ITimeSystem& time, ISharedResources* colors) : time_(time), colors_(colors) {}
    void SetParts(engine::Text& label, engine::Image* inputBackground);

    void Start() override;
    void Update() override;

    void SpeedUp();
    void SpeedDown();
    void SetSpeed(float absoluteValue);
    /// Parses the text as [d.]hh:mm[:ss[.fff]]; on success queues a skip of its seconds.
    bool Skip(const std::string& text);

    /// Seconds of "[d.]hh:mm[:ss[.fff]]", none when the text is not such a span.
    static std::optional<double> ParseTimeSpan(const std::string& text);
    /// "Speed:\n x1.5", the speed rounded to two decimals, halves to even.
    static std::string SpeedLabel(float speed);

    double RealTime = 0, PlayTime = 0, SessionTime = 0;

private:
    void Redraw();

    ITimeSystem& time_;
    ISharedResources* colors_;
    engine::Ref<engine::Text> label_;
    engine::Ref<engine::Image> inputBackground_;
};

} // namespace QMX::Core
