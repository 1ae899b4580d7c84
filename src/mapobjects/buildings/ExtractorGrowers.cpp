/*
 * Reads an extractor's storage buffer and work progress and turns them into visible growth, either
 * as the heights of separate props or as one progress value for a CropsRenderer. Initialize stores
 * plain pointers to the extractor and buffer, which must outlive the grower's use of them; until
 * it has run, both Update methods do nothing.
 */
#include "mapobjects/buildings/ExtractorGrowers.hpp"

#include <algorithm>

#include "engine/scene/SceneObject.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "mapobjects/production/ProductExtractor.hpp"

namespace QMX::MapObjects {

void BaseGrower::Initialize(ProductExtractor& extractor, StorageBuffer& storageBuffer)
{
    extractor_ = &extractor;
    storageBuffer_ = &storageBuffer;
}

void GroundGrower::Initialize(ProductExtractor& extractor, StorageBuffer& storageBuffer)
{
    BaseGrower::Initialize(extractor, storageBuffer);
    growers_.clear();
    if (!GrowersHost) return;
    for (engine::SceneObject& child : GrowersHost->Children())
        growers_.push_back(&child);
    // The first child's height stands for all of them and must be read before Update alters it;
    // with no children the scale stays 1.
    if (!growers_.empty()) originalScale_ = growers_.front()->Transform().LocalScale().y;
}

void GroundGrower::Update()
{
    if (!extractor_ || !storageBuffer_) return;
    float buffered = 0;
    for (const auto& product : storageBuffer_->CollectedProducts())
        buffered += static_cast<float>(product->Amount());
    const float o = originalScale_;
    const bool on = extractor_->CurrentState() == ProductExtractorState::TurnedOn;
    const float progress = extractor_->Work() ? std::min(extractor_->Work()->Progress(), 1.0f) : 0.0f;
    // With 3 units buffered, 2 per cycle and work half done, items 0 to 2 are full, 3 and 4 half
    // height, and the rest flat. When the extractor is off, only buffered items show.
    for (std::size_t i = 0; i < growers_.size(); ++i) {
        const float index = static_cast<float>(i);
        float height = 0;
        if (index < buffered)
            height = o;
        else if (on && index < buffered + extractor_->ProductionAmount())
            height = o * progress;
        growers_[i]->Transform().SetLocalScale({o, height, o});
    }
}

float CropGrower::Growth() const
{
    // A buffer size of zero would otherwise be divided by below.
    if (!extractor_ || !storageBuffer_ || storageBuffer_->BufferSize() <= 0) return 0;
    float buffered = 0;
    for (const auto& product : storageBuffer_->CollectedProducts())
        buffered += static_cast<float>(product->Amount());
    const float size = static_cast<float>(storageBuffer_->BufferSize());
    const float progress = extractor_->Work() ? extractor_->Work()->Progress() : 0.0f;
    // A buffer of 10 holding 4, with half of a 2-unit cycle done, gives 0.4 + 0.1 = 0.5. The sum
    // may pass 1; SetGrowProgress clamps it.
    return buffered / size + progress * extractor_->ProductionAmount() / size;
}

void CropGrower::Update()
{
    CropsRenderer* crops = Crops.Get();
    if (!extractor_ || !storageBuffer_ || !crops) return;
    crops->SetGrowProgress(Growth());
}

} // namespace QMX::MapObjects
