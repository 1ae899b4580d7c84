#pragma once

/// A row of product icons of which one is chosen: the products in stock, lowest tier first. A tap on an icon
/// chooses its product.

#include <functional>
#include <vector>

#include "engine/scene/Ref.hpp"

namespace engine {
class SceneObject;
class SignalBus;
class TweenManager;
} // namespace engine
namespace QMX::Economy {
class IProduct;
}
namespace QMX::UI {
class ProductIconUI;
}

namespace QMX::Hud {

class ProductSelector
{
public:
    ProductSelector(engine::SceneObject& host, engine::SignalBus* bus, engine::TweenManager* tweens = nullptr)
        : host_(&host), bus_(bus), tweens_(tweens)
    {}

    /// Called with the chosen product after each choice.
    std::function<void(Economy::IProduct&)> OnItemSelectionChanged;

    /// Replaces the icons: the products holding more than 0, by tier ascending (equal tiers keep their order).
    void Initialize(const std::vector<Economy::IProduct*>& selectableProducts, bool selectFirstItemOnStart,
                    bool highlightSelection);
    /// Chooses the icon at the index; an index beyond the icons does nothing.
    void SelectIconIndex(std::size_t iconIndex);
    void Clear();

    Economy::IProduct* SelectedProduct() const { return selected_; }
    const std::vector<Economy::IProduct*>& SelectableProducts() const { return products_; }
    const std::vector<engine::Ref<UI::ProductIconUI>>& Icons() const { return icons_; }

private:
    void Select(std::size_t index);

    engine::Ref<engine::SceneObject> host_;
    engine::SignalBus* bus_;
    engine::TweenManager* tweens_;
    std::vector<Economy::IProduct*> products_;
    std::vector<engine::Ref<UI::ProductIconUI>> icons_;
    engine::Ref<UI::ProductIconUI> previous_;
    Economy::IProduct* selected_ = nullptr;
    bool highlight_ = false;
};

} // namespace QMX::Hud
