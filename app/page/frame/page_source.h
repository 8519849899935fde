#pragma once
// The page a frame draws when someone else owns it (the main window's page host): the frame reads
// the page, follows its redraws and runs the page's frame work on the frames the page asks for.
#include <QtQml/qqmlregistration.h>

#include <QObject>

#include "app/page/page.h"

namespace th {

class PageSource : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the page's owner")

 public:
  explicit PageSource(QObject* parent = nullptr) : QObject(parent) {}

  Page* page() const { return page_; }
  // Runs after each frame of the window: the transition tick and the champion-select motion tick
  // when they were asked for, then the page's per-frame motion bookkeeping (which asks for the next
  // frame only while something moves).
  void frame();

 signals:
  void changed();         // the page redrew
  void frameRequested();  // the page asks for an animation frame
  void framed();          // a frame's work ran

 protected:
  void set_page(Page* page) { page_ = page; }

 private:
  Page* page_ = nullptr;
};

}  // namespace th
