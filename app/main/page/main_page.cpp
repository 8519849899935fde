/*
 * Provides the factory for the main window's page. Each call builds a PageHost over the store and
 * wires the host's changed signal to the window's redraw callback. It also fills PageHooks, whose
 * lambdas act on the host's page state; they hold a raw pointer to the host, so HostedPage keeps
 * the hooks and their host together.
 */
#include "app/main/page/main_page.h"

#include "app/page/qt/page_host.h"
#include "app/page/qt/page_plugins.h"

namespace th {

PageFactory main_window_page() {
  return [](std::shared_ptr<MatchStore> store, const PageInit& init, WorkerSender sender,
            std::function<void(PageEvent)> on_event, std::function<void()> on_redraw) {
    auto host = std::make_unique<PageHost>(std::move(store), init, std::move(sender));
    PageHost* h = host.get();
    h->on_event = std::move(on_event);
    // The root view follows the page's activity (the refresh button) at each redraw.
    if (on_redraw) QObject::connect(h, &PageSource::changed, h, std::move(on_redraw));
    PageHooks hooks;
    hooks.on_message = [h](WorkerMessage message) { h->apply_message(std::move(message)); };
    hooks.activity = [h] {
      const Page& page = h->state();
      // The activity reports three things: whether a sync is in progress, whether an account
      // refresh is in flight, and whether syncing has been set.
      return PageActivity{page.sync_progress.has_value(), page.refresh_in_flight, page.syncing};
    };
    hooks.request_account_refresh = [h] { h->state().request_account_refresh(); };
    hooks.set_syncing = [h] {
      h->state().syncing = true;
      // Of all these hooks, only set_syncing emits changed itself, which makes the root view
      // redraw straight away.
      emit h->changed();
    };
    hooks.set_open_recap_at_match_end = [h](bool on) { h->state().open_recap_at_match_end = on; };
    hooks.settle_account_selection = [h](const std::string& puuid) {
      h->state().settle_account_selection(puuid);
    };
    hooks.hold_motion = [h] { h->state().hold_page_motion(); };
    hooks.release_motion = [h] { h->state().release_page_motion(); };
    hooks.champion_sort = [h] { return h->state().champion_sort; };
    hooks.set_animations_suppressed = [h](bool suppressed) {
      h->state().settle_card_tracks(suppressed);
    };
    return HostedPage{std::move(host), std::move(hooks)};
  };
}

}  // namespace th
