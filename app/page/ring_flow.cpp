// The page's side of the challenge ring and the home banner: the ticks and the banner texts
// rebuilt from the shown statistics, which champion the ring marks and which splash the banner
// shows on each page kind, the ring hover, the celebration highlight and its timing, and the glue
// between the card grids' lifts, the card lift tracks and the ring.

#include <algorithm>
#include <chrono>

#include "app/motion/motion_watch.h"
#include "app/page/home/home_page.h"
#include "app/page/page.h"

namespace th {

namespace {

// Finds the champion of the match selected on the matches screen by scanning the loaded entries.
// It gives none when nothing is selected, the entries are not loaded or the selected id is not
// among them. An id of 0 is returned as it is, and the callers treat 0 as no champion.
std::optional<uint32_t> selected_match_champion(const MatchesScreen& screen) {
  if (!screen.rows.selected_match_id || !screen.rows.entries) return std::nullopt;
  for (const MatchListEntry& entry : *screen.rows.entries)
    if (entry.match_id == *screen.rows.selected_match_id) return entry.champion_id;
  return std::nullopt;
}

// Finds a champion's row by linear search: null statistics or an absent id give null. The pointer
// points into statistics->rows.
const ChampionStats* row_of(const Statistics* statistics, uint32_t champion) {
  if (!statistics) return nullptr;
  for (const ChampionStats& row : statistics->rows)
    if (row.id == champion) return &row;
  return nullptr;
}

}  // namespace

void Page::attach_banner_art(std::unique_ptr<BannerArtLoader> loader,
                             AnimationSettingRead animations, std::function<void()> notify) {
  // Resetting the old art first means it is gone before the loader it was built on is replaced.
  banner_art.reset();
  banner_loader = std::move(loader);
  banner_art =
      std::make_unique<BannerArt>(*banner_loader, clock_, std::move(animations), std::move(notify));
  banner_art->set_reduced_motion(reduced_motion());
  // The new art takes over the banner already chosen, so it does not start empty.
  if (banner_source) banner_art->set_banner_source(banner_source, true);
}

// No season label means nothing is shown. Otherwise the page's own statistics are used when the
// home season is the own one, else home_statistics, and an empty choice gives null.
const Statistics* Page::shown_statistics() const {
  if (!current_season_label) return nullptr;
  const std::optional<Statistics>& chosen = home_season.own ? statistics : home_statistics;
  return chosen ? &*chosen : nullptr;
}

void Page::rebuild_ring_data() {
  const Statistics* shown = shown_statistics();

  // The splash map is filled only during a champion-select session with shown statistics;
  // otherwise it stays empty, and hovers and lifted cards find no splash in it.
  splash_map.clear();
  if (champ_select_session && shown) {
    for (const ChampionStats& row : shown->rows)
      if (row.splash) splash_map[row.id] = banner_source_of(*row.splash);
  }

  std::vector<RingTick> ticks;
  if (shown) {
    // An empty validation order, used for statistics without a season.
    static const std::vector<uint32_t> kNone;
    ticks = build_ring_ticks(shown->rows, shown->season ? shown->season->validation_order : kNone);
  }

  home_banner = home_banner_model(current_season_label, shown);

  // Another account than one's own: its name goes before the title.
  std::optional<AccountRow> own = sync_snapshot.active_account;
  if (!own) own = viewed_account;
  if (!own && !accounts.empty()) own = accounts.front();
  const std::optional<AccountRow> viewed = shown_account();
  if (own && viewed && own->puuid != viewed->puuid) {
    const EmphasizedText& former = home_banner.title;
    if (former.view().empty()) {
      home_banner.title = compose_plain_text("D\u00e9fi de " + viewed->game_name);
    } else {
      const std::string prefix = "D\u00e9fi de " + viewed->game_name + " \u00b7 ";
      EmphasizedText title;
      title.text = make_shared_text(prefix + std::string(former.view()));
      // The emphasized span keeps its characters: both ends shift by the prefix's size in bytes.
      // With a UTF-8 string, é and · take two bytes each, so for the name "Ana" the prefix is 16
      // bytes and a span 0–5 becomes 16–21. An empty span is not shifted.
      if (former.end > former.start) {
        title.start = former.start + prefix.size();
        title.end = former.end + prefix.size();
      }
      home_banner.title = std::move(title);
    }
  }

  // The hover is rebuilt for the same champion, so its text and art follow the new statistics and
  // splash map.
  if (hovered_slot) hovered_slot = build_ring_hover(hovered_slot->champion_id);

  // The ticks go in before update_ring_state, so the mark and the highlights apply to the new
  // ring.
  ring.set_ring_ticks(std::move(ticks));
  if (shown_kind == kInGameKind) refresh_in_game_page();
  update_ring_state();
}

void Page::update_ring_state() {
  std::optional<std::vector<uint32_t>> highlights;
  if (shown_kind == kChampSelectKind && champ_select_session &&
      champ_select_session->snapshot.crowd_favorites) {
    const auto& ids = *champ_select_session->snapshot.crowd_favorites;
    highlights = std::vector<uint32_t>(ids.begin(), ids.end());
  }
  ring.set_ring_highlights(std::move(highlights));

  // Busy means a highlight runs or an event waits to start one. Then the celebration keeps the
  // banner, except on matches, in game and in champion select.
  const bool busy = highlight_started.has_value() || pending_ring_event.present();
  const bool celebration_owns = busy;           // on kinds 0 and 1
  // Two levels: an outer none leaves the ring hover as it is, while an inner none clears it.
  std::optional<std::optional<uint32_t>> mark;  // outer none: the mark stays
  std::optional<SharedBannerSource> banner;     // none: the banner stays

  if (hovered_slot) {
    mark = std::optional<uint32_t>(hovered_slot->champion_id);
    banner = hovered_slot->art;
  } else if (shown_kind == kInGameKind) {
    mark = game_session && game_session->champion_known
               ? std::optional<uint32_t>(game_session->champion_id)
               : std::nullopt;
    banner = in_game_banner.art;
  } else if (shown_kind == kMatchesKind) {
    const std::optional<uint32_t> champion = selected_match_champion(matches_screen);
    // A highlight begun from matches holds both the mark and the banner while it is busy. A
    // champion id of 0 gives no mark.
    const bool held = busy && highlight_on_matches;
    mark = champion && *champion != 0 && !held ? champion : std::nullopt;
    if (!held) banner = banner_art_source();
  } else if (lift_grid) {
    // In champion select with a lifted card, the banner follows the ring's current hover through
    // the splash map. push_lift_to_ring sets the mark.
    if (shown_kind == kChampSelectKind) {
      const std::optional<uint32_t> current = ring.hovered();
      show_champ_select_banner_art(current.has_value(), current);
    } else if (!celebration_owns) {
      banner = banner_art_source();
    }
  } else {
    // With no hover, no special kind and no lift, the mark is cleared.
    mark = std::optional<uint32_t>();
    if (shown_kind == kChampSelectKind) {
      show_champ_select_banner_art(false, std::nullopt);
    } else if (!celebration_owns) {
      banner = banner_art_source();
    }
  }

  if (mark) ring.set_ring_hover(*mark);
  if (banner) set_banner_source(*banner);
}

// On matches, the banner is the splash of the selected match's champion in the shown statistics,
// or null without a row or splash. On other kinds it is the home banner's art.
SharedBannerSource Page::banner_art_source() const {
  if (shown_kind == kMatchesKind) {
    const std::optional<uint32_t> champion = selected_match_champion(matches_screen);
    const ChampionStats* row = champion ? row_of(shown_statistics(), *champion) : nullptr;
    if (!row || !row->splash) return nullptr;
    return banner_source_of(*row->splash);
  }
  return home_banner.art;
}

// On matches this is the selected match's champion, with 0 giving none. Elsewhere it is the last
// entry of the shown season's validation order, or none if that order is empty.
std::optional<uint32_t> Page::featured_champion() const {
  if (shown_kind == kMatchesKind) {
    const std::optional<uint32_t> champion = selected_match_champion(matches_screen);
    if (!champion || *champion == 0) return std::nullopt;
    return champion;
  }
  const Statistics* shown = shown_statistics();
  if (!shown || !shown->season || shown->season->validation_order.empty()) return std::nullopt;
  return shown->season->validation_order.back();
}

// The order of priority is a ring hover's art, then the splash of a lifted card's champion, then
// the champion-select banner's art. A lifted champion that is missing from splash_map leaves the
// source empty.
void Page::show_champ_select_banner_art(bool lifted, std::optional<uint32_t> champion) {
  SharedBannerSource source;
  if (hovered_slot) {
    source = hovered_slot->art;
  } else if (lifted) {
    if (champion) {
      if (const auto it = splash_map.find(*champion); it != splash_map.end()) source = it->second;
    }
  } else {
    source = champ_select_banner.art;
  }
  set_banner_source(std::move(source));
}

// The stored source changes only when it differs, but the banner art is told every time.
void Page::set_banner_source(SharedBannerSource source) {
  if (!same_banner_source(source, banner_source)) banner_source = source;
  if (banner_art) banner_art->set_banner_source(std::move(source), true);
}

// A highlight may run only with no page fade, no animation suppression and no motion hold. The
// shown kind must also equal the target: matches with a selected match that is not pending when
// the highlight belongs to matches, otherwise home.
bool Page::highlight_page_settled() const {
  if (page_transition.start || window_animations_suppressed || page_motion_hold) return false;
  if (highlight_on_matches) {
    return target_kind == kMatchesKind && shown_kind == kMatchesKind &&
           !matches_screen.rows.pending_match_id &&
           matches_screen.rows.selected_match_id.has_value();
  }
  return target_kind == kHomeKind && shown_kind == kHomeKind;
}

void Page::start_ring_highlight() {
  if (!highlight_page_settled()) return;
  // Each early return leaves the pending event in place for a later call, such as
  // settle_card_tracks(false).
  if (champ_select_session || reduced_motion() || ring_highlight_pending) return;
  if (!pending_ring_event.present()) return;

  const PendingRingEvent event = pending_ring_event;
  // The event is copied and its outcome set to 255, the value clear_ring_highlight also writes, so
  // it does not start twice.
  pending_ring_event.outcome = 255;
  const std::optional<RingSlot> tick = ring.find_tick(static_cast<uint32_t>(event.champion_id));
  // A champion without a tick gets no start time, so the highlight is cleared below. The slot
  // count is taken from the ticks at the start.
  highlight_started = tick ? std::optional<MonoTime>(clock_.monotonic()) : std::nullopt;
  highlight_slot = tick ? tick->slot : 0;
  highlight_slot_count = ring.ticks() ? ring.ticks()->size() : 0;
  highlight_champion = static_cast<uint32_t>(event.champion_id);
  highlight_kind = event.outcome;
  highlight_tick_kind = tick ? tick->kind : kRingNoKind;
  clear_ring_hover();
  // Outcome 2 with a celebration banner shows that banner during the sweep; tick_ring_highlight
  // swaps it back when the sweep ends.
  if (highlight_started && celebration_banner && event.outcome == 2) {
    set_banner_source(celebration_banner->art);
  } else {
    set_banner_source(banner_art_source());
  }
  if (!highlight_started) {
    clear_ring_highlight();
  } else if (!highlight_tick_requested) {
    highlight_tick_requested = true;
    ask_frame();
  }
  redraw();
}

void Page::clear_ring_highlight() {
  // The ring and the home cards are refreshed only when there was a highlight, a pending event or
  // a celebrated champion.
  const bool shown =
      pending_ring_event.present() || highlight_started || celebrated_champion.has_value();
  celebrated_champion.reset();
  highlight_started.reset();
  pending_ring_event.outcome = 255;
  celebration_banner.reset();
  celebrated_card.reset();
  highlight_on_matches = false;
  ring_highlight_pending = false;
  if (shown) {
    update_ring_state();
    refilter_home_cards();
  }
}

void Page::tick_ring_highlight() {
  highlight_tick_requested = false;
  if (!highlight_started) return;
  const MonoTime now = clock_.monotonic();
  // t counts seconds from the start. The highlight ends kHighlightAfterSweep seconds after its
  // sweep, or sooner if the page stops being settled or motion becomes reduced. With a 1.5 s
  // sweep, it ends once t − 1.5 reaches that constant.
  const double t = highlight_elapsed(*highlight_started, now);
  const double sweep =
      highlight_sweep_seconds(highlight_kind, highlight_slot, highlight_slot_count);
  if (t - sweep >= kHighlightAfterSweep || !highlight_page_settled() || reduced_motion()) {
    clear_ring_highlight();
    redraw();
    return;
  }
  // For outcome 2, the celebration banner leaves once the sweep is over, and the zoom is rearmed.
  // The reset keeps this from running again.
  if (highlight_kind == 2 && t >= sweep && celebration_banner) {
    celebration_banner.reset();
    set_banner_source(banner_art_source());
    if (banner_art) banner_art->rearm_zoom();
  }
  // The frame loop goes on until clear_ring_highlight ends it.
  highlight_tick_requested = true;
  ask_frame();
  redraw();
}

std::optional<BannerHighlight> Page::banner_highlight() const {
  if (!highlight_started) return std::nullopt;
  return BannerHighlight{*highlight_started, highlight_slot, highlight_slot_count,
                         highlight_champion, highlight_kind, highlight_tick_kind};
}

std::optional<RingHover> Page::build_ring_hover(uint32_t champion_id) const {
  const Statistics* shown = shown_statistics();
  return th::build_ring_hover(shown ? &shown->rows : nullptr, splash_map, champion_id);
}

// A hover is ignored while a highlight runs. Leaving every slot drops the hover. Staying on the
// same champion does nothing, so updates and redraws happen only on a change.
void Page::hover_ring_at(double x, double y) {
  if (highlight_started) return;
  const RingTickList& ticks = ring.ticks();
  const std::size_t count = ticks ? ticks->size() : 0;
  const std::optional<std::size_t> slot = ring_slot_at(*ring_slot_bounds, count, x, y);
  if (!slot) {
    if (hovered_slot) {
      hovered_slot.reset();
      update_ring_state();
      redraw();
    }
    return;
  }
  const uint32_t champion = (*ticks)[*slot].champion_id;
  if (hovered_slot && hovered_slot->champion_id == champion) return;
  hovered_slot = build_ring_hover(champion);
  update_ring_state();
  redraw();
}

void Page::clear_ring_hover() {
  // The hover is moved out first; nothing is redrawn unless there was one.
  std::optional<RingHover> taken = std::move(hovered_slot);
  hovered_slot.reset();
  if (!taken) return;
  update_ring_state();
  redraw();
}

// A lift claims the ring for its grid. An unlift counts only from the claiming grid, and the home
// grid then installs its held cards. The mark is the lifted champion, else the hovered champion,
// else it is cleared.
void Page::push_lift_to_ring(GridKey grid, std::optional<int32_t> lifted) {
  if (lifted) {
    lift_grid = grid;
  } else {
    if (lift_grid != grid) return;
    lift_grid.reset();
    if (grid == kHomeGridKey) install_held_home_cards();
  }
  std::optional<uint32_t> mark;
  if (lifted) {
    mark = static_cast<uint32_t>(*lifted);
  } else if (hovered_slot) {
    mark = hovered_slot->champion_id;
  }
  ring.set_ring_hover(mark);
  if (shown_kind == kChampSelectKind)
    show_champ_select_banner_art(lifted.has_value(),
                                 lifted ? std::optional<uint32_t>(*lifted) : std::nullopt);
}

void Page::apply_card_lift_change(GridKey grid, const CardLiftChanged& change) {
  // Focus-driven lifts are tracked per grid. While hand_exit is set the lift tracks are left
  // alone, but the ring still follows. With reduced motion the tracks settle at once, and no card
  // passes 0.
  if (change.card && change.by_focus) {
    focus_lift_grid = grid;
  } else if (focus_lift_grid == grid) {
    focus_lift_grid.reset();
  }
  if (!hand_exit) {
    const CardGrid* owner = grid == kHomeGridKey   ? home_grid.get()
                            : grid == kHandGridKey ? hand_grid.get()
                                                   : others_grid.get();
    const MonoTime now = clock_.monotonic();
    card_lift.set_card_hover(grid, change.card.has_value(),
                             static_cast<uint32_t>(change.card.value_or(0)),
                             owner && owner->whole_rows(), now);
    if (reduced_motion()) card_lift.settle_card_tracks(now);
    redraw();
  }
  push_lift_to_ring(grid, change.card);
}

// Suppression restarts the champion-select cards, brings the tracks to rest and ends the fade.
// Lifting it retries the highlight and the deal that waited on it.
void Page::settle_card_tracks(bool suppressed) {
  window_animations_suppressed = suppressed;
  if (suppressed) {
    restart_champ_select_cards();
    card_lift.settle_card_tracks(clock_.monotonic());
    finish_page_transition();
  } else {
    start_ring_highlight();
    start_champ_select_deal();
  }
}

std::optional<Page::CelebrationOverlay> Page::home_celebration_overlay(MonoTime now) const {
  // The celebrated card's lift time is t − sweep, which is negative during the sweep. For outcome
  // 2 the overlay ends with the sweep. A zero sample is put first when the lift samples lack the
  // champion.
  if (!highlight_started || highlight_kind == 0 || !celebrated_card) return std::nullopt;
  const double t = highlight_elapsed(*highlight_started, now);
  const double sweep =
      highlight_sweep_seconds(highlight_kind, highlight_slot, highlight_slot_count);
  if (highlight_kind == 2 && t >= sweep) return std::nullopt;
  CelebrationOverlay out;
  const uint32_t champion = static_cast<uint32_t>(celebrated_card->champion_id);
  out.entry = {std::make_shared<const CardModel>(*celebrated_card), champion,
               static_cast<float>(t - sweep)};
  out.samples = card_lift.sample_lift_values(kHomeGridKey, now);
  const bool sampled = std::any_of(out.samples.begin(), out.samples.end(),
                                   [&](const LiftSample& s) { return s.champion_id == champion; });
  if (!sampled) out.samples.insert(out.samples.begin(), LiftSample{champion, 0});
  return out;
}

// The pointers refer to the page's own members, and the spec is built for this moment's clock
// time.
HomeBannerSpec Page::banner_spec(double window_width) const {
  BannerInputs in;
  in.shown_kind = shown_kind;
  in.season = current_season_label.has_value();
  in.home = &home_banner;
  in.champ_select = &champ_select_banner;
  in.in_game = &in_game_banner;
  in.celebration = celebration_banner ? &*celebration_banner : nullptr;
  in.highlight_on_matches = highlight_on_matches;
  in.highlight = banner_highlight();
  in.hovered = hovered_slot ? &hovered_slot->text : nullptr;
  if (champ_select_deal) in.deal_anchor = champ_select_deal->anchor;
  in.now = clock_.monotonic();
  in.window_width = window_width;
  return home_banner_spec(in);
}

void Page::on_home_filter_chosen(size_t tab) {
  // A tab with no filter value is ignored. Otherwise the held cards and the celebrated champion
  // are dropped before the cards are filtered again.
  const std::optional<uint8_t> value = home_filter_value(tab);
  if (!value) return;
  home_state_filter = *value;
  install_held_home_cards();
  celebrated_champion.reset();
  refilter_home_cards();
  redraw();
}

}  // namespace th
