/*
 * Turns collection signals into icons that fly to counters and into drops that rise and vanish.
 * Start subscribes to the bus; EmitIcons splits an amount over pooled icons and registers each
 * share with the receiver, and Land or CancelAll takes the share off again. Drops go through a
 * queue that shows one at a time with a fixed pause between them. Tweens drive both, and their
 * callbacks check that the emitter or the drop still exists before touching it.
 */
#include "hud/counters/ItemCollectionEmitter.hpp"

#include <algorithm>
#include <cmath>

#include "core/shared/CollectionSignals.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/modes/HudSignals.hpp"
#include "ui/shared/RewardVisualizationUI.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"HUD"};
constexpr float kIconSize = 90;

} // namespace

// Without definitions only the premium currency has an icon; the others give an empty string,
// which EnqueueDrop ignores.
std::string CurrencyIcon(Core::CurrencyType currency, const Economy::CurrencyDefinitions* definitions)
{
    if (definitions) return Economy::CurrencyPresentation::GetCurrencyIcon(currency, *definitions);
    if (currency == Core::CurrencyType::Premium) return std::string(Economy::CurrencyPresentation::PremiumSharedIcon);
    return {};
}

ItemCollectionEmitter::ItemCollectionEmitter(engine::SignalBus& bus, engine::TweenManager& tweens,
                                             engine::SceneObject& iconHost, WorldToScreen worldToScreen)
    : bus_(bus), tweens_(tweens), host_(&iconHost), worldToScreen_(std::move(worldToScreen))
{}

// Scales the baseline from 0.25 at the lowest quality level to 1.5 at the highest, rounding down.
// Level 2 of 5 gives t = 0.5 and a scale of 0.875; with one level or none, t is 0.75 and the scale
// 1.1875.
int ItemCollectionEmitter::CapForQuality(int qualityLevel, int levelCount)
{
    const float t = levelCount <= 1 ? 0.75f : static_cast<float>(qualityLevel) / static_cast<float>(levelCount - 1);
    const float scale = 0.25f + (1.5f - 0.25f) * std::clamp(t, 0.0f, 1.0f);
    return static_cast<int>(MaxParticlesInSingleEmissionBaseline * scale);
}

void ItemCollectionEmitter::RegisterItemCollectionReceiver(ItemCollectionReceiver& receiver)
{
    auto& list = receivers_[receiver.ItemCollectionReceiverId()];
    // Set before the duplicate check, so registering a receiver again still points it at this
    // emitter without listing it twice.
    receiver.emitter_ = engine::Ref<engine::Component>(this);
    for (auto& r : list)
        if (r.Get() == &receiver) return;
    list.emplace_back(&receiver);
}

void ItemCollectionEmitter::UnregisterItemCollectionReceiver(ItemCollectionReceiver& receiver)
{
    auto it = receivers_.find(receiver.ItemCollectionReceiverId());
    if (it == receivers_.end()) return;
    std::erase_if(it->second, [&](const engine::Ref<ItemCollectionReceiver>& r) { return r.Get() == &receiver; });
}

// Several receivers may share an id; the earliest registered one that is active wins. References
// whose receiver is gone are skipped here, so they may stay in the list.
ItemCollectionReceiver* ItemCollectionEmitter::FirstActive(const std::string& receiverId) const
{
    auto it = receivers_.find(receiverId);
    if (it == receivers_.end()) return nullptr;
    for (const auto& r : it->second)
        if (r && r->IsActive()) return r.Get();
    return nullptr;
}

// Made on first use, and needs the host to be alive then. EmitIcons checks the host before it
// takes an icon, and the releases elsewhere concern icons that came from an existing pool.
engine::UiTemplatePool& ItemCollectionEmitter::Pool()
{
    if (!pool_)
        pool_.emplace(
            host_->Manager(), "FlyingIcon",
            [](engine::SceneObject& root) {
                engine::UiBuilder icon(root);
                // Anchored to the host's lower-left corner, so a screen point divided by the
                // canvas scale can be used directly as the icon's position.
                icon.Anchors({0, 0}, {0, 0}).Size({kIconSize, kIconSize}).Label("", 70);
                if (auto* text = icon.Get<engine::Text>()) text->RaycastTarget = false;
            },
            host_.Get(), std::size_t{0}, MaxParticlePoolSize);
    return *pool_;
}

engine::SceneObject& ItemCollectionEmitter::TakeIcon()
{
    return Pool().Get();
}

// Returns how many icons were launched, 0 when the amount is not positive, the host is gone or no
// receiver is active. The negated test also turns away NaN.
int ItemCollectionEmitter::EmitIcons(const std::string& receiverId, float amount, const std::string& icon,
                                     engine::Vec2 screenStart)
{
    if (!(amount > 0) || !host_) return 0;
    ItemCollectionReceiver* receiver = FirstActive(receiverId);
    if (!receiver) {
        kLog.Warning("IconCollectionEmitter: Could not find an active ItemCollectionReceiver with Id: {ReceiverId}. "
                     "Skipping emission.",
                     receiverId);
        return 0;
    }
    auto* canvas = host_->GetComponentInParent<engine::Canvas>();
    const float scale = canvas && canvas->RootCanvas() ? canvas->RootCanvas()->ScaleFactor() : 1.0f;
    // Read once per emission: icons fly to where the receiver stood at launch and do not follow it
    // if it moves.
    const engine::Vec2 end = receiver->ReceiverPosition();
    // The count stays a float, so a fraction gets its own icon: 2.5 under a higher cap makes three
    // icons worth 1, 1 and 0.5. With a cap of 10, an amount of 25 gives a share of 3: eight icons
    // carry 3, the ninth 1 and the tenth 0, which adds up to 25 again.
    const float count = std::min(amount, static_cast<float>(cap_));
    const float share = std::ceil(amount / count);
    float remaining = amount;
    int launched = 0;
    engine::Ref<ItemCollectionEmitter> self(this);
    for (int i = 0; count > static_cast<float>(i); ++i) {
        const float value = share <= remaining ? share : remaining;
        remaining = share > remaining ? 0 : remaining - share;
        engine::SceneObject& object = TakeIcon();
        object.SetActive(true);
        // Pooled icons keep the text of their last flight, so it is set on every launch.
        object.GetComponent<engine::Text>()->SetText(icon);
        auto& rect = *object.GetComponent<engine::RectTransform>();
        rect.SetAnchoredPosition({screenStart.x / scale, screenStart.y / scale});
        Flight flight{.Guid = std::to_string(nextGuid_++),
                      .Amount = value,
                      .ReceiverId = receiverId,
                      .RegisteredOn = engine::Ref<ItemCollectionReceiver>(receiver),
                      .Icon = engine::Ref<engine::SceneObject>(&object),
                      .Tween = {}};
        // Icons leave one after another, so the counter rises in steps as they land.
        const std::string guid = flight.Guid;
        flight.Tween = engine::UiTweens(tweens_).AnchorPos(rect, {end.x / scale, end.y / scale}, FlightSeconds);
        flight.Tween.SetDelay(0.03f * static_cast<float>(i)).SetEase(engine::Ease::InQuad).OnComplete([self, guid] {
            if (self) self->Land(guid);
        });
        // The whole amount is registered within this one call, before the icons land, so the
        // receiver knows from the start what is still on its way.
        receiver->RegisterIncomingParticle(flight.Guid, value);
        flights_.push_back(std::move(flight));
        ++launched;
    }
    return launched;
}

void ItemCollectionEmitter::Land(const std::string& guid)
{
    auto it = std::find_if(flights_.begin(), flights_.end(), [&](const Flight& f) { return f.Guid == guid; });
    if (it == flights_.end()) return;
    // The flight leaves the list before its receiver is told, so a second call with the same guid
    // finds nothing and cannot unregister or release twice.
    Flight flight = std::move(*it);
    flights_.erase(it);
    // Unregister where it registered, even if that receiver was hidden meanwhile: else its incoming amount
    // would stay and its counter show too little for good.
    if (flight.RegisteredOn) flight.RegisteredOn->UnregisterIncomingParticle(flight.Guid);
    // The punch goes to whichever receiver with this id is active now, which may differ from the
    // one that held the amount.
    if (ItemCollectionReceiver* punched = FirstActive(flight.ReceiverId)) punched->PunchReceiverIcon(tweens_);
    if (flight.Icon) Pool().Release(*flight.Icon);
}

// Ends the flights at once: each share is taken off its receiver and each icon returns to the
// pool. Queued and rising drops are left alone.
void ItemCollectionEmitter::CancelAll()
{
    std::vector<Flight> flights = std::move(flights_);
    flights_.clear();
    for (Flight& flight : flights) {
        // Killed before the icon is released, or the tween would go on moving an object that the
        // pool may already have handed to another flight.
        flight.Tween.Kill();
        if (flight.RegisteredOn) flight.RegisteredOn->UnregisterIncomingParticle(flight.Guid);
        if (flight.Icon) Pool().Release(*flight.Icon);
    }
}

std::vector<float> ItemCollectionEmitter::AmountsInFlight() const
{
    std::vector<float> out;
    out.reserve(flights_.size());
    for (const Flight& f : flights_)
        out.push_back(f.Amount);
    return out;
}

// A point not in world space is taken as screen pixels and its z is dropped. An empty result means
// the point cannot be placed, and callers then emit nothing.
std::optional<engine::Vec2> ItemCollectionEmitter::ScreenStart(engine::Vec3 point, bool inWorldSpace) const
{
    if (!inWorldSpace) return engine::Vec2{point.x, point.y};
    if (!worldToScreen_) return std::nullopt;
    return worldToScreen_(point);
}

void ItemCollectionEmitter::Start()
{
    auto currency = [this](Core::CurrencyType type, float amount, engine::Vec3 start, bool world) {
        const std::optional<engine::Vec2> from = ScreenStart(start, world);
        if (!from) return;
        // The amount plays no part for this currency: one drop appears however many were gained.
        if (type == Core::CurrencyType::AdTickets) { // a drop, not a counter
            EnqueueDrop(CurrencyIcon(type, currencies_), *from, 0.7f);
            return;
        }
        EmitIcons(DefinedReceiverIds::GetCurrencyReceiverId(type), amount, CurrencyIcon(type, currencies_), *from);
    };
    subscriptions_.push_back(
        bus_.Subscribe<Core::EmitCurrencyIconsSignal>([currency](const Core::EmitCurrencyIconsSignal& s) {
            if (!s.AnimationSettings) return;
            currency(s.CurrencyType, s.Amount, s.AnimationSettings->StartPoint,
                     s.AnimationSettings->IsStartPointInWorldSpace);
        }));
    subscriptions_.push_back(
        bus_.Subscribe<Core::EmitExperienceCollectionSignal>([this](const Core::EmitExperienceCollectionSignal& s) {
            if (!s.AnimationSettings) return;
            const std::optional<engine::Vec2> from =
                ScreenStart(s.AnimationSettings->StartPoint, s.AnimationSettings->IsStartPointInWorldSpace);
            if (from) EmitIcons(s.ReceiverId, s.Amount, "⭐", *from);
        }));
    subscriptions_.push_back(
        bus_.Subscribe<Core::EmitItemCollectionIconSignal>([this](const Core::EmitItemCollectionIconSignal& s) {
            if (!s.AnimationSettings) return;
            const std::optional<engine::Vec2> from =
                ScreenStart(s.AnimationSettings->StartPoint, s.AnimationSettings->IsStartPointInWorldSpace);
            if (from) EmitIcons(s.ReceiverId, s.Amount, s.ItemIcon, *from);
        }));
    // The sprite comes before the text when both are given; if both are empty, EnqueueDrop
    // discards the drop.
    subscriptions_.push_back(
        bus_.Subscribe<Economy::EmitSimpleItemDropSignal>([this](const Economy::EmitSimpleItemDropSignal& s) {
            const std::optional<engine::Vec2> from = ScreenStart(s.Position, s.IsPositionInWorldSpace);
            if (from) EnqueueDrop(s.ItemSprite.empty() ? s.ItemText : s.ItemSprite, *from, s.Scale);
        }));
    // A change of HUD state may hide the counters, so icons in flight are cancelled and their
    // shares released instead of landing later.
    subscriptions_.push_back(
        bus_.Subscribe<HUDStateChangedSignal>([this](const HUDStateChangedSignal&) { CancelAll(); }));
}

// Shows the drop at once if no pause is running; otherwise it waits in the queue until the pause's
// delayed call fetches it.
void ItemCollectionEmitter::EnqueueDrop(std::string picture, engine::Vec2 screenPosition, float scale)
{
    if (picture.empty() || !host_) return;
    drops_.push_back({std::move(picture), screenPosition, scale});
    if (!dropSpacing_) SpawnNextDrop();
}

// Shows the oldest drop and starts the pause before the next. With an empty queue it returns
// without starting one, so the chain stops until EnqueueDrop begins it again.
void ItemCollectionEmitter::SpawnNextDrop()
{
    if (drops_.empty() || !host_) return;
    Drop drop = std::move(drops_.front());
    drops_.pop_front();
    auto* canvas = host_->GetComponentInParent<engine::Canvas>();
    const float scale = canvas && canvas->RootCanvas() ? canvas->RootCanvas()->ScaleFactor() : 1.0f;
    engine::UiBuilder made = engine::UiBuilder(*host_).Child("SimpleItemDrop");
    made.Anchors({0, 0}, {0, 0})
        .Size({kIconSize * drop.Scale, kIconSize * drop.Scale})
        .Position({drop.Screen.x / scale, drop.Screen.y / scale});
    // A box names its picture by its path; written out as a label, the path would show in its place.
    if (UI::RewardIcons::IsPicturePath(drop.Picture)) {
        made.Image({1, 1, 1, 1});
        engine::Image* picture = made.Get<engine::Image>();
        picture->RaycastTarget = false;
        UI::RewardIcons::Show(drop.Picture, picture, nullptr, assets_);
    } else {
        made.Label(drop.Picture, 70 * drop.Scale);
        if (auto* text = made.Get<engine::Text>()) text->RaycastTarget = false;
    }
    auto& rect = *made.Get<engine::RectTransform>();
    // It rises by a twentieth of the screen and goes.
    const float rise = (host_->GetComponent<engine::RectTransform>()
                            ? host_->GetComponent<engine::RectTransform>()->ScreenRect().Height
                            : 1440.0f) *
                       0.05f / scale;
    engine::Ref<engine::SceneObject> object(&made.Object());
    // Finished handles are removed on each spawn, so the list holds only drops still rising and
    // does not grow over the session.
    std::erase_if(dropTweens_, [](const engine::TweenHandle& t) { return !t.IsActive(); });
    dropTweens_.push_back(engine::UiTweens(tweens_)
                              .AnchorPos(rect, {drop.Screen.x / scale, drop.Screen.y / scale + rise}, DropSeconds)
                              .SetEase(engine::Ease::OutQuint)
                              .OnComplete([object] {
                                  if (object) object->Destroy();
                              }));
    dropSpacing_ = true;
    engine::Ref<ItemCollectionEmitter> self(this);
    dropPump_ = tweens_.DelayedCall(DropSpacingSeconds, [self] {
        if (!self) return;
        // Cleared before the next spawn, which sets it again if it shows a drop. The other way
        // round the flag would end up false during a running pause, and a new drop would skip the
        // wait.
        self->dropSpacing_ = false;
        self->SpawnNextDrop();
    });
}

// Counts the host's children by the name SpawnNextDrop gives them. Drops still in the queue are
// not included, nor are those already being destroyed.
int ItemCollectionEmitter::DropsShown() const
{
    int shown = 0;
    if (host_)
        for (const engine::SceneObject& child : host_->Children())
            if (child.Name() == "SimpleItemDrop" && !child.IsDestroying()) ++shown;
    return shown;
}

// The tween manager is only borrowed and may run on after this component, so the pause, the drops
// and the flights are all killed here.
void ItemCollectionEmitter::OnDestroy()
{
    subscriptions_.clear();
    dropPump_.Kill();
    for (engine::TweenHandle& t : dropTweens_)
        t.Kill();
    dropTweens_.clear();
    drops_.clear();
    for (Flight& f : flights_)
        f.Tween.Kill();
    flights_.clear();
}

} // namespace QMX::Hud
