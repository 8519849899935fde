/*
 * Starts one account refresh at a time, marking another wanted meanwhile.
 */
#include "app/page/page.h"

namespace th {

void Page::request_account_refresh() {
  if (refresh_in_flight) {
    refresh_again = true;
  } else {
    refresh_in_flight = true;
    jobs_->start_account_refresh();
  }
  redraw();
}

}  // namespace th
