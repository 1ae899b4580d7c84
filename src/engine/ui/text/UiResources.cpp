/*
 * Builds the glyph atlas over the fonts and finds the current set through Ambient.
 */
#include "engine/ui/text/UiResources.hpp"

namespace engine {

UiResources::UiResources(std::optional<std::filesystem::path> fontFolder)
    : fonts_(std::move(fontFolder)), atlas_(fonts_)
{}

UiResources* UiResources::Current()
{
    return Ambient<UiResources>::Current();
}

} // namespace engine
