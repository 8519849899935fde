#include "app/page/frame/page_source.h"

namespace th {

void PageSource::frame() {
  if (!page_) return;
  if (page_->transition_tick_requested) page_->tick_page_transition();
  page_->render_page_bookkeeping();
}

}  // namespace th
