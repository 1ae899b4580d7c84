#pragma once

/// The debug panel's visual test blocks: a list item typing its texts again and again, a progress bar counting down
/// an hour every ten seconds, and a stress test of the product icons.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class Text;
class TweenManager;
} // namespace engine
namespace QMX::Economy {
class IProduct;
class IProductFactory;
class IProductLibrary;
} // namespace QMX::Economy
namespace QMX::UI {
class DorVaneProgressBar;
class ProductIconUI;
} // namespace QMX::UI

namespace QMX::DevTools {

/// Two labels, each typing its short text, resting, typing its long text, resting, for as long as it lives.
class DebugListItem final : public engine::Component
{
public:
    static constexpr float TypingSeconds = 1;
    static constexpr float RestMinSeconds = 1, RestMaxSeconds = 2;

    struct Texts
    {
        std::string titleShort, titleLong, valueShort, valueLong;
    };
    /// `random` answers a uniform value between 0 and 1 for each rest.
    DebugListItem(engine::Text& titleLabel, engine::Text& valueLabel, Texts texts, std::function<float()> random);

protected:
    void Awake() override;
    void Update() override;

private:
    /// One label's endless loop: short text typed, a rest, long text typed, a rest.
    struct Typist
    {
        engine::Text* Label;
        std::string Short, Long;
        int Step = 0;
        float Elapsed = 0, Rest = 0;
    };
    void Advance(Typist& typist, float dt);

    Typist title_, value_;
    std::function<float()> random_;
};

/// A bar filling over five seconds and resting five, its label counting down the hour the progress leaves.
class DebugProgressBar final : public engine::Component
{
public:
    static constexpr float FillSeconds = 5, PauseSeconds = 5;
    static constexpr double CountdownSeconds = 3600;

    DebugProgressBar(UI::DorVaneProgressBar& progressBar, std::string onCompleteString)
        : progressBar_(progressBar), onCompleteString_(std::move(onCompleteString))
    {}

protected:
    void Start() override;
    void Update() override;

private:
    void Show();

    UI::DorVaneProgressBar& progressBar_;
    std::string onCompleteString_;
    float elapsed_ = 0;
};

/// At its start spawns a thousand icons of one product, clears them, spawns a thousand again and logs how long
/// each took.
class DebugProductIcons final : public engine::Component
{
public:
    static constexpr int IconCount = 1000;
    static constexpr int64_t ProductAmount = 10;

    DebugProductIcons(const Economy::IProductLibrary& products, Economy::IProductFactory& factory,
                      engine::TweenManager* tweens);
    ~DebugProductIcons() override;

    const std::vector<engine::Ref<UI::ProductIconUI>>& Icons() const { return icons_; }

protected:
    void Start() override;

private:
    void Spawn();

    const Economy::IProductLibrary& products_;
    Economy::IProductFactory& factory_;
    engine::TweenManager* tweens_;
    std::unique_ptr<Economy::IProduct> product_;
    std::vector<engine::Ref<UI::ProductIconUI>> icons_;
};

} // namespace QMX::DevTools
