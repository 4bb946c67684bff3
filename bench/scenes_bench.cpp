// The scenes beside the memcpy baseline: the 3D plane (fire animation plus
// two triangles into 160x128), fadem over the screen picture, and the swarm
// with the show's 1536 balls. Items are destination pixels (balls for the
// swarm), so ns per item reads directly.
#include <benchmark/benchmark.h>

#include <cstring>

#include "effects/fades.h"
#include "effects/fire.h"
#include "effects/plane3d.h"
#include "effects/swarm.h"
#include "pictures/bitmap.h"

namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 128;
constexpr int PIXELS = WIDTH * HEIGHT;
// ENTRY is the entry's length, passed to both init and render. The plane renders at ENTRY/2, one
// million, on every iteration.
constexpr std::int32_t ENTRY = 2000000;

void fire_palette(Bitmap* b) {
    for (int i = 0; i < 256; ++i) {
        // Red reaches 63 at i=126, green rises from i=96 to 63 at i=222, and blue runs from i=192.
        // For example, i=200 gives 63, 52 and 8.
        int red = i / 2 > 63 ? 63 : i / 2;
        int green = i < 96 ? 0 : ((i - 96) / 2 > 63 ? 63 : (i - 96) / 2);
        int blue = i < 192 ? 0 : i - 192;
        b->palette[i] = b->base_palette[i] = rgb18(red, green, blue);
    }
}

void BM_Plane3dRender(benchmark::State& state) {
    Bitmap* texture = create_bitmap(256, 256, DEPTH_CLUT);
    Bitmap* plane = create_bitmap(WIDTH, HEIGHT, DEPTH_CLUT);
    // The fire texture starts empty, and the plane's own render is expected to animate it.
    std::memset(texture->pixels, 0, 256 * 256);
    fire_palette(texture);
    // Half way to the show's last waypoint, the plane fills most of the view.
    CameraWaypoint waypoint = {2000.0f, 2000.0f, -12408.0f, -144.0f, 48.0f, 468.0f};
    // plane3d_reset runs before plane3d_init. The returned state is released by plane3d_done only
    // after the timing loop.
    plane3d_reset();
    EffectState s = plane3d_init(&waypoint, texture, nullptr, ENTRY);
    for (auto _ : state) {
        plane3d_render(s, texture, nullptr, plane, ENTRY / 2, ENTRY);
        benchmark::DoNotOptimize(plane->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
    plane3d_done(s);
    release_bitmap(plane);
    release_bitmap(texture);
}
BENCHMARK(BM_Plane3dRender);

void BM_Fadem(benchmark::State& state) {
    fade_table_build();
    Bitmap* plane = create_bitmap(WIDTH, HEIGHT, DEPTH_CLUT);
    Bitmap* screen = create_bitmap(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
    fire_palette(plane);
    for (int i = 0; i < PIXELS; ++i) {
        // i*7 is truncated to 8 bits, giving a palette index pattern that wraps every 256/7 pixels
        // or so.
        pixels8(plane)[i] = static_cast<std::uint8_t>(i * 7);
        pixels32(screen)[i] = rgb18(i & 63, (i >> 6) & 63, (i >> 3) & 63);
    }
    MaskParams mask = {13, 223, 45, 24};
    EffectState s = fadem_init(&mask, plane, screen, 20000000);
    // A fixed moment, 7 of the entry's 20 seconds, makes every iteration render the same mask.
    std::int32_t elapsed = 7000000;
    for (auto _ : state) {
        fadem_render(s, plane, screen, screen, elapsed, 20000000);
        benchmark::DoNotOptimize(screen->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
    release_bitmap(screen);
    release_bitmap(plane);
}
BENCHMARK(BM_Fadem);

void BM_Swarm1536(benchmark::State& state) {
    Bitmap* screen = create_bitmap(WIDTH, HEIGHT, DEPTH_TRUECOLOR);
    std::memset(screen->pixels, 0, PIXELS * 4);
    SwarmParams params = {64, 32, 0.5f, 0.3f, 0.999f, 0.8f, 1536};
    EffectState s = swarm_init(&params, nullptr, nullptr, 25000000);
    std::int32_t elapsed = 0;
    for (auto _ : state) {
        swarm_render(s, nullptr, nullptr, screen, elapsed, 25000000);
        // Each iteration advances about one frame at 60 per second and wraps at the entry's 25
        // seconds, so the balls keep moving.
        elapsed = (elapsed + 16667) % 25000000;
        benchmark::DoNotOptimize(screen->pixels);
        benchmark::ClobberMemory();
    }
    // Items are balls here, not pixels, so the rate reads per ball.
    state.SetItemsProcessed(state.iterations() * params.count);
    release_bitmap(screen);
}
BENCHMARK(BM_Swarm1536);

}  // namespace
