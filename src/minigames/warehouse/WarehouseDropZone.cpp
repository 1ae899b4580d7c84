/*
 * Delivers crates that touch its trigger body and keeps a canvas label over a fixed world point.
 * The contact subscription made in Start does the delivering, LateUpdate moves the label, and
 * SetFinished recolours the zone and its text.
 */
#include "minigames/warehouse/WarehouseDropZone.hpp"

#include "core/util/Ensure.hpp"
#include "engine/physics3d/Body3D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "minigames/warehouse/WarehouseCrate.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Minigames {

void WarehouseDropZone::Start()
{
    auto* body = GetComponentInChildren<engine::Body3D>(true);
    Core::Ensure::That(body != nullptr && body->IsTrigger, "the drop zone is a trigger volume");
    // Coming in again changes nothing, as Deliver returns early for a delivered crate; bodies
    // without a crate are passed over.
    entered_ = body->ContactBegan.Subscribe([](engine::Body3D& other) {
        if (auto* crate = other.GetComponent<WarehouseCrate>()) crate->Deliver();
    });
    if (parts_.DropZoneText) parts_.DropZoneText->SetText(UI::Translator::Get(UI::Translations::UnloadHereMinigameTip));
}

void WarehouseDropZone::OnDestroy()
{
    entered_ = {};
}

void WarehouseDropZone::LateUpdate()
{
    if (!parts_.Label || !parts_.StageCamera) return;
    const engine::Vec3 screen = parts_.StageCamera->WorldToScreenPoint(parts_.TextAnchor);
    // Turns screen pixels into canvas units: 960 at scale 2 becomes 480. A missing canvas or a
    // scale of 0 counts as 1, which avoids dividing by zero.
    const float scale = parts_.Canvas && parts_.Canvas->ScaleFactor() > 0 ? parts_.Canvas->ScaleFactor() : 1;
    parts_.Label->SetAnchoredPosition({screen.x / scale, screen.y / scale});
}

void WarehouseDropZone::SetFinished()
{
    finished_ = true;
    if (parts_.Material) parts_.Material->MainColor = FinishedColor;
    if (parts_.DropZoneText)
        parts_.DropZoneText->SetColor({FinishedColor.r - 0.5f, FinishedColor.g - 0.5f, FinishedColor.b - 0.5f, 1});
}

} // namespace QMX::Minigames
