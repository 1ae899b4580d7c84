#pragma once
/// What the 3D minigames' tests run on: the minigame rig, the committed texts and scene data, the pointer's
/// input, and a scene built as the game builds it.

#include <filesystem>
#include <memory>
#include <random>

#include "engine/assets/AssetStore.hpp"
#include "engine/input/Input.hpp"
#include "engine/l10n/Localization.hpp"
#include "minigames/MinigameRig.hpp"
#include "ui/localisation/Translator.hpp"

namespace minigametest {

/// `Scene` is the minigame's scene builder (Services, Build) and `Settings` its scene data.
template <class Scene, class Settings> struct StageRig
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    MinigameRig rig;
    engine::Input input;
    std::mt19937 rng;
    std::unique_ptr<typename Scene::Services> services;

    explicit StageRig(std::uint32_t seed) : rng(seed)
    {
        texts.LoadFromAssets(assets);
        QMX::UI::Translator::SetStringDatabase(&texts);
        services = std::make_unique<typename Scene::Services>(typename Scene::Services{
            {rig.render, rig.tweens, [this] { return std::uniform_real_distribution<float>(0, 1)(rng); }},
            input,
            rig.frames,
            Settings::Load(assets)});
    }
    ~StageRig()
    {
        rig.scheduler.Shutdown();
        rig.scenes.UnloadAll();
        QMX::UI::Translator::SetStringDatabase(nullptr);
    }
    /// The minigame of a new scene of that name, linked as the host links it.
    auto& Build(const char* name)
    {
        auto& game = Scene::Build(rig.scenes.CreateScene(name), *services);
        RunFrames(1);
        game.LinkToQmx(rig.capture.CaptureScreen(), QMX::Minigames::EngineContext{&rig.sounds});
        return game;
    }
    void RunFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            input.BeginFrame();
            rig.Frame();
        }
    }
    void Run(float seconds) { RunFrames(static_cast<int>(seconds * 60)); }
};

} // namespace minigametest
