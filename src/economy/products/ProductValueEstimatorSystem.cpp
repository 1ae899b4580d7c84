/*
 * Values a product by the time it takes to make, and derives the money value from that time. The
 * producer comes from the producer library; a processor also brings in the producers of its
 * recipe's inputs. Nothing is cached, so each call reads the definitions again.
 */
#include "economy/products/ProductValueEstimatorSystem.hpp"

#include <cmath>

#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Economy {

namespace {

float SecondsPerUnit(const IProducerDefinition& producer)
{
    // A run of 30 seconds that makes 2 units gives 15. The cast keeps the fraction that an integer
    // division could drop.
    return producer.ProductionTime() / static_cast<float>(producer.ProductionAmount());
}

} // namespace

ProductValueEstimatorSystem::ProductValueEstimatorSystem(const IProductLibrary& products,
                                                         const IProducerLibrary& producers)
    : products_(products), producers_(producers)
{}

double ProductValueEstimatorSystem::GetTimeValuationSec(const std::string& productId) const
{
    const IProducerDefinition* producer = producers_.GetProductProducer(productId);
    if (!producer) {
        engine::Log::Warning("{Message}", "Tried to estimate product " + productId +
                                              " time value for product that seems to have no producer. Returned 1.");
        return 1;
    }
    auto* processor = dynamic_cast<const IProductProcessorDefinition*>(producer);
    // A producer that isn't a processor has no recipe to add, so its own time is the whole value.
    if (!processor) return SecondsPerUnit(*producer);

    double total = 0;
    if (const IRecipeDefinition* recipe = processor->CraftingRecipe()) {
        for (const IProductInspector* input : recipe->Inputs()) {
            const IProducerDefinition* inputProducer = producers_.GetProductProducer(input->Product().ProductId());
            if (!inputProducer)
                throw Core::InvalidOperationError("Recipe input " + input->Product().ProductId() + " of " + productId +
                                                  " has no producer to value it by.");
            // Goes one level deep: the input's own inputs aren't added. Inputs of 10 and 20
            // seconds and an own time of 15 give 45.
            total += SecondsPerUnit(*inputProducer);
        }
    }
    return total + SecondsPerUnit(*processor);
}

float ProductValueEstimatorSystem::GetMoneyValuationForPlayer(const std::string& productId) const
{
    const IProductDefinition& product = products_.GetProductDefinitionById(productId);
    // 45 seconds are 0.75 minutes, times 1.5 is 1.125, which rounds up to 2. The 1 second of a
    // product without producer comes out as 1.
    const float minutes = static_cast<float>(GetTimeValuationSec(product.ProductId()) / 60.0);
    return std::ceil(minutes * 1.5f);
}

} // namespace QMX::Economy
