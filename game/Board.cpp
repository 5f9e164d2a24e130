/*
 * Runs one level or practice round, in which waves of flowers carry kana cards and the player
 * clicks the one whose sound was played. The first entries of pool belong to the flowers,
 * flowers[i] carrying card pool[i], so pool must keep its order while a wave is out. SpawnWave
 * sets up that pairing, PickTarget chooses an index into it, and ClearWave dissolves it and drops
 * the clicked cards unless the rules keep them. Update drives the rest in a fixed order: timers,
 * fallen target, hearing, click, end of wave, cue. BoardRules decides between the game's lives and
 * score and the practice behaviour.
 */
#include "game/Board.h"

#include <cstdio>
#include <cstring>

#include "engine/app/Input.h"
#include "engine/app/Random.h"
#include "engine/app/Timer.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Graphics.h"
#include "engine/toolkit/Font.h"
#include "engine/toolkit/ParticleSystem.h"
#include "engine/toolkit/Sprite.h"
#include "game/Flower.h"
#include "game/GameAssets.h"
#include "game/GameGlobals.h"
#include "game/GameProgress.h"
#include "platform/win32/Windows.h"

// Seconds within which the next right answer must come for the streak to go on.
const float Board::ComboWindow = 2.6f;
// Pause in seconds between choosing a target and playing its sound.
const float Board::CueDelay = 0.6f;
const float Board::FlashTime = 0.2f;

namespace {

// Five columns in two glyph sets, which is why a card's column is card % 10 / 2.
const int CardsPerRow = 10;
const int MaxWave = 5;

}  // namespace

Board::Board(int level) : Board(level, GameRules()) {}

Board::Board(int level, const BoardRules& rules)
    : rules(rules),
      level(level),
      active(false),
      streak(0),
      scoreFlash(0.0f),
      livesFlash(0.0f),
      comboTimer(0.0f),
      target(0),
      cuePending(false),
      cueTimer(0.0f),
      heard(false),
      soundLeft(0.0f),
      sinceHeard(0.0f),
      missed(false),
      answered(0),
      cueChannel(0),
      cuePlays(0),
      cueSounded(false),
      sinceCueEnd(0.0f),
      waves(0),
      answeredCard(-1),
      background(nullptr),
      backgroundSprite(nullptr),
      scoreIcon(nullptr),
      livesIcon(nullptr),
      frameSprite(nullptr),
      mouthSprite(nullptr),
      sparkSprite(nullptr),
      boom(nullptr),
      ringTexture(nullptr),
      ringSprite(nullptr) {
    char name[64];
    std::snprintf(name, sizeof name, "data/image/bg/bg_%d.jpg", level);
    // The background and ring textures are loaded by the board and freed in its destructor; the
    // textures of the other sprites are shared and are not freed there.
    background = graphics->LoadTexture(name, 0, false);
    backgroundSprite = new Sprite(WholePicture(background));

    scoreIcon = new Sprite(WholePicture(scoreTexture));
    livesIcon = new Sprite(WholePicture(comboTexture));
    frameSprite = new Sprite(WholePicture(frameTexture));
    mouthSprite = new Sprite(WholePicture(mouseTexture));

    // Sparks add their colour to what lies beneath them.
    sparkSprite = new Sprite(app, particlesTexture, 32.0f, 32.0f, 32.0f, 32.0f);
    sparkSprite->SetBlend(0);
    // The middle of the 32 by 32 cell, so each spark turns and grows about its centre.
    sparkSprite->SetAnchor(16.0f, 16.0f);
    // Shows only when the effect's start red is negative; otherwise each particle brings its own
    // colour.
    sparkSprite->SetVertexColor(0xFFFF0000);
    boom = new ParticleSystem(app, "data/particle/boom.psi", sparkSprite);

    // HandleClick uses the ring only under this same rule, so without it both pointers stay null.
    if (rules.keepTargetOnMiss) {
        ringTexture = graphics->LoadTexture("data/image/ring.png", 0, false);
        ringSprite = new Sprite(WholePicture(ringTexture));
        ringSprite->SetAnchor(ringSprite->width * 0.5f, ringSprite->height * 0.5f);
        ringSprite->SetVertexColor(Flower::MarkColor);
    }

    // The background gets depth 1 and the panel sprites 0, on either side of the 0.5 a Sprite
    // starts with.
    backgroundSprite->SetVertexDepth(1.0f);
    scoreIcon->SetVertexDepth(0.0f);
    livesIcon->SetVertexDepth(0.0f);
    frameSprite->SetVertexDepth(0.0f);
    mouthSprite->SetVertexDepth(0.0f);

    if (!rules.cards.empty()) {
        pool.reserve(rules.cards.size());
        for (int card : rules.cards) {
            // Cards index kanaEntries, so numbers outside the table are dropped here.
            if (card >= 0 && card < KanaCards) pool.push_back(card);
        }
    } else {
        // Level L plays the first L chart rows in both glyph sets.
        int cards = CardsPerRow * level;
        // Level 3 gives cards 0 to 29; the limits keep a negative or very high level inside the
        // table.
        if (cards < 0) cards = 0;
        if (cards > KanaCards) cards = KanaCards;
        pool.reserve(cards);
        for (int i = 0; i < cards; ++i) pool.push_back(i);
    }
    flowers.reserve(MaxWave);
}

Board::~Board() {
    // Must come before the pool is emptied, because it erases clicked cards from pool by index.
    ClearWave();
    pool.clear();
    delete backgroundSprite;
    delete scoreIcon;
    delete livesIcon;
    delete frameSprite;
    delete mouthSprite;
    delete sparkSprite;
    delete boom;
    delete ringSprite;
    graphics->FreeTexture(background);
    if (ringTexture) graphics->FreeTexture(ringTexture);
}

// The wave has to exist before a target can be picked from it.
void Board::Start() {
    active = true;
    EndCombo();
    SpawnWave();
    PickTarget();
}

bool Board::AnyInPlay() const {
    for (const FlowerSlot& slot : flowers) {
        if (slot.flower->InPlay()) return true;
    }
    return false;
}

bool Board::AnyUnclicked() const {
    for (const FlowerSlot& slot : flowers) {
        if (!slot.clicked) return true;
    }
    return false;
}

// The longest streak is saved before the reset, so each way of ending a combo has to pass through
// here.
void Board::EndCombo() {
    if (streak > gameProgress.maxCombo) gameProgress.maxCombo = streak;
    streak = 0;
    comboTimer = 0.0f;
}

// Expects flowers to be empty, since new flowers are appended and must line up with the front of
// pool. The steps are shuffle, arrange, bring in a card to ask again, mix the wave, launch.
void Board::SpawnWave() {
    // j < p always, so no card keeps its place: the next wave never repeats this one's order.
    for (int p = static_cast<int>(pool.size()) - 1; p >= 1; --p) {
        int j = gameRandom->Int(0, p - 1);
        int card = pool[p];
        pool[p] = pool[j];
        pool[j] = card;
    }

    int n = gameRandom->Int(3, 5);
    // A nearly used up pool gives a smaller wave, and an empty one gives none.
    if (n > static_cast<int>(pool.size())) n = static_cast<int>(pool.size());
    int arranged = rules.arrangeWave && n > 0 ? rules.arrangeWave(pool, n) : 0;
    // Leaves at least one place for a card to be asked again: with n = 4 and 4 arranged, the limit
    // is 3 and place 3 stays open. With n = 0 this yields -1, which the next line lifts to 0.
    if (arranged > n - 1) arranged = n - 1;
    if (arranged < 0) arranged = 0;
    // A card to be asked again flies in this wave, at a random place of it (not one the
    // arranger filled, where it can be helped).
    if (!askAgain.empty() && n > 0) {
        for (int p = 0; p < static_cast<int>(pool.size()); ++p) {
            if (pool[p] != askAgain.front()) continue;
            // A card already among the first n flies anyway; one further back changes places with
            // a card of the wave.
            if (p >= n) {
                int k = gameRandom->Int(arranged, n - 1);
                pool[p] = pool[k];
                pool[k] = askAgain.front();
            }
            break;
        }
    }
    if (rules.arrangeWave) {
        // The arranged cards take random places of the wave, not always its left end.
        for (int i = n - 1; i >= 1; --i) {
            int j = gameRandom->Int(0, i);
            int card = pool[i];
            pool[i] = pool[j];
            pool[j] = card;
        }
    }
    for (int i = 0; i < n; ++i) {
        float vy = gameRandom->Float(-3.0f, -2.0f);
        float vx = gameRandom->Float(-0.25f, 0.25f);
        // Spaces the flowers evenly in whole pixels: a width of 640 and n = 4 would give 128, 256,
        // 384 and 512.
        float x = static_cast<float>((ScreenWidth / (n + 1)) * (i + 1));
        FlowerSlot slot;
        slot.flower = new Flower(*kanaEntries[pool[i]].glyph, x, 545.0f, vx, vy);
        slot.flower->upright = rules.uprightGlyphs;
        slot.clicked = false;
        // Pushed in pool order, which is what makes flowers[i] and pool[i] belong together.
        flowers.push_back(slot);
    }
    waves += 1;
    Audio::PlayEffect(ejectSound);
}

// Chooses the next flower to ask for and schedules its cue. With askFallenAgain the choice goes by
// waiting cards, then weights, then an even draw; otherwise it is an even draw among the
// unclicked.
void Board::PickTarget() {
    int n = static_cast<int>(flowers.size());
    if (rules.askFallenAgain) {
        // Only a flower still flying can be answered. A card waiting to be asked again comes
        // first; without any flower to ask, there is no target until the next wave.
        heard = false;
        soundLeft = 0.0f;
        sinceHeard = 0.0f;
        missed = false;
        cuePending = false;
        for (FlowerSlot& slot : flowers) slot.flower->marked = false;
        int candidate = -1;
        bool any = false;
        for (int i = 0; i < n; ++i) {
            if (!flowers[i].clicked && flowers[i].flower->state == FlowerFlying) any = true;
        }
        // The card waiting longest that flies in this wave comes first.
        for (size_t a = 0; a < askAgain.size() && candidate < 0; ++a) {
            for (int i = 0; i < n && candidate < 0; ++i) {
                if (flowers[i].clicked || flowers[i].flower->state != FlowerFlying) continue;
                if (pool[i] == askAgain[a]) candidate = i;
            }
        }
        if (!any) {
            // PlayCue and TargetFlying both check for -1, and the next wave brings a new target.
            target = -1;
            return;
        }
        if (candidate < 0 && rules.targetWeight) {
            // One draw over the flowers flying, each by its card's weight.
            double total = 0.0;
            for (int i = 0; i < n; ++i) {
                if (flowers[i].clicked || flowers[i].flower->state != FlowerFlying) continue;
                total += rules.targetWeight(pool[i]);
            }
            // With weights 1 and 3 a draw of 0.5 gives r = 2; taking off 1 leaves 1, taking off 3
            // goes below zero, and the second flower is chosen. If the total is not positive, the
            // first flower flying is taken.
            double r = static_cast<double>(gameRandom->Float(0.0f, 1.0f)) * total;
            for (int i = 0; i < n && candidate < 0; ++i) {
                if (flowers[i].clicked || flowers[i].flower->state != FlowerFlying) continue;
                r -= rules.targetWeight(pool[i]);
                if (r < 0.0 || total <= 0.0) candidate = i;
            }
            // Rounding left nothing: the last flower flying.
            for (int i = n - 1; i >= 0 && candidate < 0; --i) {
                if (!flowers[i].clicked && flowers[i].flower->state == FlowerFlying) candidate = i;
            }
        }
        if (candidate < 0) {
            // Ends because any has shown that at least one flower qualifies.
            do {
                candidate = gameRandom->Int(0, n - 1);
            } while (flowers[candidate].clicked || flowers[candidate].flower->state != FlowerFlying);
        }
        // Being asked now settles the card's wait; if it falls or is clicked by mistake later, it
        // is queued afresh.
        for (size_t a = 0; a < askAgain.size(); ++a) {
            if (askAgain[a] == pool[candidate]) {
                askAgain.erase(askAgain.begin() + static_cast<int>(a));
                break;
            }
        }
        target = candidate;
        cuePending = true;
        cueTimer = 0.0f;
        return;
    }
    // Without this test the draw below would never end once all flowers are clicked.
    if (n == 0 || !AnyUnclicked()) return;
    int j;
    do {
        j = gameRandom->Int(0, n - 1);
    } while (flowers[j].clicked);
    target = j;
    cueSounded = false;
    sinceCueEnd = 0.0f;
    cuePending = true;
    cueTimer = 0.0f;
}

// Judges one left click against the current target. The answer has to be recorded before
// PickTarget, which replaces the target and its timing.
void Board::HandleClick() {
    // Not judged: nothing is caught and nothing is counted.
    if (!ClicksJudged()) return;
    int mx = input->mouseX;
    int my = input->mouseY;
    int hit = -1;
    // Where flowers overlap, the one with the lowest index takes the click.
    for (size_t i = 0; i < flowers.size(); ++i) {
        if (flowers[i].flower->HitTest(mx, my)) {
            hit = static_cast<int>(i);
            break;
        }
    }

    if (hit < 0) {
        Audio::PlayEffect(nopSound);
        // In practice a click on empty ground costs nothing; in the game it costs a life and the
        // streak.
        if (!rules.livesAndScore) return;
        gameProgress.lives -= 1;
        livesFlash = FlashTime;
        EndCombo();
        return;
    }

    // The same romaji is the same sound: both glyph sets of a cell, and the gap cells of the
    // y and w rows with the vowels of the same text, are all right answers.
    if (std::strcmp(kanaEntries[pool[hit]].romaji, kanaEntries[pool[target]].romaji) == 0) {
        Flower* flower = flowers[hit].flower;
        Audio::PlayEffect(rightSound);
        boom->StartAt(static_cast<float>(static_cast<int>(flower->x)), static_cast<float>(static_cast<int>(flower->y)));
        if (rules.livesAndScore) {
            comboTimer = ComboWindow;
            streak += 1;
            // Each right answer is worth the streak it reaches, so three in a row bring 1 + 2 + 3
            // = 6.
            gameProgress.score += streak;
            RecordGameAnswer(pool[hit], true);
        } else {
            JudgeAnswer(pool[hit], true);
        }
        scoreFlash = FlashTime;
    } else if (rules.keepTargetOnMiss) {
        // The target stays and is shown: its flower marked, its sound again, its romaji. The
        // card clicked by mistake flies away but is asked again later in the round.
        Audio::PlayEffect(wrongSound);
        JudgeAnswer(pool[hit], false);
        // Set after JudgeAnswer, which reads it: the first wrong click still counts as a first
        // try, and later clicks on this target do not.
        missed = true;
        flowers[target].flower->marked = true;
        flowers[target].flower->markRing = ringSprite;
        flowers[hit].clicked = true;
        int card = pool[hit];
        bool queued = false;
        for (int again : askAgain) queued = queued || again == card;
        if (!queued) askAgain.push_back(card);
        // heard stays true through the replay, so the player may click again at once and
        // sinceHeard keeps running from the first hearing.
        PlayCue();
        return;
    } else {
        Audio::PlayEffect(wrongSound);
        RecordGameAnswer(pool[hit], false);
        gameProgress.lives -= 1;
        livesFlash = FlashTime;
        EndCombo();
    }
    // Marked before PickTarget, so the flower just clicked cannot become the next target.
    flowers[hit].clicked = true;
    PickTarget();
}

void Board::ClearWave() {
    int removed = 0;
    for (size_t i = 0; i < flowers.size(); ++i) {
        delete flowers[i].flower;
        if (flowers[i].clicked && !rules.keepCards) {
            // Earlier erasures have moved the later cards down: with flowers 0 and 2 clicked, the
            // second erasure is at 2 - 1 = 1. Cards not clicked stay in pool and come back in a
            // later wave.
            pool.erase(pool.begin() + (static_cast<int>(i) - removed));
            ++removed;
        }
    }
    flowers.clear();
    // The cue belonged to a flower of this wave: after the last wave of a level it would name a
    // card that is no longer in the pool.
    cuePending = false;
}

void Board::PlayCue() {
    if (target < 0 || target >= static_cast<int>(flowers.size())) return;
    // A replay asked for during the delay takes the place of the pending cue, so the sound does
    // not start twice.
    cuePending = false;
    answeredCard = -1;
    cueChannel = Audio::PlayEffect(kanaEntries[pool[target]].sound);
    // Update counts this down, and the target counts as heard once it reaches 0.
    soundLeft = Audio::ChannelSeconds(cueChannel);
    cuePlays += 1;
}

bool Board::TargetFlying() const {
    return target >= 0 && target < static_cast<int>(flowers.size()) && !flowers[target].clicked &&
           flowers[target].flower->state == FlowerFlying;
}

bool Board::ClicksJudged() const {
    // In the game clicks count at once, even before the sound.
    if (!rules.hearFirst) return true;
    return TargetFlying() && heard;
}

const char* Board::ShownRomaji() const {
    if (!AnyInPlay()) return "";
    if (!rules.hearFirst) return kanaEntries[pool[target]].romaji;
    // The answer just given, in the hidden style too, until the next sound begins.
    if (answeredCard >= 0) {
        // Once the answer is given nothing needs hiding, so the hidden style falls back to Hepburn
        // here.
        return RomajiText(answeredCard, rules.romajiStyle == RomajiGame ? RomajiGame : RomajiHepburn);
    }
    if (!TargetFlying() || !heard) return "";
    // A mistake lifts the hiding for the rest of this target.
    if (rules.romajiStyle == RomajiHidden && !missed) return "";
    return RomajiText(pool[target], rules.romajiStyle);
}

// Reads target, missed and sinceHeard, so it must run before PickTarget resets them. Only right
// answers count towards the round's limit.
void Board::JudgeAnswer(int clickedCard, bool right) {
    PracticeAnswer answer;
    answer.heardCard = pool[target];
    answer.clickedCard = clickedCard;
    answer.right = right;
    answer.firstTry = !missed;
    answer.secondsAfterSound = sinceHeard;
    if (right) {
        answered += 1;
        answeredCard = pool[target];
    }
    if (rules.onAnswer) rules.onAnswer(answer);
    if (rules.onRecord) rules.onRecord(answer);
}

void Board::RecordGameAnswer(int clickedCard, bool right) {
    if (!rules.onRecord) return;
    // Each target of the game gets one judged click: a wrong one moves on to another target.
    PracticeAnswer answer;
    answer.heardCard = pool[target];
    answer.clickedCard = clickedCard;
    answer.right = right;
    answer.firstTry = true;
    // A click before the cue or while it still sounds is reported as 0 seconds.
    answer.secondsAfterSound = cueSounded && sinceCueEnd > 0.0f ? sinceCueEnd : 0.0f;
    rules.onRecord(answer);
}

int Board::Update() {
    if (!active) return BoardContinue;
    float dt = timer->FrameTime();
    gameProgress.playTime += dt;

    if (scoreFlash > 0.0f) scoreFlash -= dt;
    if (livesFlash > 0.0f) livesFlash -= dt;
    if (comboTimer > 0.0f) {
        comboTimer -= dt;
        if (comboTimer <= 0.0f) EndCombo();
    }

    boom->Update(dt);
    for (FlowerSlot& slot : flowers) slot.flower->Update();

    // A target that was clicked is excluded, because HandleClick has already moved on from it.
    if (rules.askFallenAgain && target >= 0 && target < static_cast<int>(flowers.size()) && !TargetFlying() &&
        !flowers[target].clicked) {
        // The target fell away unanswered: it is asked again later, another flower now.
        int card = pool[target];
        bool queued = false;
        for (int again : askAgain) queued = queued || again == card;
        if (!queued) askAgain.push_back(card);
        PickTarget();
    }

    if (cueSounded) sinceCueEnd += dt;
    if (rules.hearFirst) {
        if (soundLeft > 0.0f) {
            soundLeft -= dt;
            if (soundLeft <= 0.0f) soundLeft = 0.0f;
        }
        if (heard) sinceHeard += dt;
        // cuePending must be false as well, since soundLeft is also 0 before the sound has begun.
        if (!heard && !cuePending && soundLeft <= 0.0f && TargetFlying()) {
            heard = true;
        }
    }
    if (rules.replayCue && TargetFlying() && (input->KeyPressed(VK_RBUTTON) || input->KeyPressed('R'))) {
        PlayCue();
    }

    // Checked after the flowers have moved and heard is up to date, so a click in the very step
    // the sound ends is judged.
    if (gameProgress.lives > 0 && input->KeyPressed(VK_LBUTTON)) HandleClick();

    int result = BoardContinue;
    // Returning from here also keeps the cue of the target picked after the last answer silent.
    if (rules.answerLimit > 0 && answered >= rules.answerLimit) {
        // The round is over: no further wave, the last burst dies out first.
        return boom->LiveCount() <= 0 ? BoardCleared : BoardContinue;
    }
    if (!AnyInPlay()) {
        // Has to look before ClearWave empties the list: a flower that got away unclicked breaks
        // the streak.
        if (AnyUnclicked()) EndCombo();
        ClearWave();
        // While the last burst fades, this branch runs in each Update with no flowers, and
        // ClearWave then has nothing to do.
        if (gameProgress.lives > 0) {
            if (!pool.empty()) {
                SpawnWave();
                PickTarget();
            } else if (boom->LiveCount() <= 0) {
                result = BoardCleared;
            }
        } else if (boom->LiveCount() <= 0) {
            result = BoardOutOfLives;
        }
    }

    // Comes after the end of wave, where ClearWave cancels an old cue, so target refers to the
    // present wave when the sound is looked up.
    if (cuePending) {
        cueTimer += dt;
        if (cueTimer >= CueDelay) {
            cuePending = false;
            if (rules.hearFirst) {
                PlayCue();
            } else {
                Channel channel = Audio::PlayEffect(kanaEntries[pool[target]].sound);
                cueSounded = true;
                // Starts below zero by the sound's length, so it crosses 0 as the sound ends: a
                // 0.8 second sound clicked 1.0 second after its start gives 0.2.
                sinceCueEnd = -Audio::ChannelSeconds(channel);
            }
        }
    }

    return result;
}

void Board::Render() {
    backgroundSprite->DrawStretched(0.0f, 0.0f, static_cast<float>(ScreenWidth), static_cast<float>(ScreenHeight));

    // While flashing, the icon is drawn 35 pixels wide instead of 25 about the same centre.
    if (scoreFlash > 0.0f) {
        scoreIcon->DrawStretched(5.0f, 5.0f, 40.0f, 40.0f);
    } else {
        scoreIcon->DrawStretched(10.0f, 10.0f, 35.0f, 35.0f);
    }
    if (rules.livesAndScore) {
        usrFont->PrintFormatted(45.0f, 6.0f, AlignLeft, "%d", gameProgress.score);
        bestFont->PrintFormatted(10.0f, 36.0f, AlignLeft, "BEST: %d", gameProgress.bestScore);

        if (livesFlash > 0.0f) {
            livesIcon->DrawStretched(570.0f, 5.0f, 605.0f, 40.0f);
        } else {
            livesIcon->DrawStretched(575.0f, 10.0f, 600.0f, 35.0f);
        }
        usrFont->PrintFormatted(610.0f, 6.0f, AlignLeft, "%d", gameProgress.lives);
    } else {
        // Practice: the targets answered of the round, and how to hear the target again.
        usrFont->PrintFormatted(45.0f, 6.0f, AlignLeft, "%d / %d", answered, rules.answerLimit);
        bestFont->PrintFormatted(10.0f, 36.0f, AlignLeft, "R: hear again");
        bestFont->PrintFormatted(520.0f, 10.0f, AlignLeft, "ESC: results");
    }

    frameSprite->Draw(-10.0f, 410.0f);
    int t = static_cast<int>(gameProgress.playTime);
    // Play time is in seconds, so 125 shows as 02:05.
    usrFont->PrintFormatted(535.0f, 423.0f, AlignLeft, "%02d:%02d", t / 60, t % 60);

    if (streak >= 2) comboFont->PrintFormatted(530.0f, 170.0f, AlignLeft, "x %d", streak);

    if (!rules.hearFirst) {
        if (AnyInPlay()) {
            int card = pool[target];
            // Card 17 gives 7 / 2 = 3 in whole numbers, so the mouth is cut from x = 120; both
            // glyph sets of a sound share one picture.
            float column = static_cast<float>(card % CardsPerRow / 2);
            mouthSprite->SetSourceRect(40.0f * column, 0.0f, 40.0f, 40.0f, true);
            mouthSprite->Draw(30.0f, 419.0f);
            brushFont->PrintFormatted(80.0f, 412.0f, AlignLeft, "%s", kanaEntries[card].romaji);
        }
    } else {
        // The mouth of the card whose romaji shows: the target once heard, or the answer just
        // given.
        int card = answeredCard >= 0 ? answeredCard : (TargetFlying() && heard ? pool[target] : -1);
        // With card at -1 there is nothing heard or answered yet, and neither mouth nor text
        // appears.
        if (card >= 0 && AnyInPlay()) {
            float column = static_cast<float>(card % CardsPerRow / 2);
            mouthSprite->SetSourceRect(40.0f * column, 0.0f, 40.0f, 40.0f, true);
            mouthSprite->Draw(30.0f, 419.0f);
            brushFont->PrintFormatted(80.0f, 412.0f, AlignLeft, "%s", ShownRomaji());
        }
    }

    for (FlowerSlot& slot : flowers) slot.flower->Render();
    // Sparks are drawn last because they add their colour to the flowers already there.
    boom->Draw();
}
