/*
 * Passes snack bars through show(), which hands them to the installed sink or, with none, appends
 * them to a list. showWarning() makes the same choice itself, while the loading and closing calls
 * do nothing without a sink. Installing a sink later does not replay what was recorded.
 */
#include "core/bridge/notification.h"

namespace tiller {

namespace {
NotificationSink* g_sink = nullptr;
// Built on first use, so a request raised during static initialisation already finds a constructed
// list.
std::vector<SnackbarRequest>& records() {
  static std::vector<SnackbarRequest> r;
  return r;
}
}  // namespace

void NotificationPopup::show(SnackbarRequest r) {
  if (g_sink)
    g_sink->showSnackbar(r);
  else
    records().push_back(std::move(r));
}

void NotificationPopup::snackbarSuccess(const QString& m, const QString& t, int d) {
  show({SnackbarType::SUCCESS, m, t, d});
}
void NotificationPopup::snackbarFailed(const QString& m, const QString& t, int d) {
  show({SnackbarType::FAILED, m, t, d});
}
void NotificationPopup::snackbarWarning(const QString& m, const QString& t, int d) {
  show({SnackbarType::WARNING, m, t, d});
}
void NotificationPopup::snackbarInfo(const QString& m, const QString& t, int d, bool withIcon) {
  show({SnackbarType::INFO, m, t, d, withIcon});
}
void NotificationPopup::snackbarNote(const QString& m, const QString& t) {
  SnackbarRequest r{SnackbarType::INFO, m, t};
  r.wholeMessage = true;
  show(std::move(r));
}
void NotificationPopup::appSnackbar(const QString& m, const QString& t, SnackbarType type, SnackbarPosition pos,
                                    int durationMs, bool withIcon) {
  SnackbarRequest r{type, m, t, durationMs, withIcon};
  r.position = pos;
  show(std::move(r));
}
// Recorded with duration 0, where snackbarWarning() defaults to 6000.
void NotificationPopup::showWarning(const QString& subtitle, const QString& title) {
  if (g_sink)
    g_sink->showWarning(subtitle, title);
  else
    records().push_back({SnackbarType::WARNING, subtitle, title, 0});
}
void NotificationPopup::showLoading() {
  if (g_sink) g_sink->showLoading();
}
void NotificationPopup::closeLoading() {
  if (g_sink) g_sink->closeLoading();
}
void NotificationPopup::closeSnackbars() {
  if (g_sink) g_sink->closeSnackbars();
}
// Only the pointer is kept, so a sink must be uninstalled before it is destroyed.
void NotificationPopup::installSink(NotificationSink* sink) { g_sink = sink; }
NotificationSink* NotificationPopup::sink() { return g_sink; }
// Refers to the live list: later recordings and clearRecorded() change what the caller holds.
const std::vector<SnackbarRequest>& NotificationPopup::recorded() { return records(); }
void NotificationPopup::clearRecorded() { records().clear(); }

}  // namespace tiller
