#include "platform/Anchors.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace quillet::platform {

namespace {

// Kept by each parent that has anchored children: the distances that every
// child keeps, taken at the parent's size when the child was placed.
class TAnchorKeeper : public QObject {
 public:
  static constexpr const char* Name = "quillet_anchor_keeper";

  explicit TAnchorKeeper(QWidget* Parent) : QObject(Parent), FParent(Parent) {
    setObjectName(QLatin1String(Name));
    Parent->installEventFilter(this);
  }

  void Place(QWidget* Control, const QRect& Bounds, TAnchors Anchors) {
    if (!FEntries.contains(Control))
      connect(Control, &QObject::destroyed, this, [this, Control] { FEntries.remove(Control); });
    FEntries.insert(Control, {Bounds, ClientArea().size(), Anchors});
    Control->setGeometry(Bounds.translated(ClientArea().topLeft()));
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == FParent &&
        (Event->type() == QEvent::Resize || Event->type() == QEvent::ContentsRectChange))
      Follow();
    return false;
  }

 private:
  struct TEntry {
    QRect Bounds;      // as placed
    QSize ParentSize;  // the size of the parent's client area then
    TAnchors Anchors;
  };

  // One axis: the new start and length of a control that keeps its
  // distance to the anchored edges; anchored to neither edge it keeps its
  // relative place. A control not stretched keeps its present length (a
  // label sizes itself to its caption).
  static void Axis(bool Near, bool Far, int Start, int Length, int Present, int Growth,
                   int& NewStart, int& NewLength) {
    NewStart = Start;
    NewLength = Present;
    if (Near && Far) {
      NewLength = qMax(0, Length + Growth);
    } else if (Far) {
      NewStart = Start + Growth;
    } else if (!Near) {
      NewStart = Start + Growth / 2;
    }
  }

  // A window's client area lies inside its margins (below a menu bar); in
  // any other parent it is the whole parent.
  QRect ClientArea() const { return FParent->isWindow() ? FParent->contentsRect() : FParent->rect(); }

  void Follow() {
    const QRect Client = ClientArea();
    for (auto It = FEntries.cbegin(); It != FEntries.cend(); ++It) {
      QWidget* Control = It.key();
      const TEntry& E = It.value();
      int Left, Width, Top, Height;
      Axis(E.Anchors & akLeft, E.Anchors & akRight, E.Bounds.left(), E.Bounds.width(),
           Control->width(), Client.width() - E.ParentSize.width(), Left, Width);
      Axis(E.Anchors & akTop, E.Anchors & akBottom, E.Bounds.top(), E.Bounds.height(),
           Control->height(), Client.height() - E.ParentSize.height(), Top, Height);
      Control->setGeometry(Client.left() + Left, Client.top() + Top, Width, Height);
    }
  }

  QWidget* FParent;
  QHash<QWidget*, TEntry> FEntries;
};

}  // namespace

void SetBounds(QWidget* Control, int Left, int Top, int Width, int Height, TAnchors Anchors) {
  QWidget* Parent = Control->parentWidget();
  const QRect Bounds(Left, Top, Width, Height);
  if (!Parent) {
    Control->setGeometry(Bounds);
    return;
  }
  auto* Keeper = dynamic_cast<TAnchorKeeper*>(
      Parent->findChild<QObject*>(QLatin1String(TAnchorKeeper::Name), Qt::FindDirectChildrenOnly));
  if (!Keeper) Keeper = new TAnchorKeeper(Parent);
  Keeper->Place(Control, Bounds, Anchors);
}

}  // namespace quillet::platform
