// Axis-aligned rectangle for hit tests and bounding boxes.
#pragma once

struct Rect {
    // Empty until the first Extend.
    Rect() : x1(0), y1(0), x2(0), y2(0), empty(true) {}
    Rect(float left, float top, float right, float bottom) : x1(left), y1(top), x2(right), y2(bottom), empty(false) {}

    // Grows the rectangle to include the point; an empty one becomes that point.
    void Extend(float x, float y);
    // Left and top edges inside, right and bottom edges outside; empty is not consulted.
    bool Contains(float x, float y) const;

    float x1;
    float y1;
    float x2;
    float y2;
    bool empty;
};
