/*
 * Keeps a running sum of what icons on their way here carry, so that a counter can hold that part
 * back until they land. An icon enters the sum under its guid when it is registered and leaves it
 * when the same guid is unregistered. Position, size and punch all go through one element, either
 * the one last set or the receiver's own object.
 */
#include "hud/counters/ItemCollectionReceiver.hpp"

#include <stdexcept>

#include "engine/scene/SceneObject.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/RectTransform.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"

namespace QMX::Hud {

const char* DefinedReceiverIds::GetCurrencyReceiverId(Core::CurrencyType currency)
{
    switch (currency) {
    case Core::CurrencyType::Money:
        return "MoneyCounter";
    case Core::CurrencyType::Medals:
        return "MedalsCounter";
    case Core::CurrencyType::BusinessPoints:
        return "BusinessPointsCounter";
    case Core::CurrencyType::Lands:
        return "LandsCounter";
    case Core::CurrencyType::Certificates:
        return "CertificatesCounter";
    case Core::CurrencyType::Premium:
        return "PremiumCounter";
    default:
        throw std::out_of_range("currencyType");
    }
}

// The emitter files receivers under their id, so the old id must still be in place for the
// unregister and the new one before the register.
void ItemCollectionReceiver::ChangeReceiverId(std::string newReceiverId)
{
    auto* emitter = dynamic_cast<ItemCollectionEmitter*>(emitter_.Get());
    if (emitter) emitter->UnregisterItemCollectionReceiver(*this);
    id_ = std::move(newReceiverId);
    if (emitter) emitter->RegisterItemCollectionReceiver(*this);
}

// The punch tween is bound to the old element's transform. Killing it and emptying the handle
// makes the next punch build a tween on the new element.
void ItemCollectionReceiver::ChangeReceiverIcon(engine::SceneObject* punchable)
{
    if (punchable == punchable_.Get()) return;
    punch_.Kill();
    punch_ = {};
    punchable_ = engine::Ref<engine::SceneObject>(punchable);
}

engine::SceneObject& ItemCollectionReceiver::Punchable() const
{
    engine::SceneObject* punchable = punchable_.Get();
    return punchable && !punchable->IsDestroying() ? *punchable : Object();
}

bool ItemCollectionReceiver::IsActive() const
{
    return Object().ActiveInHierarchy() && !IsDestroying();
}

engine::Vec2 ItemCollectionReceiver::ReceiverPosition() const
{
    auto* rect = Punchable().GetComponent<engine::RectTransform>();
    if (!rect) return {};
    const engine::Rect r = rect->ScreenRect();
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
}

engine::Vec2 ItemCollectionReceiver::ReceiverSize() const
{
    auto* rect = Punchable().GetComponent<engine::RectTransform>();
    if (!rect) return {};
    const engine::Rect r = rect->ScreenRect();
    return {r.Width, r.Height};
}

void ItemCollectionReceiver::RegisterIncomingParticle(const std::string& guid, float amount)
{
    // A guid that is already flying is ignored, so its amount is not added twice.
    if (!incoming_.emplace(guid, amount).second) return;
    incomingAmount_ += amount;
}

void ItemCollectionReceiver::UnregisterIncomingParticle(const std::string& guid)
{
    auto it = incoming_.find(guid);
    // An unknown guid changes nothing, so a second call for one icon cannot subtract again.
    if (it == incoming_.end()) return;
    incomingAmount_ -= it->second;
    incoming_.erase(it);
    if (incoming_.empty()) incomingAmount_ = 0; // no rounding drift once nothing flies
}

void ItemCollectionReceiver::PunchReceiverIcon(engine::TweenManager& tweens)
{
    // The tween is built once and kept after it ends, since auto-kill is off; later landings just
    // restart it.
    if (!punch_) {
        punch_ = engine::TransformTweens(tweens).PunchScale(Punchable().Transform(), {0.4f, 0.4f, 0.4f}, 0.25f, 10, 1);
        punch_.SetId("VisuallyPunchableItem.Punch").SetAutoKill(false);
    }
    punch_.Restart();
}

} // namespace QMX::Hud
