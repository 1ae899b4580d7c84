#pragma once
/// Copies another UI rectangle's anchored x and/or y onto this one, after all updates of the frame.

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/ui/RectTransform.hpp"

namespace QMX::Core {

class SyncAnchoredPosition final : public engine::Component
{
public:
    bool syncX = false;
    bool syncY = false;
    engine::Ref<engine::RectTransform> transformToSyncWith;

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::RectTransform> rectTransform_;
};

} // namespace QMX::Core
