#include "engine/ui/text/UiResources.hpp"

namespace engine {

namespace {
UiResources* g_current = nullptr;
}

UiResources::UiResources(std::optional<std::filesystem::path> fontFolder)
    : fonts_(std::move(fontFolder)), atlas_(fonts_), previous_(g_current)
{
    g_current = this;
}

UiResources::~UiResources()
{
    if (g_current == this) g_current = previous_;
}

UiResources* UiResources::Current()
{
    return g_current;
}

} // namespace engine
