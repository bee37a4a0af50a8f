#pragma once
// The grid view of the menu: one expandable section per group, each holding
// its entries as a wrapping row of cards. Outside edit mode a tap opens the
// entry; in edit mode it adds the entry to the favourites being edited, or
// takes it out, and a badge numbers the chosen entries in the order chosen.
// An entry whose page has no screen yet is drawn disabled and takes no tap.

#include "core/base/rx.h"
#include "ui/menu/menu_entity.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <vector>

namespace tiller {

class AppMenuController;
class CardContainer;

// The header of a group's section: its name and the expand arrow.
class MenuSectionHeader : public QWidget {
  Q_OBJECT
 public:
  MenuSectionHeader(QString title, std::function<void()> onTap, QWidget* parent = nullptr);
  void setExpanded(bool expanded);
  bool isExpanded() const { return expanded_; }
  QSize sizeHint() const override { return QSize(200, 36); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  QString title_;
  std::function<void()> onTap_;
  bool expanded_ = true;
};

// The face of an entry card: the name, and the favourite badge while editing.
class MenuCardFace : public QWidget {
  Q_OBJECT
 public:
  // badge: the position + 1 shown in the badge, 0 for none.
  MenuCardFace(QString name, int badge, bool available, QWidget* parent = nullptr);
  int badge() const { return badge_; }
  const QString& name() const { return name_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString name_;
  int badge_;
  bool available_;
};

class GridMenuWidget : public QScrollArea {
  Q_OBJECT
 public:
  static constexpr int kCardWidth = 120;
  static constexpr int kCardHeight = 65;

  GridMenuWidget(AppMenuController* menuController, std::function<void()> onSelected, QWidget* parent = nullptr);
  ~GridMenuWidget() override;

  // The card of an entry, or nullptr.
  CardContainer* card(const QString& name) const;
  // The badge number of an entry's card; 0 when it shows none.
  int badgeOf(const QString& name) const;
  MenuSectionHeader* sectionHeader(int group) const;
  bool isSectionExpanded(int group) const;

 private:
  struct Section {
    MenuSectionHeader* header = nullptr;
    QWidget* body = nullptr;
    bool expanded = true;
  };
  void rebuild();
  void fillBody(Section& section, const GroupMenu& group);
  void tap(const MenuEntity& entry);

  AppMenuController* controller_;
  std::function<void()> onSelected_;
  QWidget* content_;
  std::vector<Section> sections_;
  std::vector<QPointer<CardContainer>> cards_;
  SubscriptionBag subs_;
  bool rebuildQueued_ = false;
};

}  // namespace tiller
