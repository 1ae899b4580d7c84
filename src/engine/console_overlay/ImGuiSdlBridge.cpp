/*
 * Turns ImGui's finished draw lists into SDL_RenderGeometry calls and supplies the font atlas they
 * sample. CreateFontTexture gives ImGui a raw Texture pointer as the texture id, and Render casts
 * each command's id back to Texture, so an id that reaches this code must be null or point to a
 * living engine Texture.
 */
#include "engine/console_overlay/ImGuiSdlBridge.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/render/Texture.hpp"

namespace engine {

void ImGuiSdlBridge::CreateFontTexture()
{
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    // The pixels belong to ImGui's atlas, so they are copied. Four bytes per pixel: a 512 by 64
    // atlas gives 131072.
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::ptrdiff_t>(w) * h * 4);
    font_ = Texture::FromPixels(w, h, std::move(rgba));
    font_->Name = "ImGuiFont";
    // ImGui keeps only the raw pointer; font_ is what keeps the texture alive.
    io.Fonts->SetTexID(static_cast<ImTextureID>(font_.get()));
}

void ImGuiSdlBridge::Render(SDL_Renderer* renderer, ImDrawData* data)
{
    drawCalls_ = 0;
    if (!renderer || !data || data->CmdListsCount == 0) return;
    const ImVec2 off = data->DisplayPos;
    const ImVec2 scale = data->FramebufferScale;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        vertices_.resize(static_cast<std::size_t>(list->VtxBuffer.Size));
        for (int i = 0; i < list->VtxBuffer.Size; ++i) {
            const ImDrawVert& v = list->VtxBuffer[i];
            SDL_Vertex& o = vertices_[static_cast<std::size_t>(i)];
            // From ImGui's display space to framebuffer pixels: with offset 0 and scale 2, (10, 5)
            // becomes (20, 10).
            o.position = {(v.pos.x - off.x) * scale.x, (v.pos.y - off.y) * scale.y};
            o.color = {static_cast<Uint8>(v.col >> IM_COL32_R_SHIFT), static_cast<Uint8>(v.col >> IM_COL32_G_SHIFT),
                       static_cast<Uint8>(v.col >> IM_COL32_B_SHIFT), static_cast<Uint8>(v.col >> IM_COL32_A_SHIFT)};
            o.tex_coord = {v.uv.x, v.uv.y};
        }
        indices_.resize(static_cast<std::size_t>(list->IdxBuffer.Size));
        for (int i = 0; i < list->IdxBuffer.Size; ++i)
            indices_[static_cast<std::size_t>(i)] = list->IdxBuffer[i];
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value and not a real function, so
                // calling it would crash.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - off.x) * scale.x, y0 = (cmd.ClipRect.y - off.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - off.x) * scale.x, y1 = (cmd.ClipRect.w - off.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            const SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::ceil(x1 - x0)),
                                static_cast<int>(std::ceil(y1 - y0))};
            SDL_RenderSetClipRect(renderer, &clip);
            auto* tex = static_cast<Texture*>(cmd.GetTexID());
            SDL_Texture* sdlTex = tex ? tex->DeviceTexture(renderer) : nullptr;
            const int vtx = static_cast<int>(cmd.VtxOffset);
            // Indices count from the command's VtxOffset, so the base moves and the count shrinks:
            // 100 vertices with offset 40 leave 60.
            SDL_RenderGeometry(renderer, sdlTex, vertices_.data() + vtx, static_cast<int>(vertices_.size()) - vtx,
                               indices_.data() + cmd.IdxOffset, static_cast<int>(cmd.ElemCount));
            ++drawCalls_;
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

} // namespace engine
