#pragma once
// The page's objects for the smoke test: a page host over an empty store of its own and a page
// frame. Kept in a source file of their own, apart from the views' headers.
#include <QObject>
#include <memory>

namespace th::test {

class PageObjects {
 public:
  PageObjects();
  ~PageObjects();
  QObject* host() const;
  QObject* frame() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace th::test
