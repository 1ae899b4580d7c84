#pragma once

/// Makes product stacks: empty, with an amount, or from their save model.

#include <cstdint>
#include <memory>
#include <string>

#include "economy/products/Product.hpp"
#include "economy/products/ProductLibrary.hpp"

namespace QMX::Economy {

class IProductCreator
{
public:
    virtual ~IProductCreator() = default;
    /// Throws the library's KeyNotFoundError for an unknown id.
    virtual std::unique_ptr<IProduct> Create(const std::string& productId, int64_t amount) = 0;
    virtual std::unique_ptr<IProduct> Create(const IProductDefinition& definition, int64_t amount) = 0;
};

class IProductSaveCreator
{
public:
    virtual ~IProductSaveCreator() = default;
    /// Null for a product the definitions do not hold (an edited or damaged save): the caller drops the record.
    /// Negative amounts and marks load as 0.
    virtual std::unique_ptr<IProduct> Create(const Persistence::ProductSaveModel& saveModel) = 0;
};

class IProductFactory : public IProductCreator, public IProductSaveCreator
{
public:
    using IProductCreator::Create;
    using IProductSaveCreator::Create;
};

class ProductFactory final : public IProductFactory
{
public:
    explicit ProductFactory(const IProductLibrary& library);

    std::unique_ptr<IProduct> Create(const std::string& productId, int64_t amount) override;
    std::unique_ptr<IProduct> Create(const IProductDefinition& definition, int64_t amount) override;
    std::unique_ptr<IProduct> Create(const Persistence::ProductSaveModel& saveModel) override;

private:
    const IProductLibrary& library_;
};

} // namespace QMX::Economy
