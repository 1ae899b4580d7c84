#pragma once

/// The product icons beside the amount slider: the sender's stacks first, then the receiver's, each showing what
/// the slider's value takes away from the sender (in red) and brings to the receiver (in green).

#include <string>
#include <vector>

#include "engine/scene/Ref.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"

namespace engine {
class SceneObject;
class TweenManager;
} // namespace engine
namespace QMX::Economy {
class IProduct;
}
namespace QMX::UI {
class ProductIconUI;
}

namespace QMX::Hud {

class AmountSelectorIcons
{
public:
    explicit AmountSelectorIcons(engine::TweenManager* tweens = nullptr) : tweens_(tweens) {}

    /// Replaces the icons under `host`: the sender's stacks ahead of the rest in reverse order, then the
    /// receiver's in order.
    void Rebuild(engine::SceneObject& host, const std::vector<Economy::IProduct*>& senders,
                 const std::vector<Economy::IProduct*>& receivers);
    /// Marks each sender icon with "(-n)" and the first receiver icon of the same product with "(+n)".
    void Show(const std::vector<MapObjects::ProductTransfer>& selected);
    void Clear();

    const std::vector<engine::Ref<UI::ProductIconUI>>& SenderIcons() const { return senders_; }
    const std::vector<engine::Ref<UI::ProductIconUI>>& ReceiverIcons() const { return receivers_; }

    static std::string LeavingSuffix(int64_t amount);
    static std::string ArrivingSuffix(int64_t amount);

private:
    engine::TweenManager* tweens_;
    std::vector<engine::Ref<UI::ProductIconUI>> senders_, receivers_;
};

} // namespace QMX::Hud
