// The textures, sound effects, fonts and kana cards that the game loads once after the App is
// initiated and frees once after the main loop. Users never free them. A file that cannot be
// loaded leaves an empty handle (or a font without letters) and the game runs on.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/graphics/GraphicsTypes.h"

class Font;
class Sprite;

// The syllable chart: 10 rows of 5 vowel columns (a, i, u, e, o); cell k = 5 * row + column.
// romaji is the text shown and compared when a click is judged; sound is the sample's name
// under "data/sound/jp/".
struct KanaTable {
    static const int Rows = 10;
    static const int Columns = 5;
    static const int Cells = Rows * Columns;
    static const char* const romaji[Cells];
    static const char* const sound[Cells];
};

// One card: a cell of the chart in one of its two glyph sets.
struct KanaEntry {
    const char* romaji;  // points into KanaTable::romaji
    Effect sound;        // shared by the two cards of a cell
    Sprite* glyph;       // owned: the 40 x 40 cell of the chart picture
};

// Card e = 10 * row + 2 * column + set; set 0 is the left half of the chart picture, set 1 the
// right half. Cards 0 .. 10 * L - 1 are the first L rows; (e % 10) / 2 is the vowel column.
const int KanaCards = 100;
extern KanaEntry kanaEntries[KanaCards];

// Card index of a chart cell in a glyph set.
inline int KanaCardIndex(int row, int column, int set) { return 10 * row + 2 * column + set; }

extern Texture particlesTexture;
extern Texture doorTexture;
extern Texture readyTexture;
extern Texture chartTexture;
extern Texture scoreTexture;
extern Texture comboTexture;
extern Texture pauseTexture;
extern Texture frameTexture;
extern Texture mouseTexture;  // five 40 x 40 mouth shapes, one per vowel column
extern Texture flowerTextures[5];

extern Effect readySound;
extern Effect ejectSound;
extern Effect rightSound;
extern Effect wrongSound;
extern Effect nopSound;

extern Font* usrFont;
extern Font* bestFont;
extern Font* brushFont;
extern Font* comboFont;

// The font of the frame rate line, which the entry makes before LoadGameAssets.
constexpr const char* HudFontFile = "data\\font\\Arial_12.fnt";

// Hands the pictures of the HUD font and of LoadGameAssets to a worker thread to decode, before
// the window and the device are made.
void DecodeGameAssetsAhead();
// Needs the App initiated (app and graphics set). Calling it again without FreeGameAssets
// leaks the first set.
void LoadGameAssets();
// Frees everything LoadGameAssets made and empties the handles; safe when nothing was loaded.
void FreeGameAssets();

// A sprite over the whole picture of texture, at the picture's own size (the image's, not the
// texture's padded one), at the sprite's default depth.
Sprite WholePicture(Texture texture);
