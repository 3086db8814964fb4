// Points, sizes and rectangles with the Windows structures as their base.
#pragma once
#include <windows.h>

class CSize : public SIZE {
public:
    CSize() { cx = cy = 0; }
    CSize(int x, int y) { cx = x, cy = y; }
};

class CPoint : public POINT {
public:
    CPoint() { x = y = 0; }
    CPoint(int nX, int nY) { x = nX, y = nY; }
    CPoint(POINT pt) { x = pt.x, y = pt.y; }
    // The coordinates packed in a mouse message's lParam (signed).
    explicit CPoint(LPARAM lParam)
    {
        // The cast to short keeps the sign, which matters while a captured mouse is left of or
        // above the client area: a low word of 0xFFFE gives -2, not 65534.
        x = (short)LOWORD(lParam);
        y = (short)HIWORD(lParam);
    }
    bool operator==(POINT pt) const { return x == pt.x && y == pt.y; }
    bool operator!=(POINT pt) const { return !(*this == pt); }
};

class CRect : public RECT {
public:
    CRect() { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    CRect(const RECT &rc) { left = rc.left, top = rc.top, right = rc.right, bottom = rc.bottom; }
    // Right and bottom are exclusive: left 10 and right 30 give width 20, and PtInRect accepts x
    // from 10 to 29.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    BOOL PtInRect(POINT pt) const { return ::PtInRect(this, pt); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    // Moves every edge outwards, so the width grows by 2 * dx; negative values shrink the
    // rectangle.
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Without an overlap this becomes the empty rectangle and the result is FALSE.
    BOOL IntersectRect(const RECT *a, const RECT *b) { return ::IntersectRect(this, a, b); }
    operator RECT *() { return this; }
    operator const RECT *() const { return this; }
};
