/*
 * Ties the "ground" console command to the ground object's lifetime; registered_ ensures that only
 * a completed registration is undone.
 */
#include "world/regional/Ground.hpp"

#include "engine/scene/SceneObject.hpp"

namespace QMX::World {

void Ground::Awake()
{
    console_.RegisterInt("ground", "Turns ground on or off", [this](int on) { Object().SetActive(on == 1); });
    registered_ = true;
}

void Ground::OnDestroy()
{
    if (registered_) console_.Unregister("ground");
    registered_ = false;
}

} // namespace QMX::World
