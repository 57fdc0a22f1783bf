#pragma once
// Anchors: a control keeps its distance to each edge of its parent that it
// is anchored to when the parent is resized, and stretches between two
// opposite edges. Positions are fixed pixels; no Qt layouts.

#include <QFlags>

class QWidget;

namespace quillet::platform {

enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

inline constexpr TAnchors DefaultAnchors = TAnchors(akLeft) | akTop;

// Places Control at the given place and size in its parent's client area
// and anchors it; the distances are taken against the parent's present size.
void SetBounds(QWidget* Control, int Left, int Top, int Width, int Height,
               TAnchors Anchors = DefaultAnchors);

}  // namespace quillet::platform
