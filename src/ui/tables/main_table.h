#pragma once
// The two small fixed tables of a few cells each, shown without scrolling.
// Both take the name MainTable where they come from, so each lives in a
// namespace of its own:
//
// views::MainTable: a header row and optional body rows, all columns of equal
// width, ruled with 1-pixel lines when a border width is given (the cash
// withdrawal and the right and warrant exercise windows).
//
//   views::MainTable::Options o;
//   o.headerColor = c.header;
//   o.headerHeight = 38;
//   o.headers = {{label("Date")}, {label("Amount")}};
//   o.body = std::vector<views::BodyModel>{{{label("2025/01/02"), label("1,000,000")}}};
//   o.borderWidth = 1;
//   new views::MainTable(o);
//
// utils::MainTable: one row of header cells 44 high, centred, of equal width
// (the total lines of the historical order and trade lists).
//
// The cells hold widgets the caller makes (few, and fixed); the tables take
// them over.

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <optional>
#include <vector>

namespace tiller {

namespace views {

struct HeaderModel {
  HeaderModel(QWidget* child, Qt::Alignment alignment = Qt::AlignCenter, std::optional<QColor> color = std::nullopt,
              double borderRadius = 0)
      : child(child), alignment(alignment), borderRadius(borderRadius), color(std::move(color)) {}
  QWidget* child = nullptr;
  Qt::Alignment alignment = Qt::AlignCenter;
  double borderRadius = 0;
  // The table's headerColor when unset.
  std::optional<QColor> color;
};

struct BodyModel {
  BodyModel(std::vector<QWidget*> cells) : cells(std::move(cells)) {}
  std::vector<QWidget*> cells;  // one per column
};

class MainTable : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kHeaderHeight = 40;
  static constexpr int kGap = 2;

  struct Options {
    std::optional<QColor> borderColor;  // white when unset
    std::optional<QColor> headerColor;
    std::optional<double> headerHeight;  // 40 when unset
    std::vector<HeaderModel> headers;
    std::optional<std::vector<BodyModel>> body;
    QMargins padding;
    // Rules the tables (1-pixel lines whatever the number) when set.
    std::optional<double> borderWidth;
    std::optional<double> borderRadius;  // square when unset
  };

  explicit MainTable(Options options, QWidget* parent = nullptr);

  QWidget* headerRow() const { return header_; }
  QWidget* bodyTable() const { return body_; }
  bool isRuled() const { return o_.borderWidth.has_value(); }
  QColor borderColor() const { return o_.borderColor.value_or(QColor(Qt::white)); }

 private:
  Options o_;
  QWidget* header_;
  QWidget* body_ = nullptr;
};

}  // namespace views

namespace utils {

struct HeaderModel {
  HeaderModel(QWidget* child, Qt::Alignment alignment = Qt::AlignCenter, std::optional<double> width = std::nullopt)
      : child(child), alignment(alignment), width(width) {}
  QWidget* child = nullptr;
  // Carried but not read: every cell is centred and every column takes an equal share.
  Qt::Alignment alignment = Qt::AlignCenter;
  std::optional<double> width;
};

class MainTable : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCellHeight = 44;
  static constexpr int kGap = 2;

  MainTable(QColor color, std::vector<HeaderModel> headers, QWidget* parent = nullptr);

  QWidget* headerRow() const { return row_; }

 private:
  QWidget* row_;
};

}  // namespace utils

}  // namespace tiller
