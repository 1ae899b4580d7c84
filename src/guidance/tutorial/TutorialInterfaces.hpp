#pragma once

/// How the tutorial's pieces reach one another: the engine's dialog controls that step scripts use, the dialog
/// window it shows for each part, and the pointer system.

#include <memory>
#include <string>

#include "core/contracts/Tutorial.hpp"
#include "engine/math/Vector.hpp"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace QMX::Guidance {

class TutorialPart;

/// What step scripts may do to the running part's dialog; each does nothing while no dialog shows.
class ITutorialDialogControl
{
public:
    virtual ~ITutorialDialogControl() = default;
    virtual void ShowHideDialog(bool show) = 0;
    virtual void MoveDialog(Core::TutorialWindowPosition position) = 0;
    virtual void UpdateInstruction(const std::string& newInstruction) = 0;
};

/// The dialog window of one part, with its dark overlay; destroying it removes both from the HUD.
class ITutorialDialogWindow
{
public:
    virtual ~ITutorialDialogWindow() = default;
    virtual void DisplayDialog(const TutorialPart& part) = 0;
    virtual void PositionWindow(Core::TutorialWindowPosition position) = 0;
    /// Cuts `element`'s rectangle out of the dark overlay, which covers the HUD; fades in when `animate`.
    virtual void UnmaskElement(engine::SceneObject& element, bool animate) = 0;
    /// Hides the dark overlay.
    virtual void EndUnmasking() = 0;
    virtual void UpdateInstructionLabel(const std::string& newInstruction) = 0;
    virtual void ShowHideDialogWindow(bool show) = 0;
    /// Stops the letter reveal.
    virtual void FinishDialog() = 0;
};

/// Makes the dialog window for a part, under the HUD's main host.
class ITutorialOverlayFactory
{
public:
    virtual ~ITutorialOverlayFactory() = default;
    virtual std::unique_ptr<ITutorialDialogWindow> Create() = 0;
};

/// Finds an element to cut out: the first `TutorialUnmaskElement` with the id in the main scene, then in the
/// active scene.
class IUnmaskElements
{
public:
    virtual ~IUnmaskElements() = default;
    virtual engine::SceneObject* GetUnmaskElement(Core::PointableObjectId id) = 0;
};

/// Disables every selectable control of the interface but those vouched for the part's trigger, and restores them.
class ISelectableDisabler
{
public:
    virtual ~ISelectableDisabler() = default;
    virtual void DisableSelectables(Core::TutorialTrigger trigger) = 0;
    virtual void RestoreSelectables() = 0;
};

/// The registry of tutorial targets and the pointers spawned at them.
class IObjectPointerSystem
{
public:
    virtual ~IObjectPointerSystem() = default;
    /// A pointer at the first live target with `id`; false for `Undefined`, no target, or (for the first car) no
    /// car on a mission.
    virtual bool SpawnPointerForPointableObject(Core::PointableObjectId id) = 0;
    /// A pointer of `type` following `target`; returns its id.
    virtual std::string SpawnPointerRaw(engine::Transform& target, Core::PointablePointerType type,
                                        bool isWorldSpace) = 0;
    /// A pointer that travels again and again from `led` to `point`; returns its id.
    virtual std::string SpawnTransformLeadingToPointPointer(engine::Transform& led, bool isLedInWorldSpace,
                                                            engine::Vec3 point, bool isPointInWorldSpace) = 0;
    /// An unknown id is ignored.
    virtual void HidePointer(const std::string& pointerId) = 0;
    virtual void HideAllPointers() = 0;
};

} // namespace QMX::Guidance
