#pragma once
/// A designer-filled list of templates with weights, picked at random by weight.

#include <optional>
#include <string>
#include <vector>

#include "core/geometry/extensions/Extensions.hpp"
#include "core/geometry/sampling/RandomGenerator.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Core {

/// `T` is the template type (a builder of scene objects, or anything the pool hands out).
template <class T> class TemplatePoolElement
{
public:
    TemplatePoolElement(T templ, int weight) : template_(std::move(templ)), weight_(weight) {}

    const T& Template() const { return template_; }
    int Weight() const { return weight_; }
    const std::string& CalculatedChance() const { return calculatedChance_; }
    /// weight / totalWeight as a percentage text, for the editor.
    void UpdateDebugLabel(int totalWeight)
    {
        calculatedChance_ = engine::FormatNumber(static_cast<double>(weight_) / totalWeight, "P");
    }

private:
    T template_;
    int weight_ = 0;
    std::string calculatedChance_;
};

template <class T> class TemplatePool
{
public:
    TemplatePool() = default;
    explicit TemplatePool(std::vector<TemplatePoolElement<T>> elements) : elements_(std::move(elements)) {}

    const std::vector<TemplatePoolElement<T>>& Elements() const { return elements_; }

    /// None for an empty pool (nothing is drawn); otherwise a template picked by weight through
    /// `rng.NextInt(0, total)` (a RandomGenerator or a randomness source).
    template <class Rng> std::optional<T> GetRandomElement(Rng& rng) const
    {
        if (elements_.empty()) return std::nullopt;
        return Extensions::Random(
                   elements_, [](const TemplatePoolElement<T>& e) { return e.Weight(); }, rng)
            .Template();
    }
    std::optional<T> GetRandomElement() const { return GetRandomElement(RandomGenerator::Global()); }

private:
    std::vector<TemplatePoolElement<T>> elements_;
};

} // namespace QMX::Core
