/*
 * Exposes the matches screen to QML. Each lay_out recomputes the layout from the shared
 * MatchesState and the stored width, swaps the recap pane model when the detail's pane changes,
 * and emits layoutChanged, which most properties notify on. The getters read the last layout or
 * the state directly, so the page must call refresh after it changes the state for QML to see the
 * change. The owner's callbacks for releasing list images, retrying a recap and toggling the list
 * are stored and called later.
 */
#include "app/page/matches/screen/view/matches_screen_model.h"

#include <QTimer>

#include "app/view_kit/input_kind.h"

namespace th {
namespace {

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MatchesScreenModel::MatchesScreenModel(MatchesState& state, MatchListModel* list_model,
                                       MatchFiltersModel* filters_model, ViewPalette* palette,
                                       QObject* parent)
    : QObject(parent),
      state_(state),
      list_model_(list_model),
      filters_model_(filters_model),
      palette_(palette) {
  connect(InputKind::instance(), &InputKind::changed, this,
          &MatchesScreenModel::keyboardInputChanged);
  lay_out();
}

void MatchesScreenModel::refresh() {
  lay_out();
}

void MatchesScreenModel::set_width(double width) {
  // An equal width would give the same layout, so there is no relayout and no signal.
  if (width_ == width) return;
  width_ = width;
  lay_out();
}

void MatchesScreenModel::lay_out() {
  layout_ = layout_matches_screen(state_, width_);
  // The recap pane's model follows the pane the detail holds.
  auto* recap = std::get_if<DetailRecap>(&state_.detail);
  std::shared_ptr<recap::RecapPane> pane = recap ? recap->pane : nullptr;
  // Compared by pointer: a new model is built only when the detail holds a different pane object
  // or none. Relayouts for width or list changes keep the same model.
  if (pane != shown_pane_) {
    // Deferred deletion keeps the old model alive until control returns to the event loop.
    if (recap_model_) recap_model_->deleteLater();
    recap_model_ = pane ? new RecapPaneModel(pane, palette_, recap_images_, this) : nullptr;
    if (recap_model_)
      recap_model_->on_retry([this] {
        if (retry_) retry_();
      });
    shown_pane_ = pane;
  }
  if (layout_.release_list_images) {
    // After the current frame.
    QTimer::singleShot(0, this, [this] {
      if (release_) release_();
    });
  }
  emit layoutChanged();
}

QString MatchesScreenModel::content() const {
  switch (layout_.content) {
    case MatchesContent::NoAccount:
    case MatchesContent::LoadingRows:
    case MatchesContent::NoMatch:
      return "notice";
    case MatchesContent::LoadError:
      return "error";
    case MatchesContent::Panes:
      break;
  }
  // Panes reaches this return through the break.
  return "panes";
}

QString MatchesScreenModel::notice() const {
  switch (layout_.content) {
    case MatchesContent::NoAccount:
      return qs(kNoAccountText);
    case MatchesContent::LoadingRows:
      return qs(kMatchesLoadingText);
    case MatchesContent::NoMatch:
      return qs(kNoStoredMatchText);
    // LoadError and Panes have no notice; LoadError's text comes from error_text.
    default:
      return {};
  }
}

QString MatchesScreenModel::error_text() const {
  return state_.matches_error ? QString::fromStdString(*state_.matches_error) : QString();
}

QString MatchesScreenModel::toggle_icon() const {
  return qs(list_toggle_icon(state_));
}

QString MatchesScreenModel::toggle_label() const {
  return qs(kListToggleLabel);
}

QString MatchesScreenModel::detail_kind() const {
  struct Kind {
    QString operator()(const DetailNone&) const { return "none"; }
    QString operator()(const DetailRecap&) const { return "recap"; }
    QString operator()(const DetailLoading&) const { return "loading"; }
    QString operator()(const DetailMissing&) const { return "missing"; }
    QString operator()(const DetailFailed&) const { return "failed"; }
  };
  return std::visit(Kind{}, state_.detail);
}

QString MatchesScreenModel::detail_text() const {
  // Only the loading, missing and failed cases carry text; none and recap give an empty string.
  if (std::holds_alternative<DetailLoading>(state_.detail)) return qs(kRecapLoadingText);
  if (std::holds_alternative<DetailMissing>(state_.detail)) return qs(kMatchMissingText);
  if (auto* failed = std::get_if<DetailFailed>(&state_.detail))
    return QString::fromStdString(failed->text);
  return {};
}

bool MatchesScreenModel::keyboard_input() const {
  return InputKind::instance()->keyboard();
}

void MatchesScreenModel::toggleListPane() {
  // With an owner handler, the owner flips the state and refreshes this model. The model must not
  // flip it too, or the two flips would cancel.
  if (toggle_) return toggle_();
  toggle_match_list_pane(state_);
  lay_out();
}

}  // namespace th
