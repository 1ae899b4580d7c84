#pragma once
/// The designers' look of the fortune tellers, read from "Definitions/Minigames/FortuneTeller.json" and checked
/// when the game scene starts: the figure on the map, the cards and the icons of the draw.

#include <string>

#include "engine/math/Vector.hpp"
#include "mapobjects/definitions/MapObjectDefinitionInterfaces.hpp"

namespace engine {
class AssetStore;
}

namespace QMX::Minigames {

struct FortuneTellerContent
{
    static constexpr const char* Path = "Definitions/Minigames/FortuneTeller.json";

    /// The figure's emoji on its coloured shape, `FigureSize` map units across.
    MapObjects::GameModelDefinition Figure;
    float FigureSize = 8;
    engine::Color CardColour{1, 1, 1, 1};
    /// The emoji that tiles a card's back.
    std::string QuestionMarkEmoji;
    std::string BuyDoneEmoji;
    std::string AdDoneEmoji;
    std::string WatchAdEmoji;
    engine::Color GlowColour{1, 1, 1, 1};
    engine::Color DrawsReadyColour{1, 1, 1, 1};
    engine::Color NoDrawsColour{1, 1, 1, 1};

    /// Throws std::runtime_error naming the file and the key of what is missing or wrong.
    static FortuneTellerContent Load(const engine::AssetStore& assets);
};

} // namespace QMX::Minigames
