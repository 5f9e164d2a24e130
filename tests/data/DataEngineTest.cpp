// The committed data files through the engine's own loaders, as the game loads them: pictures
// decode to the sizes the game draws them at, the five fonts have every printable ASCII letter on
// one baseline band with the colours their tints need, every sound loads as an effect or a
// stream, and the spark description starts a short burst that dies out before a level ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/ParticleSystem.h"
#include "engine/toolkit/Sprite.h"
#include "tests/support/Display.h"
#include "tests/support/Pictures.h"

namespace {

using testsupport::HaveDisplay;

// One engine and one 640 x 480 window for the whole program, as the game starts them.
class EngineData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HaveDisplay()) return;
        if (!EngineStartup(true, nullptr, nullptr)) return;
        app = new App();
        app->SetTitle("Vorelin data test");
        app->width = 640;
        app->height = 480;
        app->runWhileInactive = true;
        if (!app->Initiate()) {
            app->Shutdown();
            delete app;
            app = nullptr;
        }
    }
    static void TearDownTestSuite() {
        if (app) {
            app->Shutdown();
            delete app;
            app = nullptr;
        }
        if (HaveDisplay()) EngineShutdown();
    }
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no display";
        ASSERT_NE(app, nullptr) << "the engine or its window did not start";
        ASSERT_NE(app->graphics, nullptr) << "the window has no Graphics";
    }

    static App* app;
};

App* EngineData::app = nullptr;

TEST_F(EngineData, PicturesDecodeToTheSizesTheGameDrawsThemAt) {
    struct Case {
        std::string name;
        int width, height;
    };  // 0: any size
    std::vector<Case> cases = {
        {"data/image/chart.png", 400, 400},
        {"data/image/screen.jpg", 640, 480},
        {"data/image/butterfly.png", 1000, 1064},
        {"data/image/door.jpg", 320, 480},
        {"data/image/ready.png", 400, 135},
        {"data/image/pause.jpg", 640, 480},
        {"data/image/mouse.jpg", 200, 40},
        {"data/image/vesk.jpg", 300, 400},
        {"data/image/score.png", 0, 0},
        {"data/image/combo.png", 0, 0},
        {"data/image/frame.png", 0, 0},
        {"data/image/title.png", 0, 0},
        {"data/image/girl.png", 0, 0},
        {"data/image/press.png", 0, 0},
    };
    for (int i = 1; i <= 10; ++i) cases.push_back({"data/image/bg/bg_" + std::to_string(i) + ".jpg", 640, 480});
    for (int i = 1; i <= 5; ++i) cases.push_back({"data/image/flower/flower_" + std::to_string(i) + ".png", 0, 0});
    Graphics* graphics = app->graphics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture texture = graphics->LoadTexture(c.name.c_str(), 0, false);
        ASSERT_NE(texture, nullptr);
        int32_t width = graphics->TextureWidth(texture, true);
        int32_t height = graphics->TextureHeight(texture, true);
        if (c.width) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        } else {
            EXPECT_GT(width, 0);
            EXPECT_GT(height, 0);
        }
        graphics->FreeTexture(texture);
    }
    // The spark sprite is the 32 x 32 cell at (32, 32).
    Texture particles = graphics->LoadTexture("data/particle/particles.png", 0, false);
    ASSERT_NE(particles, nullptr);
    EXPECT_GE(graphics->TextureWidth(particles, true), 64);
    EXPECT_GE(graphics->TextureHeight(particles, true), 64);
    graphics->FreeTexture(particles);
}

struct Atlas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

TEST_F(EngineData, FontsHaveEveryPrintableLetterOnOneBandWithTheColoursTheirTintsNeed) {
    // white: letters white, so that the game's tint colours them; otherwise baked colours.
    struct Case {
        const char* name;
        float minHeight, maxHeight;
        bool white;
    };
    const Case cases[] = {
        {"Arial_12", 12, 18, true},  // the version/FPS overlay
        {"usr", 22, 36, true},       // score, lives, time, results
        {"best", 14, 24, true},      // the best-score line
        {"brush", 30, 46, true},     // the romaji, tinted black
        {"combo", 24, 40, false},    // the combo count, drawn untinted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fnt = std::string("data/font/") + c.name + ".fnt";
        Font font(app, fnt.c_str(), false);
        ASSERT_NE(font.texture, nullptr);
        const float atlasWidth = float(app->graphics->TextureWidth(font.texture, true));
        const float atlasHeight = float(app->graphics->TextureHeight(font.texture, true));
        EXPECT_GE(font.height, c.minHeight);
        EXPECT_LE(font.height, c.maxHeight);
        for (int code = 0x20; code <= 0x7E; ++code) {
            const Sprite* letter = font.letters[code];
            ASSERT_NE(letter, nullptr) << "no letter for 0x" << std::hex << code;
            // Every letter spans the same band, so Print keeps one baseline.
            EXPECT_EQ(letter->height, font.height) << char(code);
            EXPECT_GE(letter->texX, 0.0f);
            EXPECT_GE(letter->texY, 0.0f);
            EXPECT_LE(letter->texX + letter->width, atlasWidth) << char(code);
            EXPECT_LE(letter->texY + letter->height, atlasHeight) << char(code);
        }
        // The space moves the pen: "1 2" is wider than "12" by about a space.
        float gap = font.MeasureWidth("1 2", false) - font.MeasureWidth("12", false);
        EXPECT_GE(gap, font.height * 0.15f);
        EXPECT_LE(gap, font.height * 0.6f);

        // The atlas colours under the letter H: the most opaque pixels are the fill.
        Atlas atlas;
        std::string png = std::string("data/font/") + c.name + ".png";
        testsupport::Picture picture;
        ASSERT_TRUE(picture.Load(png));
        atlas.width = picture.width;
        atlas.height = picture.height;
        atlas.rgba = picture.Rgba();
        const Sprite* h = font.letters[static_cast<unsigned char>('H')];
        int opaque = 0, white = 0, coloured = 0;
        for (int y = int(h->texY); y < int(h->texY + h->height); ++y) {
            for (int x = int(h->texX); x < int(h->texX + h->width); ++x) {
                const uint8_t* p = &atlas.rgba[(size_t(y) * atlas.width + x) * 4];
                if (p[3] < 250) continue;
                ++opaque;
                white += p[0] >= 245 && p[1] >= 245 && p[2] >= 245;
                coloured += p[0] >= 180 && p[0] > p[2] + 60;  // gold or red-brown
            }
        }
        ASSERT_GT(opaque, 4);
        if (c.white)
            EXPECT_GE(white * 2, opaque) << "the fill is not white";
        else
            EXPECT_GE(coloured * 2, opaque) << "the letters carry no colour of their own";
    }
}

// The screen as a snapshot shows it after a frame: 0xRRGGBB, top row first.
struct Screen {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Draws one frame of text with the font over a plain background and reads it back.
bool PrintAndRead(App* app, Font& font, Color background, const char* text, Screen& screen) {
    Graphics* graphics = app->graphics;
    if (!graphics->BeginScene(nullptr)) return false;
    graphics->Clear(background);
    font.Print(20.0f, 20.0f, AlignLeft, text);
    graphics->EndScene();
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base && *base ? base : ".") + "/vorelin_data_font_shot.bmp";
    graphics->SaveSnapshot(path.c_str());
    testsupport::Picture shot;
    const bool loaded = shot.Load(path);
    std::remove(path.c_str());
    if (!loaded) return false;
    screen.width = shot.width;
    screen.height = shot.height;
    screen.pixels.resize(shot.pixels.size());
    for (size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = shot.pixels[i] & 0xFFFFFFu;
    return true;
}

int Channel(uint32_t rgb, int shift) { return int((rgb >> shift) & 0xFF); }

bool Near(uint32_t rgb, uint32_t want, int tolerance) {
    for (int shift : {16, 8, 0})
        if (std::abs(Channel(rgb, shift) - Channel(want, shift)) > tolerance) return false;
    return true;
}

TEST_F(EngineData, PrintedLettersTakeTheGamesTintsOrTheirOwnColours) {
    // usr and best are tinted over the play background, brush black on the light target panel;
    // combo keeps its baked gold. The letter body must show the tint (or the gold), and the
    // tinted outlined font a dark edge around it.
    struct Case {
        const char* name;
        Color tint;
        Color background;
        uint32_t body;
        bool darkEdge;
    };
    const Case cases[] = {
        {"usr", 0xFFFFD7EA, 0xFF608060, 0xFFD7EA, true},
        {"usr", 0xFFC1FFC1, 0xFF000000, 0xC1FFC1, false},  // the result screen
        {"best", 0xFF8A6C6C, 0xFFE0D8C0, 0x8A6C6C, false},
        {"brush", 0xFF000000, 0xFFF0E8D0, 0x000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fnt = std::string("data/font/") + c.name + ".fnt";
        Font font(app, fnt.c_str(), false);
        font.SetTint(c.tint);
        Screen screen;
        ASSERT_TRUE(PrintAndRead(app, font, c.background, "HEH 88", screen));
        int body = 0, dark = 0, other = 0;
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                uint32_t p = screen.At(x, y);
                if (Near(p, c.background & 0xFFFFFF, 2)) continue;
                // Everything drawn lies on the printed line: from the line top, one band high.
                if (y < 20 || y >= 20 + int(font.height) || x < 10) ++other;
                if (Near(p, c.body, 6)) ++body;
                if (Channel(p, 16) < 70 && Channel(p, 8) < 70 && Channel(p, 0) < 70) ++dark;
            }
        }
        EXPECT_GT(body, 100) << "the letters do not show the tint";
        if (c.darkEdge) {
            EXPECT_GT(dark, 50) << "no dark outline";
        }
        EXPECT_EQ(other, 0) << "pixels drawn outside the printed line";
    }
    Font combo(app, "data/font/combo.fnt", false);
    combo.SetScale(1.3f);
    Screen screen;
    ASSERT_TRUE(PrintAndRead(app, combo, 0xFF608060, "x 12", screen));
    int gold = 0;
    for (uint32_t p : screen.pixels) gold += Channel(p, 16) > 220 && Channel(p, 8) > 140 && Channel(p, 0) < 150;
    EXPECT_GT(gold, 100) << "the combo count is not gold";
}

TEST_F(EngineData, TextFitsWhereTheScreensPrintIt) {
    // The play screen's lines on a 640 x 480 frame: lives at x 610, time at (535, 423) above the
    // frame's lower edge, the combo count at x 530 at scale 1.3, the romaji at (80, 412) inside
    // the 70-pixel target frame at y 410.
    Font usr(app, "data/font/usr.fnt", false);
    Font combo(app, "data/font/combo.fnt", false);
    Font brush(app, "data/font/brush.fnt", false);
    Font best(app, "data/font/best.fnt", false);
    EXPECT_LT(610.0f + usr.MeasureWidth("5", false), 640.0f);
    EXPECT_LT(535.0f + usr.MeasureWidth("59:59", false), 640.0f);
    EXPECT_LT(423.0f + usr.height, 480.0f);
    EXPECT_LT(6.0f + usr.height, 36.0f) << "the score line runs into the best line below it";
    EXPECT_LT(10.0f + best.MeasureWidth("BEST: 99999", false), 320.0f);
    combo.SetScale(1.3f);
    EXPECT_LT(530.0f + combo.MeasureWidth("x 100", false), 640.0f);
    EXPECT_LT(80.0f + brush.MeasureWidth("wa", false), 200.0f);
    EXPECT_LE(412.0f + brush.height, 480.0f);
    // The result screen: usr at scale 1.2 from x 220, lines 50 pixels apart.
    usr.SetScale(1.2f);
    EXPECT_LT(220.0f + usr.MeasureWidth("Score: 9999999", false), 640.0f);
    EXPECT_LT(220.0f + usr.MeasureWidth("Time: 99:59", false), 640.0f);
    EXPECT_LT(usr.height * 1.2f, 50.0f);
}

TEST_F(EngineData, EverySoundLoadsAsTheGameLoadsIt) {
    const char* effects[] = {"data/sound/ready.wav", "data/sound/eject.wav", "data/sound/right.wav",
                             "data/sound/wrong.wav", "data/sound/nop.wav"};
    for (const char* name : effects) {
        Effect effect = Audio::LoadEffect(name, 0);
        EXPECT_NE(effect, 0u) << name;
        Audio::FreeEffect(effect);
    }
    const char* samples[] = {"a",    "i",    "u",    "e",    "o",    "k/ka", "k/ki", "k/ku", "k/ke", "k/ko", "s/sa",
                             "s/si", "s/su", "s/se", "s/so", "t/ta", "t/ti", "t/tu", "t/te", "t/to", "n/na", "n/ni",
                             "n/nu", "n/ne", "n/no", "h/ha", "h/hi", "h/hu", "h/he", "h/ho", "m/ma", "m/mi", "m/mu",
                             "m/me", "m/mo", "y/ya", "y/yu", "y/yo", "r/ra", "r/ri", "r/ru", "r/re", "r/ro", "w/wa"};
    for (const char* sample : samples) {
        std::string name = std::string("data/sound/jp/") + sample + ".wav";
        Effect effect = Audio::LoadEffect(name.c_str(), 0);
        EXPECT_NE(effect, 0u) << name;
        Audio::FreeEffect(effect);
    }
    for (const char* name : {"data/sound/title.mp3", "data/sound/gameover.mp3"}) {
        Stream stream = Audio::LoadStream(name, 0);
        EXPECT_NE(stream, 0u) << name;
        Audio::FreeStream(stream);
    }
}

TEST_F(EngineData, SparkBurstStaysAroundTheFlowerAndDiesOutWithinTwoSeconds) {
    Texture texture = app->graphics->LoadTexture("data/particle/particles.png", 0, false);
    Sprite spark(app, texture, 32, 32, 32, 32);
    ParticleSystem boom(app, "data/particle/boom.psi", &spark);
    ASSERT_TRUE(boom.valid);
    boom.StartAt(320.0f, 240.0f);
    int peak = 0;
    float farthest = 0.0f, goneAt = -1.0f;
    const float dt = 0.01f;  // the game's frame at 100 frames a second
    for (int frame = 1; frame <= 300 && goneAt < 0.0f; ++frame) {
        boom.Update(dt);
        peak = std::max(peak, boom.LiveCount());
        for (int i = 0; i < boom.LiveCount(); ++i) {
            float dx = boom.particles[i].position.x - 320.0f;
            float dy = boom.particles[i].position.y - 240.0f;
            farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy));
        }
        if (frame > 1 && boom.LiveCount() == 0) goneAt = frame * dt;
    }
    EXPECT_GE(peak, 20) << "a burst, not a few sparks";
    EXPECT_LT(peak, ParticleSystem::MaxParticles);
    EXPECT_GT(goneAt, 0.3f) << "gone before it is seen";
    EXPECT_LE(goneAt, 2.0f) << "the burst holds the end of the level back";
    EXPECT_GT(farthest, 40.0f);
    EXPECT_LT(farthest, 250.0f) << "sparks fly off far from the flower";
    app->graphics->FreeTexture(texture);
}

}  // namespace
