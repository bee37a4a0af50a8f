#pragma once
// One inner window of the desk: the page it shows, its arguments, where it
// stands and how large it is. Menu entries carry one with the window's
// default size, the desk keeps one per open window current while the user
// moves and resizes it, and a stored window layout is a list of them.
//
// A plain value. Its argument map is shared: a copy made by copyWith
// (without a new map) or clone holds the same map object.

#include "core/base/ordered_map.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace tiller {

// Arguments of a window, in insertion order (the order counts when two
// windows are compared).
using WindowArguments = OrderedMap<QString, QVariant>;
using SharedArguments = std::shared_ptr<WindowArguments>;

// "{key: value, key: value}", entries in insertion order; "{}" when empty.
QString argumentsText(const WindowArguments& arguments);

struct ParameterWindow {
  // The desk's grid cell.
  static constexpr double kCellWidth = 382;
  static constexpr double kCellHeight = 499;
  // x or y of a window that the desk places itself.
  static constexpr double kAutoPlace = -1;

  ParameterWindow() = default;
  ParameterWindow(QString id, QString title, SharedArguments argument, double minWidth, double minHeight,
                  double width, double height, double x = kAutoPlace, double y = kAutoPlace);

  QString id;
  QString title;  // the page name
  SharedArguments argument = std::make_shared<WindowArguments>();
  double minWidth = 0;
  double minHeight = 0;
  double width = 0;
  double height = 0;
  double x = kAutoPlace;
  double y = kAutoPlace;

  // title + "." + id.
  QString tag() const;
  // The argument map, empty when none is held.
  const WindowArguments& arguments() const;

  // A new record with this id; the given map, or this record's own map object.
  ParameterWindow copyWith(const QString& newId, SharedArguments newArgument = nullptr) const;
  // Every field copied; the copy shares the argument map.
  ParameterWindow clone() const { return *this; }
  // Same title, same argument text, and exactly equal width, height, x and y.
  // The id and the minimum sizes are not compared.
  bool isSame(const ParameterWindow& other) const;
  void updateParameter(double newX, double newY, std::optional<double> newWidth = std::nullopt,
                       std::optional<double> newHeight = std::nullopt);

  // Grid columns (rows) that a content width (height) spans: the integer
  // part of (size + 6) / cell, at least 1.
  static int getWidthScale(double width);
  static int getHeightScale(double height);
};

}  // namespace tiller
