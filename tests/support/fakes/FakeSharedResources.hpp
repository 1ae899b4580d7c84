#pragma once

/// The shared colours, icons and values as a test sets them: every key not set reads a default entry of its kind.

#include <map>
#include <string>

#include "core/resources/SharedResources.hpp"

namespace qmxtest {

struct FakeSharedResources final : QMX::Core::ISharedResources
{
    std::map<std::string, QMX::Core::ColorReference> Colors;
    std::map<std::string, QMX::Core::SpriteReference> Sprites;
    std::map<std::string, QMX::Core::SharedValue> Values;

    QMX::Core::ColorReference& GetSharedColor(const std::string& colorKey) override { return Colors[colorKey]; }
    QMX::Core::SpriteReference& GetSharedSprite(const std::string& spriteKey) override { return Sprites[spriteKey]; }
    const QMX::Core::SharedValue& GetSharedValue(const std::string& valueKey) override { return Values[valueKey]; }
};

} // namespace qmxtest
