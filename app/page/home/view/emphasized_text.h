#pragma once
// Text with one emphasised stretch, laid out with QTextLayout and painted by us: the banner's
// title (with the count reveal drawn over it), its detail and its extra line. Outside texts are
// never read as markup here: the stretch is a format range, not a tag.
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>
#include <optional>

namespace th {

struct EmphasizedTextSpec {
  QString text;
  int emphasis_start = 0;  // UTF-16 offsets
  int emphasis_end = 0;
  QFont font;
  QColor color;
  QColor emphasis_color;
  int emphasis_weight = 0;       // 0: the font's own weight
  double line_height = 0;        // a multiple of the font size; 0: the font's own line spacing
  std::optional<double> reveal;  // the count reveal's progress t, over the emphasised stretch
};

// UTF-16 offset of a byte offset of UTF-8 text (clamped to the text).
int utf16_offset(const std::string& utf8, uint64_t byte_offset);

// The height of the laid-out text at `width`.
double emphasized_text_height(const EmphasizedTextSpec& spec, double width);
// The width of the text on one line (its implicit width: what it takes unwrapped).
double emphasized_text_natural_width(const EmphasizedTextSpec& spec);
// Paints the text wrapped at the width of `size`, then the reveal: the emphasised stretch shaped
// alone at alpha t in the emphasis colour, (1 − t)³ × 10 px below its place; nothing when the
// layout has no position for the stretch's start.
void paint_emphasized_text(QPainter& painter, const EmphasizedTextSpec& spec, QSizeF size);

class EmphasizedTextItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(EmphasizedText)
  Q_PROPERTY(QString text READ text WRITE set_text NOTIFY changed)
  Q_PROPERTY(int emphasisStart READ emphasis_start WRITE set_emphasis_start NOTIFY changed)
  Q_PROPERTY(int emphasisEnd READ emphasis_end WRITE set_emphasis_end NOTIFY changed)
  Q_PROPERTY(QString fontFamily READ font_family WRITE set_font_family NOTIFY changed)
  Q_PROPERTY(qreal pixelSize READ pixel_size WRITE set_pixel_size NOTIFY changed)
  Q_PROPERTY(int weight READ weight WRITE set_weight NOTIFY changed)
  Q_PROPERTY(QColor color READ color WRITE set_color NOTIFY changed)
  Q_PROPERTY(QColor emphasisColor READ emphasis_color WRITE set_emphasis_color NOTIFY changed)
  Q_PROPERTY(int emphasisWeight READ emphasis_weight WRITE set_emphasis_weight NOTIFY changed)
  Q_PROPERTY(qreal lineHeight READ line_height WRITE set_line_height NOTIFY changed)
  Q_PROPERTY(qreal reveal READ reveal WRITE set_reveal NOTIFY changed)  // < 0: none

 public:
  explicit EmphasizedTextItem(QQuickItem* parent = nullptr);

  const EmphasizedTextSpec& spec() const { return spec_; }
  QString text() const { return spec_.text; }
  void set_text(const QString& v);
  int emphasis_start() const { return spec_.emphasis_start; }
  void set_emphasis_start(int v);
  int emphasis_end() const { return spec_.emphasis_end; }
  void set_emphasis_end(int v);
  QString font_family() const { return spec_.font.family(); }
  void set_font_family(const QString& v);
  qreal pixel_size() const { return spec_.font.pixelSize(); }
  void set_pixel_size(qreal v);
  int weight() const { return spec_.font.weight(); }
  void set_weight(int v);
  QColor color() const { return spec_.color; }
  void set_color(const QColor& v);
  QColor emphasis_color() const { return spec_.emphasis_color; }
  void set_emphasis_color(const QColor& v);
  int emphasis_weight() const { return spec_.emphasis_weight; }
  void set_emphasis_weight(int v);
  qreal line_height() const { return spec_.line_height; }
  void set_line_height(qreal v);
  qreal reveal() const { return spec_.reveal ? *spec_.reveal : -1; }
  void set_reveal(qreal v);

  void paint(QPainter* painter) override;

 signals:
  void changed();

 protected:
  void geometryChange(const QRectF& now, const QRectF& before) override;

 private:
  void relayout();
  EmphasizedTextSpec spec_;
};

}  // namespace th
