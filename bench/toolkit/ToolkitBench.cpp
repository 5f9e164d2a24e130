// Throughput of the toolkit's drawing paths on the real Graphics: letters printed through
// Font::Print, and one ParticleSystem::Update plus Draw with 500 live particles. With scene:1
// everything is drawn into an off-screen target inside one open scene, so the figures hold the
// batch's copies and flushes but no presents; with scene:0 the batch drops every quad, which
// leaves the toolkit's own work. Run under an X server (xvfb-run) from the build folder.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/ParticleSystem.h"
#include "engine/toolkit/Sprite.h"

namespace {

App* BenchApp() {
    static App* app = [] {
        App* a = nullptr;
        if (EngineStartup(false, nullptr, nullptr)) {
            a = new App();
            a->width = 640;
            a->height = 480;
            a->runWhileInactive = true;
            if (!a->Initiate() || a->graphics == nullptr) a = nullptr;
        }
        return a;
    }();
    return app;
}

RenderTarget* Target() {
    static RenderTarget* target = BenchApp()->graphics->CreateTarget(640, 480);
    return target;
}

void BM_FontPrint(benchmark::State& state) {
    App* app = BenchApp();
    if (app == nullptr) {
        state.SkipWithError("no App");
        return;
    }
    Font font(app, "data/font/usr.fnt", false);
    const char* text = "Score 0123456789  Combo x12  The quick brown fox jumps over it.";
    const size_t letters = std::strlen(text);
    const bool scene = state.range(1) != 0;
    if (scene) app->graphics->BeginScene(Target());
    for (auto _ : state) {
        font.Print(20, 100, static_cast<int>(state.range(0)), text);
    }
    if (scene) app->graphics->EndScene();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * letters));
    state.SetLabel("letters");
}
BENCHMARK(BM_FontPrint)->ArgsProduct({{AlignLeft, AlignCenter}, {0, 1}})->ArgNames({"align", "scene"});

// One step of a system kept at 500 live particles: either none die (pure update and draw), or
// they churn (lifetimes about one second, new ones emitted every step).
void BM_ParticlesUpdateDraw(benchmark::State& state) {
    App* app = BenchApp();
    if (app == nullptr) {
        state.SkipWithError("no App");
        return;
    }
    Texture texture = app->graphics->LoadTexture("data/particle/particles.png", 0, false);
    Sprite sprite(app, texture, 0, 0, 32, 32);
    sprite.SetAnchor(16, 16);
    sprite.SetBlend(0);
    ParticleSystem system(app, "data/particle/boom.psi", &sprite);
    if (!system.valid) {
        state.SkipWithError("no particle description");
        return;
    }
    const bool churn = state.range(0) != 0;
    system.info.emitterLifetime = -1.0f;
    system.info.emissionRate = churn ? 520 : 100000;
    system.info.minLife = churn ? 0.9f : 1e9f;
    system.info.maxLife = churn ? 1.0f : 1e9f;
    system.StartAt(320, 240);
    for (int i = 0; i < 200 && system.LiveCount() < ParticleSystem::MaxParticles; ++i) system.Update(0.01f);
    int64_t live = 0;
    const bool scene = state.range(1) != 0;
    if (scene) app->graphics->BeginScene(Target());
    for (auto _ : state) {
        system.Update(0.01f);
        system.Draw();
        live += system.LiveCount();
    }
    if (scene) app->graphics->EndScene();
    state.counters["live"] = benchmark::Counter(static_cast<double>(live), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(live);
    app->graphics->FreeTexture(texture);
}
BENCHMARK(BM_ParticlesUpdateDraw)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"churn", "scene"});

// Update alone, 500 live particles that do not die.
void BM_ParticlesUpdate(benchmark::State& state) {
    App* app = BenchApp();
    if (app == nullptr) {
        state.SkipWithError("no App");
        return;
    }
    Sprite sprite(app, nullptr, 0, 0, 32, 32);
    ParticleSystem system(app, "data/particle/boom.psi", &sprite);
    if (!system.valid) {
        state.SkipWithError("no particle description");
        return;
    }
    system.info.emitterLifetime = -1.0f;
    system.info.emissionRate = 100000;
    system.info.minLife = system.info.maxLife = 1e9f;
    system.StartAt(320, 240);
    system.Update(0.01f);
    for (auto _ : state) system.Update(0.01f);
    state.SetItemsProcessed(state.iterations() * system.LiveCount());
}
BENCHMARK(BM_ParticlesUpdate);

}  // namespace

BENCHMARK_MAIN();
