#pragma once
/// Draws Dear ImGui's draw lists with SDL_RenderGeometry (the library ships no renderer backend for us).

#include <memory>
#include <vector>

#include <SDL.h>

struct ImDrawData;

namespace engine {

class Texture;

class ImGuiSdlBridge
{
public:
    /// Uploads the current context's font atlas as an engine texture and hands it to ImGui.
    void CreateFontTexture();
    void Render(SDL_Renderer* renderer, ImDrawData* data);
    int LastDrawCalls() const { return drawCalls_; }

private:
    std::shared_ptr<Texture> font_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    int drawCalls_ = 0;
};

} // namespace engine
