#pragma once
// The keyboard-driven combo box of the order and list windows: a flat field
// with the chosen text that opens a list over the window. While the list is
// open the arrow keys move a focus mark, Escape closes it and Enter or a click
// chooses. Its key handler exists only while the list is open.

#include "core/base/rx.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QLabel;
class QScrollArea;
class QVariantAnimation;

namespace tiller {

class FlatTileButton;
class IconView;
class OverlayLayer;

class DropdownSelector : public QWidget {
  Q_OBJECT
 public:
  using Builder = std::function<QWidget*(const QString& text)>;
  struct Options {
    std::optional<int> selectedIndex;
    std::optional<QString> selectedValue;  // when found, it decides the chosen entry
    QStringList items;
    int itemHeight = 36;
    int height = 32;
    double radius = 4;
    std::function<void(int, const QString&)> onChanged;
    Builder itemBuilder;      // default: 12-pixel text cut with an ellipsis
    Builder selectedBuilder;  // default: the same in the field
    std::function<void(bool)> onOpenChanged;
    // The content of the closed field instead of the text and the arrow (board chooser).
    std::function<QWidget*(const QString& text, bool enabled)> faceBuilder;
    QString emptyText = QStringLiteral("Data Empty");
    std::optional<int> fixedWidth;
  };

  explicit DropdownSelector(Options options, QWidget* parent = nullptr);
  ~DropdownSelector() override;

  // The owner's new settings: the chosen entry and the focus mark are set
  // again from them, the list's entries are made anew.
  void rebuild(Options options);

  // The entry the owner holds chosen now, shown without onChanged (a choice
  // made elsewhere than in this list).
  void showSelected(int index);

  void showOverlay();
  void hideOverlay();
  void updateState();

  bool isListOpen() const { return !layer_.isNull(); }
  bool isSelectorEnabled() const { return enabled_; }
  int selectedIndex() const { return selectedIndex_; }
  int focusedIndex() const { return focusedIndex_; }
  QString selectedText() const;
  int listHeight() const;
  int visibleHeight() const;
  int fieldWidth() const { return width(); }
  int scrollOffset() const;
  QWidget* listBox() const;
  FlatTileButton* entry(int index) const;
  FlatTileButton* field() const { return field_; }
  const Options& options() const { return o_; }

  // Every key event of the application while the list is open; true when handled.
  bool keyHandler(const QKeyEvent& e);
  void choose(int index);

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void setSelectedIndexFromOptions();
  void buildList();
  void refreshField();
  void flipOpen(bool open);
  void scrollToFocused(bool animate);
  void focusEntryLater();

  Options o_;
  bool enabled_ = false;
  int selectedIndex_ = 0;
  int focusedIndex_ = 0;
  bool upHeld_ = false, downHeld_ = false;
  bool isOpen_ = false;
  FlatTileButton* field_ = nullptr;
  QPointer<OverlayLayer> layer_;
  QScrollArea* scroll_ = nullptr;
  std::vector<FlatTileButton*> entries_;
  QVariantAnimation* scrollAnim_;
  Subscription keys_;
};

}  // namespace tiller
