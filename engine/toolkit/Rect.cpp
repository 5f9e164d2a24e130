/*
 * Maintains a box point by point; the empty flag keeps the initial zeros from counting as a
 * corner.
 */
#include "engine/toolkit/Rect.h"

void Rect::Extend(float x, float y) {
    if (empty) {
        x1 = x2 = x;
        y1 = y2 = y;
        empty = false;
        return;
    }
    if (x < x1) x1 = x;
    if (x > x2) x2 = x;
    if (y < y1) y1 = y;
    if (y > y2) y2 = y;
}

bool Rect::Contains(float x, float y) const { return x1 <= x && x < x2 && y1 <= y && y < y2; }
