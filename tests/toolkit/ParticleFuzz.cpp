// Fuzz target of the particle description reader and the simulation running on what it read:
// the first 128 bytes are the description, any bytes after them steer the updates. The run ends
// after 40 updates or once about 2 000 particle updates are done, whichever comes first, and
// draws every eighth update and the last: a full system of 500 particles over 40 updates, each
// drawn, cost several milliseconds an input and added no coverage over a shorter run.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/app/App.h"
#include "engine/app/Random.h"
#include "engine/toolkit/ParticleSystem.h"
#include "engine/toolkit/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static App* app = [] {
        App* a = new App();
        a->random = new Random(1);
        return a;
    }();
    app->random->seed = 1;
    // The App has no Graphics: drawing goes through all the arithmetic and submits nothing.
    static Sprite sprite(app, nullptr, 0, 0, 16, 16);
    static ParticleSystem fresh(app, nullptr, &sprite);
    static ParticleSystem system(app, nullptr, &sprite);
    system = fresh;
    if (!system.ReadDescription(data, size)) return 0;

    system.MoveTo(100, 100);
    system.Start();
    size_t at = ParticleSystem::DescriptionSize;
    int32_t particleUpdates = 0;
    for (int step = 0; step < 40 && particleUpdates < 2000; ++step) {
        float dt = 0.016f;
        if (at + 4 <= size) {
            std::memcpy(&dt, data + at, 4);
            at += 4;
        }
        particleUpdates += system.LiveCount();
        system.Update(dt);
        system.MoveTo(100 + step * 3.0f, 100 - step * 2.0f, (step & 1) != 0);
        if (step % 8 == 0 || step == 39 || particleUpdates >= 2000) system.Draw();
    }
    return 0;
}
