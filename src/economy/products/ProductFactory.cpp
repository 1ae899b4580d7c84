/*
 * Turns a product id, a definition or a saved record into a Product. The id overload goes through
 * the library and on to the definition overload, while the save overload looks the id up itself so
 * that it can repair or refuse a record. It reports each repair to LoadRepairs.
 */
#include "economy/products/ProductFactory.hpp"

#include <string>
#include <utility>

#include "persistence/records/LoadRepairs.hpp"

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
    const std::string id = saveModel.ProductId.value_or("");
    const auto& known = library_.AvailableProducts();
    const auto it = known.find(id);
    // An entry with a null definition counts as unknown too, as the stack is built from the
    // dereferenced pointer.
    if (it == known.end() || !it->second) {
        Persistence::LoadRepairs::Note("a stack of " + std::to_string(saveModel.ProductAmount) +
                                       " of the unknown product '" + id + "' was dropped");
        return nullptr;
    }
    // The record is const, so the repairs go into a copy.
    Persistence::ProductSaveModel sound = saveModel;
    // Each field is checked by itself: amount -5 with reserved 2 loads as amount 0, reserved 2.
    for (auto [mark, what] : {std::pair{&sound.ProductAmount, "amount"},
                              {&sound.LockedReservationAmount, "reserved"},
                              {&sound.LockedDeliveryAmount, "delivered"}})
        if (*mark < 0) {
            Persistence::LoadRepairs::Note("a stack of " + id + " had a negative " + what + " of " +
                                           std::to_string(*mark) + "; set to 0");
            *mark = 0;
        }
    return std::make_unique<Product>(*it->second, sound);
}

} // namespace QMX::Economy
