/*
 * Keeps a set of product icons in step with a storage and a text label in step with a storage
 * buffer. The storage view subscribes to the storage's signals, keeps one entry per product id in
 * spawnedIcons_, and mirrors that vector's order into the scene through sibling indices. Filling
 * it with the stored products is put off until the view is active in the hierarchy. The buffer
 * label is rewritten on each buffer signal with a short scale animation, while Update runs a
 * second animation when the buffer is full.
 */
#include "hud/buildingviews/StorageViews.hpp"

#include <algorithm>
#include <stdexcept>
#include <variant>

#include "core/tweens/TweenLibrary.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/products/Product.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"

namespace QMX::Hud {

namespace {

using SortKey = std::variant<int64_t, std::string>;

// Keys from one sorting all hold the same variant alternative, so comparing two of them compares
// their values. Unordered gives each product 0, and the stable sorts then leave the existing order
// alone.
SortKey KeyOf(IconsSorting order, const Economy::IProduct& product)
{
    switch (order) {
    case IconsSorting::Unordered:
        return int64_t{0};
    case IconsSorting::Tier:
        return int64_t{product.ProductDefinition().Tier()};
    case IconsSorting::Amount:
        return product.Amount();
    case IconsSorting::Name:
        return product.ProductDefinition().ProductName();
    }
    throw std::logic_error("Unknown icons sorting: " + std::to_string(static_cast<int32_t>(order)));
}

} // namespace

// --- storage view

void StorageViewController::Initialize(MapObjects::Storage& storage, ViewSettings settings)
{
    settings_ = std::make_unique<ViewSettings>(std::move(settings));
    // A second Initialize starts over: the old icons go first, then the old storage's
    // subscriptions, so nothing from the previous storage reaches the new entries.
    ClearIcons();
    if (isInitialized_) {
        onChanged_ = {};
        onRegistered_ = {};
        onUnregistered_ = {};
    }
    storage_ = engine::Ref<MapObjects::Storage>(&storage);
    onChanged_ = storage.OnProductAmountChanged().Subscribe(
        [this](MapObjects::Storage&, const Core::ProductAmountChangedArgs& args) { OnAmountChanged(args.ProductId); });
    onRegistered_ = storage.OnProductRegistered().Subscribe([this](MapObjects::Storage&, Economy::IProduct& product) {
        RegisterProductIcon(product);
        SortIcons();
        RebuildLayout();
    });
    onUnregistered_ =
        storage.OnProductUnregistered().Subscribe([this](MapObjects::Storage&, Economy::IProduct& product) {
            const std::string id = product.ProductDefinition().ProductId();
            auto at = std::find_if(spawnedIcons_.begin(), spawnedIcons_.end(),
                                   [&](const Entry& e) { return e.ProductId == id; });
            if (at == spawnedIcons_.end()) return;
            if (at->Icon) at->Icon->Object().Destroy();
            spawnedIcons_.erase(at);
            SortIcons();
            RebuildLayout();
        });
    isInitialized_ = true;
    populated_ = false;
    // An inactive view waits: populated_ stays false and OnEnable builds the icons when the view
    // is next enabled.
    if (Object().ActiveInHierarchy()) Populate();
}

void StorageViewController::OnEnable()
{
    if (isInitialized_ && !populated_) Populate();
}

void StorageViewController::Populate()
{
    populated_ = true;
    if (!storage_) return;
    std::vector<Economy::IProduct*> stored = storage_->GetStoredProducts();
    const IconsSorting order = settings_->OrderBy;
    const bool descending = settings_->OrderByDirection == SortDirection::Descending;
    // Descending swaps the operands instead of negating the result, which keeps a valid strict
    // ordering and leaves equal products in the storage's order.
    std::stable_sort(stored.begin(), stored.end(), [&](const auto* a, const auto* b) {
        return descending ? KeyOf(order, *b) < KeyOf(order, *a) : KeyOf(order, *a) < KeyOf(order, *b);
    });
    for (Economy::IProduct* product : stored)
        RegisterProductIcon(*product);
    SortIcons();
    RebuildLayout();
}

void StorageViewController::RegisterProductIcon(Economy::IProduct& product)
{
    if (!settings_) return;
    const auto& definition = product.ProductDefinition();
    if (ShowOnlyMacroProducts && definition.Tier() < MacroTier) return;
    const std::string& id = definition.ProductId();
    // One icon per product id. Registrations can arrive before Populate has run, so a product may
    // already have its entry.
    for (const Entry& e : spawnedIcons_)
        if (e.ProductId == id) return;
    UI::ProductIconUI& icon = UI::ProductIconUI::Create(*host_, tweens_);
    icon.Object().SetName(id);
    icon.Initialize(product, settings_->IconBuilder);
    spawnedIcons_.push_back({id, engine::Ref<UI::ProductIconUI>(&icon), &product});
}

void StorageViewController::SortIcons()
{
    if (!settings_) return;
    const IconsSorting order = settings_->OrderBy;
    const bool descending = settings_->OrderByDirection == SortDirection::Descending;
    std::stable_sort(spawnedIcons_.begin(), spawnedIcons_.end(), [&](const Entry& a, const Entry& b) {
        return descending ? KeyOf(order, *b.Product) < KeyOf(order, *a.Product)
                          : KeyOf(order, *a.Product) < KeyOf(order, *b.Product);
    });
    // Only living icons take an index, so the sequence has no gaps. Sorted by amount, descending,
    // products holding 5, 20 and 8 end up as 20, 8, 5 at indices 0, 1, 2.
    int index = 0;
    for (const Entry& e : spawnedIcons_)
        if (e.Icon) e.Icon->Object().SetSiblingIndex(index++);
}

void StorageViewController::RebuildLayout()
{
    if (auto* rect = host_->GetComponent<engine::RectTransform>())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void StorageViewController::OnAmountChanged(const std::string& productId)
{
    if (!storage_ || !settings_) return;
    const bool known = std::any_of(spawnedIcons_.begin(), spawnedIcons_.end(),
                                   [&](const Entry& e) { return e.ProductId == productId; });
    // A product may change its amount before it has an icon, for example when it was not among
    // GetStoredProducts at Populate; it is then looked up in AllProducts and given one, if the
    // tier filter allows it.
    if (!known) {
        const auto& all = storage_->AllProducts();
        auto at = std::find_if(all.begin(), all.end(), [&](const Economy::IProduct* p) {
            return p->ProductDefinition().ProductId() == productId;
        });
        if (at == all.end()) return;
        RegisterProductIcon(**at);
        RebuildLayout();
        SortIcons();
        return;
    }
    // Tier and name do not depend on the amount, so only amount sorting needs a new order here.
    if (settings_->OrderBy == IconsSorting::Amount) SortIcons();
}

std::vector<std::string> StorageViewController::DisplayOrder() const
{
    std::vector<std::string> ids;
    for (const Entry& e : spawnedIcons_)
        ids.push_back(e.ProductId);
    return ids;
}

UI::ProductIconUI* StorageViewController::IconOf(const std::string& productId) const
{
    for (const Entry& e : spawnedIcons_)
        if (e.ProductId == productId) return e.Icon.Get();
    return nullptr;
}

void StorageViewController::ClearIcons()
{
    // Removes every child of the host, not only icons made here, so the host must hold nothing
    // else. Children already being destroyed can still be listed and are skipped.
    for (engine::SceneObject& child : host_->Children())
        if (!child.IsDestroying()) child.Destroy();
    spawnedIcons_.clear();
}

void StorageViewController::OnDestroy()
{
    onChanged_ = {};
    onRegistered_ = {};
    onUnregistered_ = {};
}

// --- buffer label

void StorageBufferInfoUI::Initialize(MapObjects::StorageBuffer& buffer)
{
    buffer_ = engine::Ref<MapObjects::StorageBuffer>(&buffer);
    onDeposit_ = buffer.OnDeposit().Subscribe([this](const MapObjects::DepositArgs&) { OnBufferChanged(); });
    onTransfer_ = buffer.OnTransfer().Subscribe([this] { OnBufferChanged(); });
    onSize_ = buffer.OnBufferSizeChanged().Subscribe([this] { OnBufferChanged(); });
    UpdateLabel();
}

int64_t StorageBufferInfoUI::Held() const
{
    int64_t sum = 0;
    if (buffer_)
        for (const auto& stack : buffer_->CollectedProducts())
            sum += stack->Amount();
    return sum;
}

void StorageBufferInfoUI::UpdateLabel()
{
    if (!label_ || !buffer_) return;
    label_->SetText(Core::NumbersFormat::FormatNumber(static_cast<float>(Held())) + " / " +
                    Core::NumbersFormat::FormatNumber(static_cast<float>(buffer_->BufferSize())));
}

void StorageBufferInfoUI::OnBufferChanged()
{
    UpdateLabel();
    if (!tweens_ || !label_) return;
    if (amountFullTween_.IsActive()) {
        // Rewound before the kill so that the label is not left at a half-played scale. Update
        // starts the full animation again if the buffer is still full.
        amountFullTween_.Goto(0);
        amountFullTween_.Kill();
    }
    // A running kick is restarted rather than joined by a second one, which would scale the same
    // label at the same time.
    if (valueChangeTween_.IsActive())
        valueChangeTween_.Restart();
    else
        valueChangeTween_ = Core::TweenLibrary(*tweens_).KickLabelScaleAnim(*label_, ChangeKickId);
}

void StorageBufferInfoUI::Update()
{
    if (!buffer_ || !tweens_ || !label_ || amountFullTween_.IsActive()) return;
    // At or above capacity counts as full, so 42 of 40 does too. The active check above keeps a
    // playing animation from being started anew each frame.
    if (Held() >= buffer_->BufferSize())
        amountFullTween_ = Core::TweenLibrary(*tweens_).DoubleTransformKickScaleAnim(label_->Object().Transform(),
                                                                                     FullKickId, 0.5f, 2.5f);
}

void StorageBufferInfoUI::OnDestroy()
{
    onDeposit_ = {};
    onTransfer_ = {};
    onSize_ = {};
    valueChangeTween_.Kill();
    amountFullTween_.Kill();
}

} // namespace QMX::Hud
