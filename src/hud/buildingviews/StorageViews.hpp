/*
 * Declares two components that show storage state and keep themselves current through signal
 * subscriptions. The storage view is built with its icon host and tween manager, then gets its
 * storage and settings through Initialize, which may be called again to switch to another storage.
 * The buffer label is set up in the same way but also needs Update each frame, for its full
 * animation.
 */
#pragma once

/// The contents of a storage as product icons kept in step with it, ordered by a chosen key, and the fill of
/// an output buffer as "held / capacity", kicked while it is full.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "ui/producticon/ProductIcon.hpp"

namespace engine {
class SceneObject;
class Text;
} // namespace engine
namespace QMX::Economy {
class IProduct;
}
namespace QMX::MapObjects {
class Storage;
class StorageBuffer;
} // namespace QMX::MapObjects

namespace QMX::Hud {

enum class IconsSorting : int32_t
{
    // Keeps the order in which the view was given the products.
    Unordered = 0,
    Tier = 1,
    Amount = 2,
    Name = 3,
};

enum class SortDirection : int32_t
{
    Ascending = 0,
    Descending = 1,
};

class StorageViewController final : public engine::Component
{
public:
    /// Products below this tier are the region's own; a macro-only view leaves them out.
    static constexpr int32_t MacroTier = 20;

    // Has no default constructor, because an icon builder has to be given; the view therefore
    // holds its settings by pointer, null until Initialize.
    struct ViewSettings
    {
        explicit ViewSettings(UI::ProductIconBuilder iconBuilder) : IconBuilder(std::move(iconBuilder)) {}
        IconsSorting OrderBy = IconsSorting::Tier;
        SortDirection OrderByDirection = SortDirection::Ascending;
        UI::ProductIconBuilder IconBuilder;
    };

    StorageViewController(engine::SceneObject& productIconsHost, engine::TweenManager* tweens)
        : host_(&productIconsHost), tweens_(tweens)
    {}
    // Read when an icon is about to be made, so it must be set before Initialize; changing it
    // later leaves existing icons as they are.
    bool ShowOnlyMacroProducts = false;

    void Initialize(MapObjects::Storage& storage, ViewSettings settings);
    /// The product ids of the icons in display order.
    std::vector<std::string> DisplayOrder() const;
    // Null when the product has no entry or its icon has been destroyed.
    UI::ProductIconUI* IconOf(const std::string& productId) const;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void ClearIcons();
    void Populate();
    void RegisterProductIcon(Economy::IProduct& product);
    void SortIcons();
    void RebuildLayout();
    void OnAmountChanged(const std::string& productId);

    struct Entry
    {
        std::string ProductId;
        engine::Ref<UI::ProductIconUI> Icon;
        // Not owned. Sorting reads through it, so the entry has to be erased when the storage
        // unregisters the product.
        Economy::IProduct* Product = nullptr;
    };
    engine::SceneObject* host_;
    engine::TweenManager* tweens_;
    std::vector<Entry> spawnedIcons_;
    engine::Ref<MapObjects::Storage> storage_;
    std::unique_ptr<ViewSettings> settings_;
    // isInitialized_ says that a storage has been set; populated_ says that its stored products
    // have been given icons, which waits until the view is active.
    bool isInitialized_ = false, populated_ = false;
    engine::Subscription onChanged_, onRegistered_, onUnregistered_;
};

class StorageBufferInfoUI final : public engine::Component
{
public:
    static constexpr const char* ChangeKickId = "StorageBufferInfo.AmountChangedScale";
    static constexpr const char* FullKickId = "StorageBufferInfo.AmountFull";
    StorageBufferInfoUI(engine::Text* bufferInfo, engine::TweenManager* tweens) : label_(bufferInfo), tweens_(tweens) {}
    void Initialize(MapObjects::StorageBuffer& buffer);
    bool FullKickRunning() const { return amountFullTween_.IsActive(); }
    bool ChangeKickRunning() const { return valueChangeTween_.IsActive(); }

    void Update() override;

protected:
    void OnDestroy() override;

private:
    int64_t Held() const;
    void UpdateLabel();
    void OnBufferChanged();

    engine::Text* label_;
    engine::TweenManager* tweens_;
    engine::Ref<MapObjects::StorageBuffer> buffer_;
    // The two animations are tracked apart, since a buffer change stops the full one but starts or
    // restarts the other.
    engine::TweenHandle valueChangeTween_;
    engine::SequenceHandle amountFullTween_;
    engine::Subscription onDeposit_, onTransfer_, onSize_;
};

} // namespace QMX::Hud
