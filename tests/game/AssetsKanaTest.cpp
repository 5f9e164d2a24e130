// The kana chart and the 100 cards made from it, loaded from the real data and from a folder
// with no data at all.
#include <cstring>
#include <string>

#include "engine/resource/ResourceLoader.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/Sprite.h"
#include "game/GameAssets.h"
#include "tests/support/GameWindow.h"

using namespace gametest;

namespace {

::testing::Environment* const window = ::testing::AddGlobalTestEnvironment(new GameWindow(true));

struct CardCase {
    int card;
    const char* romaji;
    const char* sound;
    float glyphX;
    float glyphY;
};

const CardCase cardCases[] = {
    {0, "a", "a.wav", 0, 0},
    {1, "a", "a.wav", 200, 0},
    {13, "ki", "k/ki.wav", 240, 40},
    {22, "si", "s/si.wav", 40, 80},
    {34, "tu", "t/tu.wav", 80, 120},
    {37, "te", "t/te.wav", 320, 120},
    {54, "hu", "h/hu.wav", 80, 200},
    // The gap cells of rows 7 and 9 are the vowels again.
    {72, "i", "i.wav", 40, 280},
    {77, "e", "e.wav", 320, 280},
    {92, "i", "i.wav", 40, 360},
    {95, "u", "u.wav", 280, 360},
    {96, "e", "e.wav", 120, 360},
    {99, "o", "o.wav", 360, 360},
    {90, "wa", "w/wa.wav", 0, 360},
};

// Row and column of a card, inverted from its index.
int RowOf(int card) { return card / 10; }
int ColumnOf(int card) { return (card % 10) / 2; }

TEST(KanaTable, CellsHoldRomajiAndSample) {
    for (const CardCase& c : cardCases) {
        int k = KanaTable::Columns * RowOf(c.card) + ColumnOf(c.card);
        EXPECT_STREQ(KanaTable::romaji[k], c.romaji) << c.card;
        EXPECT_STREQ(KanaTable::sound[k], c.sound) << c.card;
    }
    EXPECT_EQ(KanaCardIndex(3, 3, 1), 37);
    EXPECT_EQ(KanaCardIndex(9, 4, 1), 99);
}

TEST(KanaCards, EachCardHasItsCellGlyphAndSharedSound) {
    REQUIRE_WINDOW();
    for (const CardCase& c : cardCases) {
        SCOPED_TRACE(c.card);
        const KanaEntry& entry = kanaEntries[c.card];
        EXPECT_STREQ(entry.romaji, c.romaji);
        ASSERT_NE(entry.glyph, nullptr);
        EXPECT_EQ(entry.glyph->GetTexture(), chartTexture);
        EXPECT_EQ(entry.glyph->texX, c.glyphX);
        EXPECT_EQ(entry.glyph->texY, c.glyphY);
        EXPECT_EQ(entry.glyph->width, 40.0f);
        EXPECT_EQ(entry.glyph->height, 40.0f);
    }
    for (int e = 0; e < KanaCards; e += 2) {
        SCOPED_TRACE(e);
        // The romaji points into the table, and the two sets of a cell share one sample.
        EXPECT_EQ(kanaEntries[e].romaji, KanaTable::romaji[KanaTable::Columns * RowOf(e) + ColumnOf(e)]);
        EXPECT_EQ(kanaEntries[e].romaji, kanaEntries[e + 1].romaji);
        EXPECT_EQ(kanaEntries[e].sound, kanaEntries[e + 1].sound);
        EXPECT_NE(kanaEntries[e].glyph, kanaEntries[e + 1].glyph);
    }
}

TEST(GameAssets, RealDataLoads) {
    REQUIRE_WINDOW();
    EXPECT_NE(chartTexture, nullptr);
    EXPECT_NE(doorTexture, nullptr);
    for (Texture texture : flowerTextures) EXPECT_NE(texture, nullptr);
    EXPECT_NE(rightSound, 0u);
    EXPECT_NE(kanaEntries[37].sound, 0u);
    EXPECT_EQ(usrFont->GetTint(), 0xFFFFD7EAu);
    EXPECT_EQ(bestFont->GetTint(), 0xFF8A6C6Cu);
    EXPECT_EQ(brushFont->GetTint(), 0xFF000000u);
    EXPECT_EQ(comboFont->GetScale(), 1.3f);
}

// With no data at all every handle is empty, and still all 100 cards exist with their glyph
// rectangles; freeing empties everything again.
TEST(GameAssets, MissingDataGivesEmptyHandlesAndFullCards) {
    REQUIRE_WINDOW();
    FreeGameAssets();
    EXPECT_EQ(kanaEntries[37].glyph, nullptr);
    EXPECT_EQ(usrFont, nullptr);

    TempFolder empty;
    char saved[MAX_PATH];
    std::memcpy(saved, resourceLoader->baseDirectory, sizeof(saved));
    std::snprintf(resourceLoader->baseDirectory, MAX_PATH, "%s/", empty.path.c_str());
    LoadGameAssets();
    std::memcpy(resourceLoader->baseDirectory, saved, sizeof(saved));

    EXPECT_EQ(chartTexture, nullptr);
    EXPECT_EQ(particlesTexture, nullptr);
    EXPECT_EQ(nopSound, 0u);
    ASSERT_NE(usrFont, nullptr);
    for (int e = 0; e < KanaCards; ++e) {
        ASSERT_NE(kanaEntries[e].glyph, nullptr) << e;
        EXPECT_EQ(kanaEntries[e].sound, 0u) << e;
    }
    EXPECT_EQ(kanaEntries[37].glyph->texX, 320.0f);
    EXPECT_EQ(kanaEntries[37].glyph->texY, 120.0f);
    FreeGameAssets();
    LoadGameAssets();
    EXPECT_NE(chartTexture, nullptr);
}

}  // namespace
