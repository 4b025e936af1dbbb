#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawCounters.h"
#include "engine/render/Renderer.h"

namespace eng {

/// The SDL2 back end. It draws on SDL's OpenGL renderer, in a window or
/// headless through SDL's offscreen video driver (EGL); where no OpenGL can be
/// had it falls back to SDL's software renderer and says so once on standard
/// error. Headless frames, and window frames on the software renderer or
/// while the window is not the frame's size, are drawn into an offscreen
/// target of the frame size that a window then shows; other window frames
/// are drawn straight into the window (see `keepNextFrame`).
///
/// SDL video is initialised by the renderers themselves; the host only owns
/// the event loop. A headless renderer made while SDL video is not yet
/// initialised selects the offscreen video driver. Once an OpenGL renderer has
/// existed, SDL video and its GL library stay loaded for the process (so do not
/// call SDL_Quit): later renderers keep the first one's video driver.
class SdlRenderer final : public Renderer {
public:
    struct Options {
        /// Skip OpenGL: the software renderer, without the fallback notice.
        bool forceSoftware = false;
        /// Windowed only: wait for the display's refresh when presenting.
        bool vsync = false;
        /// Windowed only: open in desktop full screen; the width and height
        /// given are then the size the window returns to when it leaves it.
        bool fullScreen = false;
    };

    /// A resizable window of `width` x `height` pixels (the frame takes the
    /// size the window really opened at), or null (with the SDL
    /// error on standard error) when no window can be opened at all.
    static std::unique_ptr<SdlRenderer> createWindowed(const std::string& title, int width, int height,
                                                       const Options& options);
    static std::unique_ptr<SdlRenderer> createWindowed(const std::string& title, int width, int height) {
        return createWindowed(title, width, height, Options{});
    }
    /// No visible window. Null only when not even the software renderer works.
    static std::unique_ptr<SdlRenderer> createHeadless(int width, int height, const Options& options);
    static std::unique_ptr<SdlRenderer> createHeadless(int width, int height) {
        return createHeadless(width, height, Options{});
    }

    ~SdlRenderer() override;

    void beginFrame(RGBA8 clearColor) override;
    /// Windowed: shows the frame in the window.
    void endFrame() override;
    [[nodiscard]] Size2 getFrameSize() const override;
    void drawTriangles(Texture& texture, std::span<const Vertex> vertices,
                       std::span<const std::uint32_t> indices) override;
    void drawColoredTriangles(std::span<const Vertex> vertices,
                              std::span<const std::uint32_t> indices) override;

    /// The last frame drawn (or the one being drawn): width x height RGBA
    /// pixels, rows from the top. Empty if reading fails.
    [[nodiscard]] std::vector<std::uint8_t> readPixels();
    /// Windowed: the frame drawn next stays readable after `endFrame` has
    /// shown it. Without it, `readPixels` after `endFrame` may read a window
    /// frame that is no longer there (a window draws straight into its
    /// drawable where it can); headless frames always stay readable.
    void keepNextFrame();
    /// A new frame size in pixels (the window is resized to match when it is
    /// not that size already and not full screen). Uploaded textures survive.
    void resize(int width, int height);

    [[nodiscard]] bool isHeadless() const;
    [[nodiscard]] bool isSoftware() const;
    /// SDL's window id, to match window events; 0 when there is no window.
    [[nodiscard]] std::uint32_t getWindowId() const;
    /// Whether presenting waits for the display's refresh (SDL simulates the
    /// wait where the driver cannot).
    [[nodiscard]] bool isVsync() const;
    /// How long the last `endFrame` spent handing the frame to the display
    /// (with vsync, mostly the wait for the refresh).
    [[nodiscard]] double getLastPresentSeconds() const;
    /// Geometry submissions to SDL since creation.
    [[nodiscard]] std::uint64_t getGeometryCallCount() const;
    /// The frame being drawn, or the last one once it is done: calls,
    /// triangles and (with `setCountPixels`) the pixels covered.
    [[nodiscard]] const DrawCounters& getFrameCounters() const;
    /// Off by default: working out the covered pixels clips every triangle.
    void setCountPixels(bool count);
    /// Textures currently uploaded; a texture's upload goes when it does.
    [[nodiscard]] std::size_t getUploadedTextureCount() const;

    struct Impl;
    explicit SdlRenderer(std::unique_ptr<Impl> impl);

protected:
    void applyClipRect(const std::optional<Rect>& pixels) override;
    void forgetTexture(std::uint64_t textureId) override;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
