/*
 * Exposes account_line_fit to QML, turning its result into a map keyed by the names QML reads.
 */
#include "app/settings/qt/account_lines.h"

#include "app/settings/accounts/accounts_section.h"

namespace th {

QVariantMap AccountLines::fit(double lineWidth, double labelWidth, double noteWidth,
                              double buttonWidth) const {
  const AccountLineFit f = account_line_fit(lineWidth, labelWidth, noteWidth, buttonWidth);
  return {{"labelWidth", f.label_width}, {"noteWidth", f.note_width}, {"noteShown", f.note_shown}};
}

}  // namespace th
