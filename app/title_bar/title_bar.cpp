/*
 * Builds the title-bar button descriptors; only the maximise entry changes with the window state,
 * its id stays "maximize".
 */
#include "app/title_bar/title_bar.h"

namespace th {

TitleButton maximize_button(bool maximized) {
  if (maximized) return {"maximize", "Restaurer", "window-restore"};
  return {"maximize", "Agrandir", "window-maximize"};
}

std::array<TitleButton, 3> window_buttons(bool maximized) {
  // The order is the left-to-right order of the bar; callers index into it.
  return {TitleButton{"minimize", "Réduire", "window-minimize"}, maximize_button(maximized),
          TitleButton{"close", "Fermer", "window-close"}};
}

}  // namespace th
