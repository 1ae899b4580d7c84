/*
 * Keeps a row of notification icons in step with the building it tracks and fades the whole row in
 * or out. The collection icon changes when the storage buffer reports a deposit or transfer, and
 * the upgrade icon is evaluated again in every Update. Both go through SetNotification, which adds
 * or removes an entry in displayed_. Update then compares whether displayed_ has entries with
 * isVisible_ and starts a fade when they differ. SetHost has to come before the tracking calls,
 * because icons are created under the host.
 */
#include "ui/mapwidgets/MapViewNotificationPanelUI.hpp"

#include <stdexcept>
#include <string>

#include "core/resources/ReferenceAssigners.hpp"
#include "core/resources/SharedResources.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/widgets/ImageSpriteAssigner.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace QMX::UI {

namespace {

// The name becomes part of the icon object's name. A value cast from another integer, such as 2,
// matches no case and reaches the throw.
const char* NameOf(NotificationType type)
{
    switch (type) {
    case NotificationType::UpgradeAvailable:
        return "UpgradeAvailable";
    case NotificationType::CollectionAvailable:
        return "CollectionAvailable";
    }
    throw std::out_of_range("Unknown notification type " + std::to_string(static_cast<int>(type)));
}

} // namespace

// Clears the host from its last child down, and needs DestroyImmediate because the loop ends when
// the child count drops. Icons already shown would be destroyed too while displayed_ still lists
// them, so call this before tracking.
void MapViewNotificationPanelUI::SetHost(engine::SceneObject& host, engine::CanvasGroup& group, float iconSize)
{
    host_ = &host;
    group_ = &group;
    iconSize_ = iconSize;
    // The template's sample icons go; the strip shows only what it tracks.
    while (host.ChildCount() > 0)
        host.Child(host.ChildCount() - 1).DestroyImmediate();
}

void MapViewNotificationPanelUI::Inject(engine::Container& container)
{
    TweeningComponent::Inject(container);
    if (!progress_)
        progress_ = container.TryGet<Economy::IProgressSystem>();       // the HUD's own tests compose views without it
    if (!shared_) shared_ = container.TryGet<Core::ISharedResources>(); // the HUD's own tests compose views without it
}

void MapViewNotificationPanelUI::Start()
{
    // Icons tracked before Start appear at once, without a fade; Update fades just the later
    // changes.
    isVisible_ = !displayed_.empty();
    if (!host_) return;
    host_->SetActive(isVisible_);
    if (group_) group_->SetAlpha(isVisible_ ? 1.0f : 0.0f);
}

void MapViewNotificationPanelUI::TrackUpgradable(MapObjects::Upgradable& upgradable,
                                                 const World::IObjectDetails& details)
{
    upgradable_ = upgradable;
    // Held as a plain pointer, unlike the upgradable, so the details must live at least as long as
    // the upgradable does.
    details_ = &details;
    EvaluateUpgrade();
}

void MapViewNotificationPanelUI::TrackStorageBuffer(MapObjects::StorageBuffer& buffer)
{
    buffer_ = buffer;
    // Assigning replaces the subscription to an earlier buffer. The callbacks capture this object,
    // which is why OnDestroy resets both.
    onDeposit_ = buffer.OnDeposit().Subscribe([this](const MapObjects::DepositArgs&) { EvaluateCollection(); });
    onTransfer_ = buffer.OnTransfer().Subscribe([this] { EvaluateCollection(); });
    // The buffer may already hold products, and no event would announce those.
    EvaluateCollection();
}

void MapViewNotificationPanelUI::SetNotification(NotificationType type, bool show)
{
    NameOf(type); // refuses an unknown type before anything changes
    if (show)
        Display(type);
    else
        Remove(type);
}

void MapViewNotificationPanelUI::EvaluateUpgrade()
{
    MapObjects::Upgradable* upgradable = upgradable_.Get();
    // Once the upgradable is gone, the details are not touched and the icon stays as it was.
    if (!upgradable) return;
    // Without a progress system the upgrade never counts as available.
    const bool available = details_->ShouldDisplayUpgradableTab() && progress_ &&
                           progress_->IsUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0) &&
                           upgradable->CanUpgrade();
    SetNotification(NotificationType::UpgradeAvailable, available);
}

void MapViewNotificationPanelUI::EvaluateCollection()
{
    if (MapObjects::StorageBuffer* buffer = buffer_.Get())
        SetNotification(NotificationType::CollectionAvailable, !buffer->IsEmpty());
}

void MapViewNotificationPanelUI::Display(NotificationType type)
{
    // Without a host nothing is recorded, so a later call can still create the icon. The upgrade
    // icon gets that chance every frame, the collection icon at the next deposit or transfer.
    if (displayed_.contains(type) || !host_) return;
    const std::string name = std::string("Notification_") + NameOf(type);
    const char* spriteKey = type == NotificationType::UpgradeAvailable ? UpgradeIconKey : CollectionIconKey;
    engine::UiBuilder icon(host_->AddChild(name));
    // This colour remains when there are no shared resources to follow.
    icon.Size({iconSize_, iconSize_}).LayoutSize(iconSize_, iconSize_).Image(engine::Color{0.2f, 0.27f, 0.38f, 1});
    engine::Image& image = *icon.Get<engine::Image>();
    image.RaycastTarget = false;
    // The icon and its colour stay those of the shared assets, edits included.
    if (shared_) {
        ImageSpriteAssigner::Follow(image, shared_->GetSharedSprite(spriteKey));
        Core::GraphicColorAssigner::Follow(image, shared_->GetSharedColor(IconColourKey));
    }
    icon.Object().Transform().SetLocalScale({1, 1, 1});
    icon.Object().Transform().SetLocalPosition({0, 0, 0});
    displayed_[type] = icon.Object();
}

void MapViewNotificationPanelUI::Remove(NotificationType type)
{
    const auto it = displayed_.find(type);
    if (it == displayed_.end()) return;
    // The icon may already be gone, for instance with its host; its entry is erased all the same.
    if (engine::SceneObject* icon = it->second.Get()) icon->Destroy();
    displayed_.erase(it);
}

void MapViewNotificationPanelUI::Update()
{
    // Comes first so that an upgrade icon added or removed now is counted in this frame's
    // visibility.
    EvaluateUpgrade();
    const bool any = !displayed_.empty();
    if (any == isVisible_ || !host_ || !group_) return;
    isVisible_ = any;
    // A fade-out still running would otherwise go on and hide the host after new icons had
    // appeared.
    fade_.Kill();
    engine::Ref<MapViewNotificationPanelUI> self(*this);
    if (any) {
        // The host was deactivated when the strip emptied, so it must be active again before the
        // fade can be seen.
        host_->SetActive(true);
        if (!tweens_) {
            group_->SetAlpha(1);
            return;
        }
        fade_ = engine::UiTweens(*tweens_).Fade(*group_, 1, FadeSeconds);
        fade_.SetId("MapViewNotificationPanelUI.FadeIn");
        return;
    }
    if (!tweens_) {
        group_->SetAlpha(0);
        host_->SetActive(false);
        return;
    }
    fade_ = engine::UiTweens(*tweens_).Fade(*group_, 0, FadeSeconds);
    // The host is hidden after the fade, not before, so the fade is visible. The callback goes
    // through a Ref because it may run once this component no longer exists.
    fade_.SetId("MapViewNotificationPanelUI.FadeOut").OnComplete([self] {
        if (self && self->host_) self->host_->SetActive(false);
    });
}

void MapViewNotificationPanelUI::OnDestroy()
{
    onDeposit_ = {};
    onTransfer_ = {};
    fade_.Kill();
}

} // namespace QMX::UI
