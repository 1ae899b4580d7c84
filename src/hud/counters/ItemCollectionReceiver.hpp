#pragma once

/// Where flying collection icons land (a counter, the stars): what they still carry to it, and its punch.

#include <string>
#include <unordered_map>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::Hud {

class ItemCollectionEmitter;

/// The receiver ids of the currency counters.
struct DefinedReceiverIds
{
    /// Throws std::out_of_range for a currency without a counter.
    static const char* GetCurrencyReceiverId(Core::CurrencyType currency);
    static constexpr const char* RegionExperienceReceiver = "RegionExperienceReceiver";
};

class ItemCollectionReceiver final : public engine::Component
{
public:
    explicit ItemCollectionReceiver(std::string receiverId) : id_(std::move(receiverId)) {}

    const std::string& ItemCollectionReceiverId() const { return id_; }
    /// Moves to another id, unregistering from and registering again with the emitter it registered on.
    void ChangeReceiverId(std::string newReceiverId);
    /// The element icons fly to and punch (a star being filled); its own object when none.
    void ChangeReceiverIcon(engine::SceneObject* punchable);
    bool IsActive() const;
    /// The centre of the punchable element's rectangle in screen pixels, and its size there.
    engine::Vec2 ReceiverPosition() const;
    engine::Vec2 ReceiverSize() const;
    /// The sum of what the icons flying here carry.
    float IncomingAmount() const { return incomingAmount_; }

    void RegisterIncomingParticle(const std::string& guid, float amount);
    void UnregisterIncomingParticle(const std::string& guid);
    void PunchReceiverIcon(engine::TweenManager& tweens);

    void OnDestroy() override { punch_.Kill(); }

private:
    friend class ItemCollectionEmitter;
    engine::SceneObject& Punchable() const;

    std::string id_;
    engine::Ref<engine::Component> emitter_;
    engine::Ref<engine::SceneObject> punchable_;
    std::unordered_map<std::string, float> incoming_;
    float incomingAmount_ = 0;
    engine::TweenHandle punch_;
};

} // namespace QMX::Hud
