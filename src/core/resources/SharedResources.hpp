#pragma once

/// Colours, icons and design numbers defined once as small assets under "Definitions" and found by name,
/// so a designer restyles the game by editing one asset (ReferenceAssigners.hpp keeps graphics in step).

#include <map>
#include <memory>
#include <string>

#include "engine/math/Vector.hpp"
#include "engine/signals/Event.hpp"

namespace engine {
class AssetStore;
} // namespace engine

namespace QMX::Core {

/// A shared asset whose edits others follow.
class SharedReference
{
public:
    virtual ~SharedReference() = default;
    engine::Event<> Changed;
    void InvokeChanged() { Changed.Invoke(); }
};

class ColorReference final : public SharedReference
{
public:
    ColorReference() = default;
    explicit ColorReference(engine::Color c) : color(c) {}
    engine::Color Color() const { return color; }
    /// Stores the colour and raises Changed; writing one component of `color` raises nothing.
    void Set(engine::Color c);
    engine::Color color;
};

/// An icon: one emoji of the colour emoji font.
class SpriteReference final : public SharedReference
{
public:
    SpriteReference() = default;
    explicit SpriteReference(std::string e) : emoji(std::move(e)) {}
    const std::string& Emoji() const { return emoji; }
    void Set(std::string e);
    std::string emoji;
};

struct SharedValue
{
    float Value = 0;
};

enum class InTextIcon
{
    Experience = 0,
};

class ISharedResources
{
public:
    virtual ~ISharedResources() = default;
    virtual ColorReference& GetSharedColor(const std::string& colorKey) = 0;
    virtual SpriteReference& GetSharedSprite(const std::string& spriteKey) = 0;
    virtual const SharedValue& GetSharedValue(const std::string& valueKey) = 0;
};

class SharedResources final : public ISharedResources
{
public:
    /// Reads every shared colour, sprite and value under "Definitions"; a malformed file, a duplicate name
    /// or a key of the tables without its asset is an engine::DefinitionError naming the file.
    explicit SharedResources(const engine::AssetStore& assets);

    /// The process-wide instance, once SetInstance was given one.
    static SharedResources& Instance();
    static void SetInstance(SharedResources* instance);

    ColorReference& GetSharedColor(const std::string& colorKey) override;
    SpriteReference& GetSharedSprite(const std::string& spriteKey) override;
    const SharedValue& GetSharedValue(const std::string& valueKey) override;

    /// `<sprite name="experience" color=#RRGGBBAA>`.
    static std::string GetSharedIconInTextTag(InTextIcon iconType, engine::Color color = engine::Color::White());

private:
    std::map<std::string, std::unique_ptr<ColorReference>, std::less<>> colors_;
    std::map<std::string, std::unique_ptr<SpriteReference>, std::less<>> sprites_;
    std::map<std::string, SharedValue, std::less<>> values_;
};

} // namespace QMX::Core
