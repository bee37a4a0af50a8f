#pragma once
// The title-bar pickers of the windows that work on one stock or one index.
// At rest a card shows the current stock (code, marks, name, board) or index;
// a tap on it, or the owner's search flag, turns it into a search field over
// the master list. A picker changes nothing itself: it reports the user's
// choice and its own changes of mode to the window that owns it, and the
// owner's values win whenever it passes them again (rebuild).

#include "core/model/index_model.h"
#include "core/model/stock_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QStackedLayout;

namespace tiller {

class AppGenerateButton;
class SearchLiteBase;
class BoardPopupMenuButton;
class CardContainer;
class ElidedLabel;
class FocusNode;
class IndexSearchWidget;
class SideScroller;
class StockMarksView;
class StockSearchWidget;
class TextController;

// A card at rest: the tap enters search mode; its tool tip names the backquote key.
CardContainer* pickerCard(QWidget* content, std::function<void()> onTap);

// What both pickers share: a resting view and a search view, and the changes
// of mode that they report to their owner.
class SearchModePicker : public QWidget {
  Q_OBJECT
 public:
  bool isSearch() const { return isSearch_; }
  AppGenerateButton* closeButton() const { return close_; }
  // The tap on the card: search, with the whole current code selected.
  void enterSearch();
  // The close button: back to rest, no choice reported.
  void leaveSearch();

 protected:
  explicit SearchModePicker(QWidget* parent);
  // Called once: the two views.
  void build(QWidget* rest, SearchLiteBase* field);
  // The owner's values; its flag turning search on starts the field from the code.
  void takeOverMode(TextController* controller, const QString& code, bool isSearch,
                    std::function<void(bool)> onSearchChanged);
  // A result was chosen: the field shows its code and the picker rests.
  void restAfterPick(const QString& code);
  virtual void showMode();

  // Held over a step that calls the owner back; the last one to go applies
  // the rebuild the owner asked for meanwhile.
  class OwnerCall {
   public:
    explicit OwnerCall(SearchModePicker* picker);
    ~OwnerCall();
    OwnerCall(const OwnerCall&) = delete;
    OwnerCall& operator=(const OwnerCall&) = delete;

   private:
    QPointer<SearchModePicker> picker_;
  };
  // A rebuild now, or after the step under way.
  void rebuildWhenFree(std::function<void()> takeOver);

 private:
  QStackedLayout* stack_;
  SearchLiteBase* field_ = nullptr;
  AppGenerateButton* close_ = nullptr;
  bool isSearch_ = false;
  TextController* controller_ = nullptr;
  QString currentCode_;
  std::function<void(bool)> onSearchChanged_;
  int ownerCalls_ = 0;
  std::function<void()> pendingRebuild_;
};

class AppbarSearchStock : public SearchModePicker {
  Q_OBJECT
 public:
  static constexpr int kHeight = 36;
  struct Params {
    // The search field binds these two when the picker is made; a rebuild keeps them.
    TextController* controller = nullptr;
    QString code;
    QString board;
    std::optional<QString> boardListType;  // "OnlyBoard" when absent
    QWidget* trailing = nullptr;
    bool isSearch = false;
    FocusNode* focusNode = nullptr;
    std::function<void(const StockModel&, const QString& board)> onChanged;
    std::function<void(const StockModel&)> onTapNotation;
    std::function<void(bool)> onSearchChanged;
  };

  explicit AppbarSearchStock(Params params, QWidget* parent = nullptr);

  // The owner's values again (its rebuild): they replace the picker's own.
  void rebuild(Params params);

  const StockModel& selectedStock() const { return selectedStock_; }
  int selectedBoard() const { return selectedBoard_; }
  QString boardListType() const { return boardListType_; }

  CardContainer* card() const { return card_; }
  StockSearchWidget* searchField() const { return search_; }
  BoardPopupMenuButton* boardButton() const { return boardButton_; }
  QWidget* notationButton() const { return notation_; }
  QString shownCode() const;
  QString shownName() const;
  QStringList shownMarks() const;

  // What the board chooser and the search do.
  void chooseBoard(int code);
  void chooseStock(const StockModel& stock);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void takeOver(Params params);
  void showMode() override;
  void refreshCard();
  void placeEndControls();

  Params p_;
  StockModel selectedStock_;
  int selectedBoard_ = 0;
  QString boardListType_;

  QWidget* rest_;
  CardContainer* card_;
  QLabel* code_;
  StockMarksView* marks_;
  ElidedLabel* name_;
  QHBoxLayout* nameLine_;
  QWidget* endControls_;
  QWidget* notation_;
  BoardPopupMenuButton* boardButton_ = nullptr;
  QPointer<QWidget> trailing_;
  StockSearchWidget* search_;
};

class AppbarSearchIndex : public SearchModePicker {
  Q_OBJECT
 public:
  struct Params {
    TextController* controller = nullptr;
    QString code;
    bool isSearch = false;
    FocusNode* focusNode = nullptr;
    std::function<void(const IndexModel&)> onChanged;
    std::function<void(bool)> onSearchChanged;
  };

  explicit AppbarSearchIndex(Params params, QWidget* parent = nullptr);
  void rebuild(Params params);

  const IndexModel& selectedIndex() const { return selectedIndex_; }
  CardContainer* card() const { return card_; }
  IndexSearchWidget* searchField() const { return search_; }
  QString shownCode() const;

  void chooseIndex(const IndexModel& index);

 private:
  void takeOver(Params params);

  Params p_;
  IndexModel selectedIndex_;
  CardContainer* card_;
  QLabel* code_;
  IndexSearchWidget* search_;
};

}  // namespace tiller
