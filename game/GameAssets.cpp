/*
 * Fills the game's global picture, sound, font and kana card handles from fixed name tables, and
 * empties them again. DecodeGameAssetsAhead walks the same picture and font names as
 * LoadGameAssets but touches no handle, so it can run before the device exists. LoadGameAssets
 * then loads the pictures first, because the kana cards are cut from chartTexture. FreeGameAssets
 * walks the same handle tables, so a picture or effect added to them is both loaded and freed.
 */
#include "game/GameAssets.h"

#include <cstdio>

#include "engine/app/Engine.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/Sprite.h"
#include "game/GameGlobals.h"

// The gap cells of rows 7 and 9 repeat the vowels, text and sample alike, so that they are
// judged as the same kana as the vowel cards.
const char* const KanaTable::romaji[KanaTable::Cells] = {
    "a",  "i",  "u",  "e",  "o",   //
    "ka", "ki", "ku", "ke", "ko",  //
    "sa", "si", "su", "se", "so",  //
    "ta", "ti", "tu", "te", "to",  //
    "na", "ni", "nu", "ne", "no",  //
    "ha", "hi", "hu", "he", "ho",  //
    "ma", "mi", "mu", "me", "mo",  //
    "ya", "i",  "yu", "e",  "yo",  //
    "ra", "ri", "ru", "re", "ro",  //
    "wa", "i",  "u",  "e",  "o",   //
};

// Cell by cell in step with romaji; LoadGameAssets puts "data/sound/jp/" in front. A repeated
// vowel is requested once per cell: "i.wav" is loaded for cells 1, 36 and 46, and freed as often.
const char* const KanaTable::sound[KanaTable::Cells] = {
    "a.wav",    "i.wav",    "u.wav",    "e.wav",    "o.wav",     //
    "k/ka.wav", "k/ki.wav", "k/ku.wav", "k/ke.wav", "k/ko.wav",  //
    "s/sa.wav", "s/si.wav", "s/su.wav", "s/se.wav", "s/so.wav",  //
    "t/ta.wav", "t/ti.wav", "t/tu.wav", "t/te.wav", "t/to.wav",  //
    "n/na.wav", "n/ni.wav", "n/nu.wav", "n/ne.wav", "n/no.wav",  //
    "h/ha.wav", "h/hi.wav", "h/hu.wav", "h/he.wav", "h/ho.wav",  //
    "m/ma.wav", "m/mi.wav", "m/mu.wav", "m/me.wav", "m/mo.wav",  //
    "y/ya.wav", "i.wav",    "y/yu.wav", "e.wav",    "y/yo.wav",  //
    "r/ra.wav", "r/ri.wav", "r/ru.wav", "r/re.wav", "r/ro.wav",  //
    "w/wa.wav", "i.wav",    "u.wav",    "e.wav",    "o.wav",     //
};

// Zeroed at program start, so freeing before a load finds null glyphs, which delete ignores.
KanaEntry kanaEntries[KanaCards];

Texture particlesTexture = nullptr;
Texture doorTexture = nullptr;
Texture readyTexture = nullptr;
Texture chartTexture = nullptr;
Texture scoreTexture = nullptr;
Texture comboTexture = nullptr;
Texture pauseTexture = nullptr;
Texture frameTexture = nullptr;
Texture mouseTexture = nullptr;
Texture flowerTextures[5] = {};

Effect readySound = 0;
Effect ejectSound = 0;
Effect rightSound = 0;
Effect wrongSound = 0;
Effect nopSound = 0;

Font* usrFont = nullptr;
Font* bestFont = nullptr;
Font* brushFont = nullptr;
Font* comboFont = nullptr;

namespace {

// The single textures in load order; freed in the same order.
Texture* const singleTextures[] = {
    &particlesTexture, &doorTexture,  &readyTexture, &chartTexture, &scoreTexture,
    &comboTexture,     &pauseTexture, &frameTexture, &mouseTexture,
};
// Entry i is the file for singleTextures[i]. The load loop takes its count from singleTextures, so
// both lists must keep the same length and order.
const char* const singleTextureFiles[] = {
    "data/particle/particles.png", "data/image/door.jpg",  "data/image/ready.png",
    "data/image/chart.png",        "data/image/score.png", "data/image/combo.png",
    "data/image/pause.jpg",        "data/image/frame.png", "data/image/mouse.jpg",
};

// LoadGameAssets picks these by position: 0 usr, 1 best, 2 brush, 3 combo. Reordering them would
// swap the fonts.
const char* const fontFiles[] = {"data/font/usr.fnt", "data/font/best.fnt", "data/font/brush.fnt",
                                 "data/font/combo.fnt"};

Effect* const effects[] = {&readySound, &ejectSound, &rightSound, &wrongSound, &nopSound};
// Paired by index with effects, whose length sets the loop count.
const char* const effectFiles[] = {
    "data/sound/ready.wav", "data/sound/eject.wav", "data/sound/right.wav",
    "data/sound/wrong.wav", "data/sound/nop.wav",
};

Font* MakeFont(const char* fileName) {
    Font* font = new Font(app, fileName, false);
    font->SetDepth(0.0f);
    return font;
}

// Takes the pointer by reference so that the global itself becomes null and a second call deletes
// nothing.
void DeleteFont(Font*& font) {
    delete font;
    font = nullptr;
}

// Index 0 gives "flower_1.png" and index 4 "flower_5.png". The array reference keeps sizeof(name)
// at MAX_PATH; with a plain pointer it would be the pointer's size.
void FlowerFileName(int index, char (&name)[MAX_PATH]) {
    std::snprintf(name, sizeof(name), "data/image/flower/flower_%d.png", index + 1);
}

}  // namespace

void DecodeGameAssetsAhead() {
    // In the order they are loaded.
    Font::DecodeAhead(HudFontFile);
    for (const char* file : singleTextureFiles) Graphics::DecodeAhead(resourceLoader, file);
    char name[MAX_PATH];
    for (int i = 0; i < 5; ++i) {
        FlowerFileName(i, name);
        Graphics::DecodeAhead(resourceLoader, name);
    }
    for (const char* file : fontFiles) Font::DecodeAhead(file);
}

// Overwrites the handles without freeing what they held. The fonts and sprites are built on app,
// and the textures come from graphics, so both must be set first.
void LoadGameAssets() {
    for (size_t i = 0; i < sizeof(singleTextures) / sizeof(singleTextures[0]); ++i) {
        *singleTextures[i] = graphics->LoadTexture(singleTextureFiles[i], 0, false);
    }
    char name[MAX_PATH];
    for (int i = 0; i < 5; ++i) {
        FlowerFileName(i, name);
        flowerTextures[i] = graphics->LoadTexture(name, 0, false);
    }
    for (size_t i = 0; i < sizeof(effects) / sizeof(effects[0]); ++i) {
        *effects[i] = Audio::LoadEffect(effectFiles[i], 0);
    }

    usrFont = MakeFont(fontFiles[0]);
    usrFont->SetTint(0xFFFFD7EA);
    bestFont = MakeFont(fontFiles[1]);
    bestFont->SetTint(0xFF8A6C6C);
    brushFont = MakeFont(fontFiles[2]);
    brushFont->SetTint(0xFF000000);
    comboFont = MakeFont(fontFiles[3]);
    comboFont->SetScale(1.3f);

    for (int row = 0; row < KanaTable::Rows; ++row) {
        for (int column = 0; column < KanaTable::Columns; ++column) {
            // Row 7, column 2 gives k = 37, "yu", and its two cards are 74 and 75.
            int k = KanaTable::Columns * row + column;
            std::snprintf(name, sizeof(name), "data/sound/jp/%s", KanaTable::sound[k]);
            // Loaded outside the set loop so that both cards of the cell hold the same handle;
            // FreeGameAssets relies on this.
            Effect sound = Audio::LoadEffect(name, 0);
            for (int set = 0; set < 2; ++set) {
                KanaEntry& entry = kanaEntries[KanaCardIndex(row, column, set)];
                entry.romaji = KanaTable::romaji[k];
                entry.sound = sound;
                // Set 1 lies 200 pixels to the right of set 0, past its five 40-pixel columns. For
                // row 7, column 2 the cells start at (80, 280) and (280, 280).
                entry.glyph = new Sprite(app, chartTexture, 40.0f * column + 200.0f * set, 40.0f * row, 40.0f, 40.0f);
            }
        }
    }
}

void FreeGameAssets() {
    // Without a graphics object there is nothing to free textures through, but the handles below
    // are still emptied.
    if (graphics) {
        for (Texture* texture : singleTextures) graphics->FreeTexture(*texture);
        for (Texture& texture : flowerTextures) graphics->FreeTexture(texture);
    }
    for (Texture* texture : singleTextures) *texture = nullptr;
    for (Texture& texture : flowerTextures) texture = nullptr;
    for (Effect* effect : effects) {
        Audio::FreeEffect(*effect);
        *effect = 0;
    }
    DeleteFont(usrFont);
    DeleteFont(bestFont);
    DeleteFont(brushFont);
    DeleteFont(comboFont);
    // The two cards of a cell share one sound: free it once, through the set-0 card.
    for (int row = 0; row < KanaTable::Rows; ++row) {
        for (int column = 0; column < KanaTable::Columns; ++column) {
            KanaEntry& first = kanaEntries[KanaCardIndex(row, column, 0)];
            KanaEntry& second = kanaEntries[KanaCardIndex(row, column, 1)];
            // Must come before the entries are cleared, which would lose the handle. Freeing
            // second.sound as well would release the same effect twice.
            Audio::FreeEffect(first.sound);
            delete first.glyph;
            delete second.glyph;
            // Emptied so that a repeated call does not delete the glyphs again.
            first = KanaEntry{nullptr, 0, nullptr};
            second = KanaEntry{nullptr, 0, nullptr};
        }
    }
}

Sprite WholePicture(Texture texture) {
    // The true asks for the image's own size; with the padded size the sprite would also cover the
    // padding.
    float w = static_cast<float>(graphics->TextureWidth(texture, true));
    float h = static_cast<float>(graphics->TextureHeight(texture, true));
    return Sprite(app, texture, 0.0f, 0.0f, w, h);
}
