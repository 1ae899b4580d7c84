#include "economy/products/ProductFactory.hpp"

namespace QMX::Economy {

ProductFactory::ProductFactory(const IProductLibrary& library) : library_(library) {}

std::unique_ptr<IProduct> ProductFactory::Create(const std::string& productId, int64_t amount)
{
    return Create(library_.GetProductDefinitionById(productId), amount);
}

std::unique_ptr<IProduct> ProductFactory::Create(const IProductDefinition& definition, int64_t amount)
{
    return std::make_unique<Product>(definition, amount);
}

std::unique_ptr<IProduct> ProductFactory::Create(const Persistence::ProductSaveModel& saveModel)
{
    return std::make_unique<Product>(library_.GetProductDefinitionById(saveModel.ProductId.value_or("")), saveModel);
}

} // namespace QMX::Economy
