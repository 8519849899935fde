/*
 * Runs one frame of page work: only the ticks the page asked for, then its bookkeeping, then
 * signals framed.
 */
#include "app/page/frame/page_source.h"

namespace th {

void PageSource::frame() {
  if (!page_) return;
  if (page_->transition_tick_requested) page_->tick_page_transition();
  if (page_->stage_tick_requested) page_->champ_select_motion_tick();
  page_->render_page_bookkeeping();
  emit framed();
}

}  // namespace th
