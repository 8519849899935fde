#pragma once
// Shared pieces of the page tests: a job starter that starts nothing, and the ring, banner and
// home cards pushed as the statistics flow pushes them.

#include "app/card_order/card_order.h"
#include "app/page/page.h"

namespace th::test {

class NoJobs final : public PageJobs {
 public:
  void start_account_refresh() override {}
};

// After statistics were applied by hand: the ring data, the home card order and the home cards,
// unless the page built them already.
inline void push_home_cards(Page& page) {
  if (!page.ring.ticks()->empty()) return;
  page.rebuild_ring_data();
  if (const auto* rows = page.home_rows()) {
    page.home_card_order = order_cards(*rows, page.champion_sort);
  }
  page.rebuild_home_cards();
  page.refilter_home_cards();
}

}  // namespace th::test
