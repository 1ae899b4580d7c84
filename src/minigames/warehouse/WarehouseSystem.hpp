#pragma once
/// The warehouse unloading minigame: the buffer's products as a stack of crates that the player drags over
/// the arch into the drop zone; every crate delivered there counts, and the result holds their products.

#include <cstdint>
#include <vector>

#include "engine/physics3d/PhysicsWorld3D.hpp"
#include "engine/tasks/Task.hpp"
#include "minigames/core/MinigameBase.hpp"
#include "minigames/core/WarehouseMinigameTypes.hpp"

namespace engine {
class Camera;
class SceneObject;
} // namespace engine

namespace QMX::Minigames {

class ChildHighlighter;
class SwipeGestureExplainer;
class WarehouseCrate;
class WarehouseDragArch;
class WarehouseDropZone;
class WarehouseSpawnZone;

class WarehouseSystem final : public WarehouseGame
{
public:
    static constexpr const char* SceneName = "WarehouseMinigame";

    struct Parts
    {
        WarehouseDragArch* DragArch = nullptr;
        /// Crates stay inside this box (world space).
        engine::Bounds3D DragArea;
        WarehouseSpawnZone* Spawner = nullptr;
        WarehouseDropZone* DropZone = nullptr;
        /// Delivered crates move under it.
        engine::SceneObject* DeliveredCrateStack = nullptr;
        /// Draws the stage; floaters start where it shows a crate.
        engine::Camera* StageCamera = nullptr;
        SwipeGestureExplainer* Explainer = nullptr;
        /// Above the crates still to deliver.
        ChildHighlighter* Highlighter = nullptr;
    };
    explicit WarehouseSystem(Parts parts) : parts_(parts) {}

    void Init(const WarehouseMinigameInput& input) override;
    WarehouseMinigameOutput GetResultForUserCancel() override;

    void OnCrateDelivered(WarehouseCrate& crate);
    WarehouseDragArch* DragArch() const { return parts_.DragArch; }
    const engine::Bounds3D& DragAreaBounds() const { return parts_.DragArea; }
    WarehouseDropZone* DropZone() const { return parts_.DropZone; }
    engine::Camera* StageCamera() const { return parts_.StageCamera; }
    /// Until Init, 2147483647.
    int CratesToDeliver() const { return cratesToDeliver_; }
    const std::vector<WarehouseCrate*>& Crates() const { return crates_; }

private:
    void AddCrateAsDelivered(WarehouseCrate& crate);
    void UpdateExplainerAnchors();
    engine::Task<> ExitDelayed();
    WarehouseMinigameOutput Output() const;
    /// The point of the minigame camera's world where the stage camera shows `stagePoint`.
    engine::Vec3 FloaterPoint(engine::Vec3 stagePoint) const;

    Parts parts_;
    std::vector<ProductTransfer> transferredProducts_;
    int cratesToDeliver_ = 2147483647;
    std::vector<WarehouseCrate*> crates_;
};

} // namespace QMX::Minigames
