#pragma once
// A scene manager with one empty scene, a frame step and a component that records its callbacks.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.hpp"

namespace scenetest {

using Calls = std::vector<std::string>;

/// Writes "<label>.<Callback>" for every callback into a shared list; hooks let a case act from inside one.
class Recorder : public engine::Component
{
public:
    Recorder(Calls& calls, std::string label) : calls_(&calls), label_(std::move(label)) {}

    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", nullptr); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable", nullptr); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }

    const std::string& Label() const { return label_; }

private:
    void Note(const char* what, const std::function<void(Recorder&)>& hook)
    {
        calls_->push_back(label_ + "." + what);
        if (hook) hook(*this);
    }
    Calls* calls_;
    std::string label_;
};

struct SceneFixture
{
    Calls calls; // outlives the scenes, whose teardown still records
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Main");

    void Frame()
    {
        scenes.Update();
        scenes.LateUpdate();
        scenes.EndOfFrame();
    }
    Recorder& Record(engine::SceneObject& object, std::string label)
    {
        return object.AddComponent<Recorder>(calls, std::move(label));
    }
    Calls Take()
    {
        Calls out;
        out.swap(calls);
        return out;
    }
};

} // namespace scenetest
