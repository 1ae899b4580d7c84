#pragma once
/// The product-listing test scene's parts: its installer, a row per product definition, and a sheet of every
/// in-text icon at three text sizes.

#include <string>
#include <vector>

#include "engine/scene/Component.hpp"

namespace engine {
class Container;
class SceneObject;
} // namespace engine

namespace QMX::Economy {
class IProductDefinitionSource;
}

namespace QMX::DevTools {

/// The designers' products bound to their interfaces, made as the scene's container starts.
struct ProductListingSceneInstaller
{
    static void Install(engine::Container& container);
};

/// At start, one child per product definition, named after it, laid out as a row sized to its content.
class DebugProductsSpawner final : public engine::Component
{
public:
    explicit DebugProductsSpawner(const Economy::IProductDefinitionSource& products) : products_(products) {}

protected:
    void Start() override;

private:
    const Economy::IProductDefinitionSource& products_;
};

/// At start, every in-text icon in a line of text, in three columns of growing text size.
class InlineTextDebugScene final : public engine::Component
{
public:
    enum class TextSize
    {
        Small = 0,
        Medium = 1,
        High = 2,
    };

    InlineTextDebugScene(engine::SceneObject& leftColumn, engine::SceneObject& midColumn,
                         engine::SceneObject& rightColumn)
        : leftColumn_(leftColumn), midColumn_(midColumn), rightColumn_(rightColumn)
    {}

    /// The icon tags in the sheet's order: currencies, two sprites, then each chain tier's products.
    static std::vector<std::string> IconTags();
    /// 40, 50 or 60; another size throws ArgumentOutOfRangeError naming "size".
    static float FontSize(TextSize size);
    static const char* SizeName(TextSize size);

protected:
    void Start() override;

private:
    engine::SceneObject& leftColumn_;
    engine::SceneObject& midColumn_;
    engine::SceneObject& rightColumn_;
};

} // namespace QMX::DevTools
