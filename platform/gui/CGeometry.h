/*
 * Supplies the arithmetic for positions and areas. Methods that change an object do so in place
 * and return it, so calls can be chained. Edges are neither sorted nor checked: a rectangle whose
 * right lies left of its left can exist, and isEmpty reports it as empty.
 */
#pragma once
// Points and rectangles in pixels, as doubles: a rectangle is left and top inclusive,
// right and bottom exclusive.
#include <algorithm>

struct CPoint {
    double x = 0;
    double y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(double x, double y) : x(x), y(y) {}

    CPoint& offset(double dx, double dy) {
        x += dx;
        y += dy;
        return *this;
    }
    // Compares the doubles exactly, without a tolerance.
    constexpr bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const CPoint& o) const { return !(*this == o); }
    constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
};

struct CRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(double left, double top, double right, double bottom)
        : left(left), top(top), right(right), bottom(bottom) {}
    constexpr CRect(const CPoint& origin, double width, double height)
        : left(origin.x), top(origin.y), right(origin.x + width), bottom(origin.y + height) {}

    constexpr double getWidth() const { return right - left; }
    constexpr double getHeight() const { return bottom - top; }
    constexpr CPoint getTopLeft() const { return {left, top}; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }

    CRect& setWidth(double w) {
        right = left + w;
        return *this;
    }
    CRect& setHeight(double h) {
        bottom = top + h;
        return *this;
    }
    CRect& offset(double dx, double dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    // Keeps the size by shifting all edges: (10, 10, 30, 20) moved to (0, 5) becomes (0, 5, 20,
    // 15).
    CRect& moveTo(double x, double y) { return offset(x - left, y - top); }
    // Takes the amount off both sides and does not stop at zero: a width of 10 inset by 6 becomes
    // -2. Negative amounts grow the rectangle.
    CRect& inset(double dx, double dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    // Cuts this rectangle down to its intersection with `other` (empty when they miss).
    CRect& bound(const CRect& other) {
        // Left and top come first because right and bottom are held against their new values.
        // Cutting 0..10 to 20..30 gives left 20 and right 20, a width of zero and not a negative
        // one.
        left = std::max(left, other.left);
        top = std::max(top, other.top);
        right = std::max(left, std::min(right, other.right));
        bottom = std::max(top, std::min(bottom, other.bottom));
        return *this;
    }
    // Grows this rectangle to hold `other` too; an empty rectangle counts as nothing.
    CRect& unite(const CRect& other) {
        // Without the two empty tests, a default rectangle at (0, 0) would stretch the union to
        // the origin.
        if (other.isEmpty()) return *this;
        if (isEmpty()) return *this = other;
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
        return *this;
    }
    // Of two neighbours 0..10 and 10..20, x = 10 belongs to the second only.
    constexpr bool pointInside(const CPoint& p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // Rectangles that merely share an edge do not overlap. Emptiness is not tested, so a
    // zero-width rectangle strictly inside another does count.
    constexpr bool rectOverlap(const CRect& o) const {
        return right > o.left && left < o.right && bottom > o.top && top < o.bottom;
    }
    constexpr bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const CRect& o) const { return !(*this == o); }
};
