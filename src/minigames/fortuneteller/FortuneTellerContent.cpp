/*
 * Turns the designers' JSON into a filled FortuneTellerContent, one section after another. A bad
 * shape name or emoji throws at once with the path of its section, so a caller never receives a
 * half-read look.
 */
#include "minigames/fortuneteller/FortuneTellerContent.hpp"

#include <stdexcept>

#include "minigames/stage3d/StageJson.hpp"

namespace QMX::Minigames {
namespace {

using Shape = MapObjects::GameModelDefinition::Shape;

// The match is exact and case-sensitive, so "circle" is refused. A new shape needs a line here and
// a place in the message.
Shape ShapeNamed(const StageJson& j, const char* key)
{
    const std::string name = j.Text(key);
    if (name == "Square") return Shape::Square;
    if (name == "Circle") return Shape::Circle;
    if (name == "Hexagon") return Shape::Hexagon;
    if (name == "House") return Shape::House;
    throw std::runtime_error(j.Path() + ": '" + key + "' is \"" + name +
                             "\", not one of Square, Circle, Hexagon, House");
}

/// One emoji: a short text that is not plain letters.
std::string Emoji(const StageJson& j, const char* key)
{
    std::string text = j.Text(key);
    // A UTF-8 character outside ASCII starts with a byte of 0x80 or above. Without the cast, a
    // signed char would make that byte negative and every emoji would count as ASCII.
    const bool ascii = !text.empty() && static_cast<unsigned char>(text[0]) < 0x80;
    // The limit is in bytes, not characters, which leaves room for emoji joined from several code
    // points.
    if (text.empty() || text.size() > 32 || ascii)
        throw std::runtime_error(j.Path() + ": '" + key + "' must be one emoji");
    return text;
}

} // namespace

FortuneTellerContent FortuneTellerContent::Load(const engine::AssetStore& assets)
{
    const StageJson j(assets, Path);
    FortuneTellerContent c;
    const StageJson figure = j.Section("Figure");
    c.Figure.Emoji = Emoji(figure, "Emoji");
    c.Figure.BaseShape = ShapeNamed(figure, "Shape");
    c.Figure.BaseColour = figure.Colour("Colour");
    c.FigureSize = figure.Number("Size", 1, 20);
    const StageJson card = j.Section("Card");
    c.CardColour = card.Colour("Colour");
    c.QuestionMarkEmoji = Emoji(card, "QuestionMark");
    const StageJson icons = j.Section("Icons");
    c.BuyDoneEmoji = Emoji(icons, "BuyDone");
    c.AdDoneEmoji = Emoji(icons, "AdDone");
    c.WatchAdEmoji = Emoji(icons, "WatchAd");
    const StageJson colours = j.Section("Colours");
    c.GlowColour = colours.Colour("PedestalGlow");
    c.DrawsReadyColour = colours.Colour("DrawsReady");
    c.NoDrawsColour = colours.Colour("NoDraws");
    return c;
}

} // namespace QMX::Minigames
