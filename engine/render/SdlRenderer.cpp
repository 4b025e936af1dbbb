#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/render/DrawCounters.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

struct UploadedTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int width = 0;
    int height = 0;
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
    // Every texel has alpha 255.
    bool opaque = false;
};

void noteSoftwareFallback(const char* reason) {
    static bool noted = false;
    if (noted) return;
    noted = true;
    std::fprintf(stderr, "OpenGL rendering unavailable (%s); drawing with SDL's software renderer\n", reason);
}

bool isOpaque(const std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) return false;
    }
    return true;
}

/// (value x alpha + 127) / 255, rounded as that division rounds, without
/// dividing: exact for every pair of bytes.
unsigned timesAlpha(unsigned value, unsigned alpha) {
    const unsigned t = value * alpha + 128;
    return (t + (t >> 8)) >> 8;
}

void premultiply(const std::vector<std::uint8_t>& rgba, std::vector<std::uint8_t>& out) {
    out.resize(rgba.size());
    const std::uint8_t* in = rgba.data();
    std::uint8_t* to = out.data();
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned alpha = in[i + 3];
        to[i] = static_cast<std::uint8_t>(timesAlpha(in[i], alpha));
        to[i + 1] = static_cast<std::uint8_t>(timesAlpha(in[i + 1], alpha));
        to[i + 2] = static_cast<std::uint8_t>(timesAlpha(in[i + 2], alpha));
        to[i + 3] = static_cast<std::uint8_t>(alpha);
    }
}

// The factor must lie within 0 to 1, or the product may not fit a byte.
std::uint8_t scaleChannel(std::uint8_t value, float factor) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(value) * factor));
}

}  // namespace

struct SdlRenderer::Impl {
    bool headless = false;
    bool software = false;
    bool videoInitialised = false;
    // Textures keep premultiplied texels and a (one, one - source alpha)
    // blend, so linear filtering does not bleed the colour of transparent
    // texels into edges. The software renderer has no such blend: it keeps
    // straight alpha.
    bool premultiplied = false;
    SDL_BlendMode blendMode = SDL_BLENDMODE_BLEND;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless software target
    SDL_Texture* target = nullptr;
    int width = 0;
    int height = 0;
    bool vsync = false;
    double lastPresentSeconds = 0.0;
    bool clipEmpty = false;
    // A window on OpenGL whose drawable is the frame's size draws straight
    // into it: copying a frame-sized target to the window each frame was a
    // whole frame of rasterising more. The target then serves only frames
    // whose window has another size (a resize not yet applied).
    bool direct = false;
    bool keepNext = false;
    bool keptValid = false;
    std::vector<std::uint8_t> kept;
    // Where draws land: the clip in whole pixels, or the frame.
    Rect clip;
    std::uint64_t geometryCalls = 0;
    DrawCounters frameCounters;
    bool countPixels = false;
    std::unordered_map<std::uint64_t, UploadedTexture> textures;
    std::vector<Vertex> scratch;
    // The last `prepare` found every vertex fully transparent. Both blends
    // then leave every pixel as it was (the source is multiplied by, or is,
    // an alpha of 0), so such a draw is not sent at all: a faded-out layer
    // costs the rasteriser nothing.
    bool preparedClear = false;
    // ... or every vertex opaque and no global fade (the input as it came).
    bool preparedOpaque = false;
    // Separate from scratch because the vertices being split may themselves live in scratch.
    std::vector<Vertex> swVertices;
    std::vector<std::uint32_t> swIndices;
    std::vector<std::uint8_t> premultipliedPixels;

    // The order matters: SDL_DestroyRenderer frees the textures still attached to it, so they go
    // first. The renderer goes before the window or surface it draws on, and the video subsystem
    // goes last.
    ~Impl() {
        for (auto& entry : textures) SDL_DestroyTexture(entry.second.texture);
        textures.clear();
        if (target != nullptr) SDL_DestroyTexture(target);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (surface != nullptr) SDL_FreeSurface(surface);
        if (videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    /// After OpenGL failed: the window was made for it, so the software path
    /// starts again without one.
    void dropOpenGlWindow(const char* reason) {
        // Printed before the window is destroyed, because the reason may point into SDL's error
        // buffer, which a later SDL call can overwrite.
        noteSoftwareFallback(reason);
        if (window != nullptr) SDL_DestroyWindow(window);
        window = nullptr;
    }

    void chooseBlendMode() {
        SDL_BlendMode custom = SDL_ComposeCustomBlendMode(
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
            SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        // Setting the mode doubles as the test for support: a driver that cannot do the custom
        // blend returns an error, and straight alpha is used instead.
        premultiplied = !software && SDL_SetRenderDrawBlendMode(renderer, custom) == 0;
        blendMode = premultiplied ? custom : SDL_BLENDMODE_BLEND;
        SDL_SetRenderDrawBlendMode(renderer, blendMode);
    }

    bool makeTarget() {
        if (target != nullptr) SDL_DestroyTexture(target);
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (target == nullptr) return false;
        // The finished frame must replace what is in the window, whatever alpha the target holds.
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        return true;
    }

    SDL_Texture* upload(Texture& texture) {
        UploadedTexture& entry = textures[texture.getId()];
        if (entry.texture != nullptr && entry.version == texture.getVersion()) return entry.texture;
        int w = texture.getPixelsWide();
        int h = texture.getPixelsHigh();
        if (entry.texture == nullptr || entry.width != w || entry.height != h) {
            if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
            entry.texture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
            if (entry.texture == nullptr) {
                textures.erase(texture.getId());
                return nullptr;
            }
            entry.width = w;
            entry.height = h;
            SDL_SetTextureBlendMode(entry.texture, blendMode);
            entry.blendMode = blendMode;
            entry.scaleMode = SDL_ScaleModeLinear;
            SDL_SetTextureScaleMode(entry.texture, entry.scaleMode);
        }
        const std::vector<std::uint8_t>& pixels = texture.getPixels();
        const void* data = pixels.data();
        // Only the premultiplied blend is ever switched off for opaque
        // textures. An opaque texture premultiplied is itself, so it is
        // uploaded as it is, without a copy (backgrounds, a first frame's
        // largest images).
        const bool opaque = premultiplied && isOpaque(pixels);
        if (premultiplied && !opaque) {
            premultiply(pixels, premultipliedPixels);
            data = premultipliedPixels.data();
        }
        entry.opaque = opaque;
        SDL_UpdateTexture(entry.texture, nullptr, data, w * 4);
        entry.version = texture.getVersion();
        return entry.texture;
    }

    /// An opaque texture drawn in opaque vertex colours replaces what lies
    /// under it: the premultiplied blend would give source + destination x 0,
    /// the very source, so blending is switched off for such draws and the
    /// rasteriser need not read the destination. (The software renderer's
    /// blend rounds on its own; it keeps blending.)
    void applyBlendMode(std::uint64_t id, bool opaqueVertices) {
        auto it = textures.find(id);
        if (it == textures.end()) return;
        const SDL_BlendMode mode =
            premultiplied && opaqueVertices && it->second.opaque ? SDL_BLENDMODE_NONE : blendMode;
        if (mode != it->second.blendMode) {
            SDL_SetTextureBlendMode(it->second.texture, mode);
            it->second.blendMode = mode;
        }
    }

    void applyScaleMode(std::uint64_t id, const TexParams& params) {
        auto it = textures.find(id);
        if (it == textures.end()) return;
        // SDL has one scale mode for both shrinking and enlarging, so linear wins if either filter
        // asks for it. The entry must exist already, which is why drawing uploads first.
        bool linear = params.magFilter == TextureFilter::Linear || params.minFilter == TextureFilter::Linear;
        SDL_ScaleMode mode = linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
        if (mode != it->second.scaleMode) {
            SDL_SetTextureScaleMode(it->second.texture, mode);
            it->second.scaleMode = mode;
        }
    }

    /// The vertices as SDL should get them: global opacity applied and, for
    /// premultiplied blending, colour scaled by alpha. Unchanged input is
    /// passed through without a copy.
    std::span<const Vertex> prepare(std::span<const Vertex> vertices, float globalOpacity) {
        bool opaque = globalOpacity >= 1.0f && std::all_of(vertices.begin(), vertices.end(),
                                                           [](const Vertex& v) { return v.color.a == 255; });
        preparedClear = false;
        preparedOpaque = opaque;
        if (opaque) return vertices;
        scratch.assign(vertices.begin(), vertices.end());
        bool clear = true;
        for (Vertex& v : scratch) {
            v.color.a = scaleChannel(v.color.a, globalOpacity);
            clear = clear && v.color.a == 0;
            if (premultiplied) {
                float a = static_cast<float>(v.color.a) / 255.0f;
                v.color.r = scaleChannel(v.color.r, a);
                v.color.g = scaleChannel(v.color.g, a);
                v.color.b = scaleChannel(v.color.b, a);
            }
        }
        preparedClear = clear;
        return scratch;
    }

    /// SDL's software renderer turns two triangles that form an upright
    /// rectangle into a blit and loses a texture mapping turned by 90 degrees
    /// (rotated atlas frames, sprites turned a quarter). Such quads are split into four triangles around
    /// their centre, which no longer look like a rectangle.
    bool splitTurnedQuads(std::span<const Vertex>& vertices, std::span<const std::uint32_t>& indices) {
        // Recognises the index order that QuadBuffer writes (0, 1, 2, 2, 1, 3) and compares the
        // main direction of the bottom edge on screen and in the texture. An edge from (0, 0) to
        // (10, 0) with texture coordinates from (0.1, 0.2) to (0.1, 0.5) runs across the screen
        // but down the texture, so it counts as turned.
        auto turned = [&](std::size_t q) {
            const std::uint32_t* i = &indices[q];
            if (i[3] != i[2] || i[4] != i[1]) return false;
            const Vertex& bl = vertices[i[0]];
            const Vertex& br = vertices[i[1]];
            bool acrossScreen =
                std::fabs(br.position.x - bl.position.x) >= std::fabs(br.position.y - bl.position.y);
            bool acrossTexture =
                std::fabs(br.texCoord.x - bl.texCoord.x) >= std::fabs(br.texCoord.y - bl.texCoord.y);
            return acrossScreen != acrossTexture;
        };
        bool any = false;
        // A first pass only looks, so a batch without turned quads is submitted with no copying.
        for (std::size_t q = 0; q + 6 <= indices.size() && !any; q += 6) any = turned(q);
        if (!any) return false;
        swVertices.assign(vertices.begin(), vertices.end());
        swIndices.clear();
        for (std::size_t q = 0; q < indices.size(); q += 6) {
            // The length is tested first, so turned never reads past the end. A trailing group of
            // fewer than six indices is copied as it stands.
            if (q + 6 > indices.size() || !turned(q)) {
                swIndices.insert(
                    swIndices.end(), indices.begin() + static_cast<std::ptrdiff_t>(q),
                    indices.begin() + static_cast<std::ptrdiff_t>(std::min(q + 6, indices.size())));
                continue;
            }
            const std::uint32_t bl = indices[q], br = indices[q + 1], tl = indices[q + 2],
                                tr = indices[q + 5];
            Vertex centre = vertices[bl];
            // The middle of the bl-tr diagonal is the centre of any parallelogram, so this holds
            // for rotated and skewed quads too.
            centre.position = (vertices[bl].position + vertices[tr].position) * 0.5f;
            centre.texCoord = (vertices[bl].texCoord + vertices[tr].texCoord) * 0.5f;
            const auto c = static_cast<std::uint32_t>(swVertices.size());
            swVertices.push_back(centre);
            // Four triangles around the centre turn 6 indices into 12. The corners keep their old
            // numbers because the original vertices were copied to the front of swVertices.
            swIndices.insert(swIndices.end(), {bl, br, c, br, tr, c, tr, tl, c, tl, bl, c});
        }
        // The spans are switched only after the loop, since turned reads through them.
        vertices = swVertices;
        indices = swIndices;
        return true;
    }

    /// The drawable being drawn into: the window's in direct drawing.
    std::vector<std::uint8_t> readBack() {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                         4);
        SDL_RenderSetClipRect(renderer, nullptr);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4) != 0)
            return {};
        return pixels;
    }

    void submit(SDL_Texture* texture, std::span<const Vertex> vertices,
                std::span<const std::uint32_t> indices) {
        static_assert(sizeof(RGBA8) == sizeof(SDL_Color));
        if (vertices.empty() || indices.empty() || clipEmpty) return;
        if (software && texture != nullptr) splitTurnedQuads(vertices, indices);
        const auto* base = reinterpret_cast<const std::uint8_t*>(vertices.data());
        constexpr int stride = static_cast<int>(sizeof(Vertex));
        SDL_RenderGeometryRaw(renderer, texture,
                              reinterpret_cast<const float*>(base + offsetof(Vertex, position)), stride,
                              reinterpret_cast<const SDL_Color*>(base + offsetof(Vertex, color)), stride,
                              reinterpret_cast<const float*>(base + offsetof(Vertex, texCoord)), stride,
                              static_cast<int>(vertices.size()), indices.data(),
                              static_cast<int>(indices.size()), static_cast<int>(sizeof(std::uint32_t)));
        ++geometryCalls;
        frameCounters.add(vertices, indices, clip, countPixels);
    }
};

namespace {

bool initVideo(bool headless) {
    // The offscreen driver can only be chosen while video is not yet running; otherwise this just
    // adds a reference to whichever driver is active. The hint is reset so that a later windowed
    // start picks its driver normally.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && headless) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        return ok;
    }
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

/// Mesa's drivers, once unloaded, leave behind allocations that leak checkers
/// report as lost; so the first OpenGL renderer keeps SDL video and its GL
/// library loaded for the rest of the process.
void keepOpenGlLoaded() {
    // The extra reference taken here is never given back, so renderers that come and go do not
    // bring the count to zero. A failed attempt is repeated next time.
    static bool kept = false;
    if (kept) return;
    kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (kept) SDL_GL_LoadLibrary(nullptr);
}

SDL_Renderer* createOpenGlRenderer(SDL_Window* window, bool vsync) {
    keepOpenGlLoaded();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    // Asking for a driver by name makes SDL turn batching off by default, so it is requested
    // explicitly.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    if (renderer == nullptr) return nullptr;
    SDL_RendererInfo info{};
    // SDL may treat the driver hint as a preference and pick another one, so the name is checked.
    // The error is set after the destroy call, so that the caller's SDL_GetError reports this
    // cause.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name) != "opengl") {
        SDL_DestroyRenderer(renderer);
        SDL_SetError("SDL chose a renderer other than OpenGL");
        return nullptr;
    }
    return renderer;
}

/// What both kinds of renderer do once SDL has given them a renderer.
std::unique_ptr<SdlRenderer> finishRenderer(std::unique_ptr<SdlRenderer::Impl> impl) {
    // Settled before any texture is uploaded, because upload reads both the blend mode and the
    // premultiplied flag.
    impl->chooseBlendMode();
    if (!impl->makeTarget()) {
        std::fprintf(stderr, "cannot create the frame target: %s\n", SDL_GetError());
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(std::move(impl));
}

}  // namespace

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::createWindowed(const std::string& title, int width, int height,
                                                         const Options& options) {
    auto impl = std::make_unique<Impl>();
    impl->width = std::max(1, width);
    impl->height = std::max(1, height);
    if (!initVideo(false)) {
        std::fprintf(stderr, "cannot initialise SDL video: %s\n", SDL_GetError());
        return nullptr;
    }
    // Set straight after the successful start, so that each early return below releases the
    // subsystem through the destructor.
    impl->videoInitialised = true;
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!options.forceSoftware) {
        impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        impl->width, impl->height, windowFlags | SDL_WINDOW_OPENGL);
        if (impl->window != nullptr) impl->renderer = createOpenGlRenderer(impl->window, options.vsync);
        if (impl->renderer == nullptr) impl->dropOpenGlWindow(SDL_GetError());
    }
    if (impl->renderer == nullptr) {
        impl->software = true;
        impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        impl->width, impl->height, windowFlags);
        if (impl->window == nullptr) {
            std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
            return nullptr;
        }
        Uint32 flags = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
        if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
        if (impl->renderer == nullptr) {
            std::fprintf(stderr, "cannot create a renderer: %s\n", SDL_GetError());
            return nullptr;
        }
    }
    // Full screen, or a window manager that had its say, may have opened it
    // at another size than asked.
    int openedWidth = 0;
    int openedHeight = 0;
    SDL_GetWindowSize(impl->window, &openedWidth, &openedHeight);
    if (openedWidth > 0 && openedHeight > 0) {
        impl->width = openedWidth;
        impl->height = openedHeight;
    }
    SDL_RendererInfo info{};
    // Vsync is only a request at creation, so what the renderer reports is kept instead of the
    // option.
    impl->vsync =
        SDL_GetRendererInfo(impl->renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return finishRenderer(std::move(impl));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createHeadless(int width, int height, const Options& options) {
    auto impl = std::make_unique<Impl>();
    impl->headless = true;
    impl->width = std::max(1, width);
    impl->height = std::max(1, height);
    if (!options.forceSoftware) {
        const char* failure = nullptr;
        if (initVideo(true)) {
            impl->videoInitialised = true;
            impl->window = SDL_CreateWindow("offscreen", 0, 0, impl->width, impl->height,
                                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (impl->window != nullptr) impl->renderer = createOpenGlRenderer(impl->window, false);
        }
        if (impl->renderer == nullptr) failure = SDL_GetError();
        if (failure != nullptr) {
            impl->dropOpenGlWindow(failure);
            // The subsystem is released now because the surface path does not need it. Clearing
            // the flag keeps the destructor from releasing it a second time.
            if (impl->videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
            impl->videoInitialised = false;
        }
    }
    if (impl->renderer == nullptr) {
        // Needs no video driver at all: SDL draws into a plain surface.
        impl->software = true;
        impl->surface =
            SDL_CreateRGBSurfaceWithFormat(0, impl->width, impl->height, 32, SDL_PIXELFORMAT_RGBA32);
        // SDL does not take ownership of the surface, so Impl keeps the pointer and frees it after
        // the renderer.
        if (impl->surface != nullptr) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
        if (impl->renderer == nullptr) {
            std::fprintf(stderr, "cannot create a software renderer: %s\n", SDL_GetError());
            return nullptr;
        }
    }
    return finishRenderer(std::move(impl));
}

void SdlRenderer::beginFrame(RGBA8 clearColor) {
    Impl& d = *m_impl;
    d.direct = false;
    if (!d.headless && !d.software) {
        int outputWidth = 0;
        int outputHeight = 0;
        d.direct = SDL_GetRendererOutputSize(d.renderer, &outputWidth, &outputHeight) == 0 &&
                   outputWidth == d.width && outputHeight == d.height;
    }
    d.keptValid = false;
    SDL_SetRenderTarget(d.renderer, d.direct ? nullptr : d.target);
    SDL_RenderSetClipRect(d.renderer, nullptr);
    d.clipEmpty = false;
    d.frameCounters = {};
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(d.renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(d.renderer);
    SDL_SetRenderDrawBlendMode(d.renderer, d.blendMode);
    applyClipRect(getClipRect());
}

void SdlRenderer::endFrame() {
    Impl& d = *m_impl;
    if (d.headless) {
        SDL_RenderFlush(d.renderer);
        return;
    }
    if (d.direct) {
        // What is presented may be gone from the drawable afterwards.
        if (d.keepNext) {
            d.kept = d.readBack();
            d.keptValid = true;
        }
    } else {
        SDL_SetRenderTarget(d.renderer, nullptr);
        SDL_RenderSetClipRect(d.renderer, nullptr);
        SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
        SDL_RenderClear(d.renderer);
        SDL_RenderCopy(d.renderer, d.target, nullptr, nullptr);
    }
    d.keepNext = false;
    const auto start = std::chrono::steady_clock::now();
    SDL_RenderPresent(d.renderer);
    d.lastPresentSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Size2 SdlRenderer::getFrameSize() const {
    return {static_cast<float>(m_impl->width), static_cast<float>(m_impl->height)};
}

void SdlRenderer::drawTriangles(Texture& texture, std::span<const Vertex> vertices,
                                std::span<const std::uint32_t> indices) {
    Impl& d = *m_impl;
    if (vertices.empty() || indices.empty() || d.clipEmpty) return;
    SDL_Texture* uploaded = d.upload(texture);
    if (uploaded == nullptr) return;
    d.applyScaleMode(texture.getId(), texture.getTexParameters());
    const std::span<const Vertex> prepared = d.prepare(vertices, getGlobalOpacity());
    if (d.preparedClear) return;
    d.applyBlendMode(texture.getId(), d.preparedOpaque);
    d.submit(uploaded, prepared, indices);
}

void SdlRenderer::drawColoredTriangles(std::span<const Vertex> vertices,
                                       std::span<const std::uint32_t> indices) {
    Impl& d = *m_impl;
    if (vertices.empty() || indices.empty() || d.clipEmpty) return;
    const std::span<const Vertex> prepared = d.prepare(vertices, getGlobalOpacity());
    if (d.preparedClear) return;
    d.submit(nullptr, prepared, indices);
}

void SdlRenderer::applyClipRect(const std::optional<Rect>& pixels) {
    Impl& d = *m_impl;
    if (!pixels) {
        d.clipEmpty = false;
        d.clip = Rect(0.0f, 0.0f, static_cast<float>(d.width), static_cast<float>(d.height));
        SDL_RenderSetClipRect(d.renderer, nullptr);
        return;
    }
    int x0 = static_cast<int>(std::lround(pixels->minX()));
    int y0 = static_cast<int>(std::lround(pixels->minY()));
    int x1 = static_cast<int>(std::lround(pixels->maxX()));
    int y1 = static_cast<int>(std::lround(pixels->maxY()));
    // SDL reads an empty rectangle as "no clipping"; here it must hide everything.
    d.clipEmpty = x1 <= x0 || y1 <= y0;
    if (d.clipEmpty) return;
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(d.renderer, &rect);
    // SDL keeps the clip inside the target as well.
    const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
    const int cx1 = std::min(x1, d.width), cy1 = std::min(y1, d.height);
    d.clip = Rect(static_cast<float>(cx0), static_cast<float>(cy0),
                  static_cast<float>(std::max(0, cx1 - cx0)), static_cast<float>(std::max(0, cy1 - cy0)));
}

void SdlRenderer::forgetTexture(std::uint64_t textureId) {
    auto it = m_impl->textures.find(textureId);
    // A texture that this renderer never uploaded has no entry, since the notice goes to all live
    // renderers.
    if (it == m_impl->textures.end()) return;
    SDL_DestroyTexture(it->second.texture);
    m_impl->textures.erase(it);
}

void SdlRenderer::keepNextFrame() { m_impl->keepNext = true; }

std::vector<std::uint8_t> SdlRenderer::readPixels() {
    Impl& d = *m_impl;
    if (d.direct) {
        if (d.keptValid) return d.kept;
        std::vector<std::uint8_t> pixels = d.readBack();
        applyClipRect(getClipRect());
        return pixels;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(d.renderer);
    SDL_SetRenderTarget(d.renderer, d.target);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) *
                                     4);
    int status =
        SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), d.width * 4);
    SDL_SetRenderTarget(d.renderer, previous);
    if (previous == d.target) applyClipRect(getClipRect());
    if (status != 0) return {};
    return pixels;
}

void SdlRenderer::resize(int width, int height) {
    Impl& d = *m_impl;
    width = std::max(1, width);
    height = std::max(1, height);
    // A full-screen window keeps its size; only the frame target below changes then.
    if (!d.headless && (SDL_GetWindowFlags(d.window) & SDL_WINDOW_FULLSCREEN) == 0) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(d.window, &w, &h);
        if (w != width || h != height) SDL_SetWindowSize(d.window, width, height);
    }
    if (width == d.width && height == d.height) return;
    // Stored first because makeTarget reads them. The old frame's pixels go with the old target,
    // and the next beginFrame binds the new one.
    d.width = width;
    d.height = height;
    if (!d.makeTarget()) std::fprintf(stderr, "cannot resize the frame target: %s\n", SDL_GetError());
}

bool SdlRenderer::isHeadless() const { return m_impl->headless; }

bool SdlRenderer::isSoftware() const { return m_impl->software; }

std::uint32_t SdlRenderer::getWindowId() const {
    // The hidden window of a headless renderer is not exposed. SDL does not use 0 as a window id,
    // so it can stand for none.
    return m_impl->window != nullptr && !m_impl->headless ? SDL_GetWindowID(m_impl->window) : 0;
}

bool SdlRenderer::isVsync() const { return m_impl->vsync; }

double SdlRenderer::getLastPresentSeconds() const { return m_impl->lastPresentSeconds; }

// Counts submissions to SDL since creation, not per frame; draws skipped as empty or fully clipped
// are left out.
std::uint64_t SdlRenderer::getGeometryCallCount() const { return m_impl->geometryCalls; }

const DrawCounters& SdlRenderer::getFrameCounters() const { return m_impl->frameCounters; }

void SdlRenderer::setCountPixels(bool count) { m_impl->countPixels = count; }

std::size_t SdlRenderer::getUploadedTextureCount() const { return m_impl->textures.size(); }

}  // namespace eng
