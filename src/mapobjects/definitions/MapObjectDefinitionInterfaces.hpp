#pragma once

/// The read-only faces of map-object definitions that components and factories hold.

#include <string>

#include "engine/math/Vector.hpp"

namespace QMX::MapObjects {

/// What the visualiser draws for objects of a kind: an emoji picture on a simple coloured shape.
struct GameModelDefinition
{
    enum class Shape : int32_t
    {
        Square = 0,
        Circle = 1,
        Hexagon = 2,
        House = 3,
    };
    std::string Emoji;
    engine::Color BaseColour{1, 1, 1, 1};
    Shape BaseShape = Shape::Square;
    bool IsSet() const { return !Emoji.empty(); }
};

class IMapObjectDefinition
{
public:
    virtual ~IMapObjectDefinition() = default;
    /// The asset name: the kind's type id.
    virtual const std::string& AssetName() const = 0;
    /// The translation of the kind's name.
    virtual std::string TranslatedName() const = 0;
    virtual const GameModelDefinition& GameModel() const = 0;
};

} // namespace QMX::MapObjects
