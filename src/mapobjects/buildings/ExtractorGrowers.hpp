#pragma once
/// Props that let an extractor's model grow with its production: a `GroundGrower` shows one full item per
/// buffered unit and grows the items of the running cycle with the work; a `CropGrower` grows a crop field.

#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "mapobjects/buildings/CropsRenderer.hpp"

namespace QMX::MapObjects {

class ProductExtractor;
class StorageBuffer;

class BaseGrower : public engine::Component
{
public:
    virtual void Initialize(ProductExtractor& extractor, StorageBuffer& storageBuffer);

protected:
    ProductExtractor* extractor_ = nullptr;
    StorageBuffer* storageBuffer_ = nullptr;
};

class GroundGrower final : public BaseGrower
{
public:
    /// Whose children are the growing items, in order; set where the model is made.
    engine::SceneObject* GrowersHost = nullptr;

    void Initialize(ProductExtractor& extractor, StorageBuffer& storageBuffer) override;
    float OriginalScale() const { return originalScale_; }

protected:
    void Update() override;

private:
    float originalScale_ = 1;
    std::vector<engine::SceneObject*> growers_;
};

/// A crop farm's field: as grown as the buffer is full, counting the running cycle's share of the work.
class CropGrower final : public BaseGrower
{
public:
    /// The field it grows; set where the model is made.
    engine::Ref<CropsRenderer> Crops;

    /// Buffered units over the buffer size, plus the work progress times the production amount over it.
    float Growth() const;

protected:
    void Update() override;
};

} // namespace QMX::MapObjects
