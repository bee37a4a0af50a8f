#pragma once
// The type-ahead search box: a text field under which the matching items open
// while the user types, moved through with the arrow keys and picked with
// Enter or a click. SearchLite<T> knows nothing of what it searches: the
// caller gives the search, the row to highlight, how a row is drawn and what
// a pick does. Its key handler lives as long as the box.

#include "core/base/rx.h"

#include <QListView>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QLineEdit;

namespace tiller {

class FieldLineEdit;
class FocusNode;
class OverlayLayer;
class TextController;

// The open list: rows of 47 pixels and a 1-pixel separator, the highlighted
// row tinted with the primary colour at 50 %.
class SearchSuggestWidget : public QListView {
  Q_OBJECT
 public:
  using RowPainter = std::function<void(QPainter&, const QRect&, int row)>;
  static constexpr int kRowHeight = 48;

  SearchSuggestWidget(RowPainter painter, std::function<void(int)> onTap, QWidget* parent = nullptr);
  void setResults(int count, int highlighted);
  int count() const;
  int highlighted() const { return highlighted_; }
  void setHighlighted(int row);
  // The row's rectangle in the list's viewport.
  QRect rowRect(int row) const { return visualRect(model()->index(row, 0)); }

 private:
  friend class SuggestDelegate;
  RowPainter painter_;
  int highlighted_ = -1;
};

class SearchLiteBase : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = SearchSuggestWidget::kRowHeight;
  static constexpr int kListHeight = 240;  // five rows
  static constexpr int kListTop = 40;      // from the field's top edge

  ~SearchLiteBase() override;

  bool isListOpen() const { return !layer_.isNull(); }
  int highlightedIndex() const { return highlighted_; }
  int resultCount() const { return count_; }
  int contentHeight() const { return kRowHeight * count_; }
  QLineEdit* lineEdit() const;
  TextController* controller() const { return controller_; }
  FocusNode* focusNode() const { return focus_; }
  SearchSuggestWidget* list() const { return list_; }
  int scrollOffset() const;

  // A change of the text by the user.
  void onQuery(const QString& query);
  // Every key event of the application; true when handled.
  bool keyHandler(const QKeyEvent& e);
  // A tap on a row.
  void tapRow(int row);
  void closeList();

 protected:
  SearchLiteBase(TextController* controller, const std::optional<QString>& initialText, FocusNode* focusNode,
                 std::function<void(const QString&)> onSubmit, QWidget* parent);

  // Over the results of the last search.
  virtual int runSearch(const QString& query) = 0;
  virtual int positionOf(const QString& query) const = 0;
  virtual void paintRow(QPainter& p, const QRect& rect, int row) const = 0;
  virtual void pickResult(int row) = 0;

  void resizeEvent(QResizeEvent*) override;

 private:
  void openList();
  void scrollToHighlighted();
  void move(int delta);
  void pick();

  TextController* controller_;
  FocusNode* focus_;
  std::function<void(const QString&)> onSubmit_;
  FieldLineEdit* edit_;
  QPointer<OverlayLayer> layer_;
  SearchSuggestWidget* list_ = nullptr;
  int count_ = 0;
  int highlighted_ = -1;
  bool movingDown_ = false, movingUp_ = false;
  int caret_ = 0;
  Subscription keys_;
  Subscription themeSub_;
};

template <class T>
class SearchLite : public SearchLiteBase {
 public:
  struct Options {
    TextController* controller = nullptr;  // made by the box when not given
    std::optional<QString> initialText;
    FocusNode* focusNode = nullptr;        // made by the box when not given
    std::function<std::vector<T>(const QString&)> search;
    std::function<int(const std::vector<T>&, const QString&)> position;  // -1: none
    std::function<void(const T&)> onPick;
    std::function<void(const QString&)> onSubmit;
    std::function<void(QPainter&, const QRect&, const T&)> rowPainter;
  };

  explicit SearchLite(Options options, QWidget* parent = nullptr)
      : SearchLiteBase(options.controller, options.initialText, options.focusNode, options.onSubmit, parent),
        o_(std::move(options)) {}

  const std::vector<T>& results() const { return results_; }

 protected:
  int runSearch(const QString& query) override {
    results_ = o_.search ? o_.search(query) : std::vector<T>{};
    return int(results_.size());
  }
  int positionOf(const QString& query) const override { return o_.position ? o_.position(results_, query) : -1; }
  void paintRow(QPainter& p, const QRect& rect, int row) const override {
    if (o_.rowPainter && row >= 0 && row < int(results_.size())) o_.rowPainter(p, rect, results_[size_t(row)]);
  }
  void pickResult(int row) override {
    if (!o_.onPick || row < 0 || row >= int(results_.size())) return;
    const T item = results_[size_t(row)];  // the handler may search again
    o_.onPick(item);
  }

 private:
  Options o_;
  std::vector<T> results_;
};

}  // namespace tiller
