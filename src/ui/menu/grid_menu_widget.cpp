/*
 * Draws the menu as expandable sections of cards and lets the favourites be picked on the same
 * cards. rebuild runs on a change of the edit mode, the working copy, the theme or the menu data;
 * it keeps the sections but replaces the cards, which fillBody makes from the controller's present
 * state. A tap either toggles a name in the controller, and so comes back as another rebuild, or
 * triggers the entry. cards_ lists the current cards for lookup by name.
 */
#include "ui/menu/grid_menu_widget.h"

#include "ui/controls/card_container.h"
#include "ui/menu/app_menu_controller.h"
#include "ui/menu/flow_layout.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

// ------------------------------------------------------------ MenuSectionHeader

MenuSectionHeader::MenuSectionHeader(QString title, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), onTap_(std::move(onTap)) {
  setFixedHeight(36);
  setCursor(Qt::PointingHandCursor);
  // Makes Qt repaint on enter and leave, which the underMouse tint in paintEvent relies on.
  setAttribute(Qt::WA_Hover);
}

void MenuSectionHeader::setExpanded(bool expanded) {
  expanded_ = expanded;
  update();
}

void MenuSectionHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeColors c = GlobalStyle::themeColors();
  const Theme& t = GlobalStyle::theme();
  p.fillRect(rect(), c.surface);
  if (underMouse()) p.fillRect(rect(), withOpacity(t.primary, 5));
  p.setFont(TextStyle{std::nullopt, 12, 700}.font());
  p.setPen(t.primary);
  p.drawText(rect().adjusted(12, 0, -40, 0), Qt::AlignVCenter | Qt::AlignLeft, title_);
  Icons::paint(p, QRectF(width() - 32, (height() - 20) / 2.0, 20, 20),
               expanded_ ? IconKind::ChevronUp : IconKind::ChevronDown, c.textPrimary);
}

void MenuSectionHeader::mouseReleaseEvent(QMouseEvent* e) {
  // The release must still be inside, so sliding off the header cancels the tap.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
}

// ------------------------------------------------------------------ MenuCardFace

MenuCardFace::MenuCardFace(QString name, int badge, bool available, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), badge_(badge), available_(available) {
  // Mouse events pass through the face to the card around it, which carries the tap handler.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MenuCardFace::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeColors c = GlobalStyle::themeColors();
  const Theme& t = GlobalStyle::theme();
  p.setFont(TextStyle{std::nullopt, 11.5, 500}.font());
  p.setPen(available_ ? c.textPrimary : withOpacity(c.textPrimary, 35));
  p.drawText(rect().adjusted(8, 4, -8, -4), Qt::AlignCenter | Qt::TextWordWrap, name_);
  if (badge_ <= 0) return;
  // In the card's top right corner, its outer corner following the card's.
  const QRectF box(width() - 24, 0, 24, 24);
  QPainterPath shape;
  // Only the top right and bottom left corners are rounded, by 4 like the radius fillBody gives
  // the card.
  shape.moveTo(box.topLeft());
  shape.lineTo(box.right() - 4, box.top());
  shape.quadTo(box.topRight(), QPointF(box.right(), box.top() + 4));
  shape.lineTo(box.bottomRight());
  shape.lineTo(box.left() + 4, box.bottom());
  shape.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - 4));
  shape.closeSubpath();
  p.fillPath(shape, t.primary);
  p.setPen(QPen(withOpacity(Qt::white, 10), 1));
  p.drawPath(shape);
  p.setFont(TextStyle{std::nullopt, 10.5, 600}.font());
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter, QString::number(badge_));
}

// ---------------------------------------------------------------- GridMenuWidget

GridMenuWidget::GridMenuWidget(AppMenuController* menuController, std::function<void()> onSelected, QWidget* parent)
    : QScrollArea(parent), controller_(menuController), onSelected_(std::move(onSelected)) {
  setObjectName(QStringLiteral("gridMenu"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  content_ = new QWidget;
  content_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(1);
  column->addStretch(1);
  setWidget(content_);
  viewport()->setAutoFillBackground(false);

  subs_ += controller_->isEditMode.listen([this](bool) { rebuild(); });
  subs_ += controller_->tempMainMenu.listen([this](const auto&) { rebuild(); });
  // The border colour of a chosen card is read once per build, so a new theme needs new cards.
  subs_ += AppTheme::onChanged([this] { rebuild(); });
  if (controller_->menuGroupData)
    subs_ += controller_->menuGroupData->listenMenu([this] { rebuild(); });
  else
    rebuild();
}

GridMenuWidget::~GridMenuWidget() = default;

void GridMenuWidget::rebuild() {
  const std::vector<GroupMenu> groups =
      controller_->menuGroupData ? controller_->menuGroupData->menuData() : std::vector<GroupMenu>{};
  auto* column = static_cast<QVBoxLayout*>(content_->layout());
  // The groups are fixed; their sections are made once and keep their expansion.
  while (sections_.size() < groups.size()) {
    const size_t i = sections_.size();
    Section s;
    // The handler looks its section up by index, since s is a local copy and references into
    // sections_ may not survive its growth.
    s.header = new MenuSectionHeader(groups[i].name, [this, i] {
      Section& sec = sections_[i];
      sec.expanded = !sec.expanded;
      sec.header->setExpanded(sec.expanded);
      sec.body->setVisible(sec.expanded);
    });
    s.body = new QWidget;
    new FlowLayout(s.body, 0);
    s.body->layout()->setContentsMargins(8, 6, 8, 6);
    // Inserts before the trailing stretch, which keeps the sections at the top. With only the
    // stretch present the count is 1, so the header goes to 0; then the count is 2 and the body
    // goes to 1.
    column->insertWidget(column->count() - 1, s.header);
    column->insertWidget(column->count() - 1, s.body);
    sections_.push_back(s);
  }
  for (auto& c : cards_)
    if (c) {
      // Hidden at once because FlowLayout skips hidden items; otherwise old cards would hold their
      // places beside the new ones until deleted.
      c->hide();
      c->deleteLater();  // a card may be the one whose tap runs now
    }
  cards_.clear();
  for (size_t i = 0; i < groups.size(); ++i) fillBody(sections_[i], groups[i]);
}

void GridMenuWidget::fillBody(Section& section, const GroupMenu& group) {
  const bool editing = controller_->isEditMode();
  const auto& chosen = controller_->tempMainMenu();
  auto* flow = static_cast<FlowLayout*>(section.body->layout());
  for (const MenuEntity& entry : group.menus) {
    const auto at = std::find(chosen.begin(), chosen.end(), entry.name);
    // -1 marks a name that is not chosen; while editing, the badge shows position + 1, so the
    // favourite at index 2 gets a 3.
    const int position = at == chosen.end() ? -1 : int(at - chosen.begin());
    CardContainer::Options o;
    o.width = kCardWidth;
    o.height = kCardHeight;
    o.radius = 4;
    o.colorRole = [] { return GlobalStyle::themeColors().card; };
    o.margin = QMargins(4, 4, 4, 4);
    if (editing && position >= 0) o.border = Border{GlobalStyle::theme().primary, 1.5, false};
    // The entry is captured by value, because the groups of this rebuild are gone when the tap
    // comes. An unavailable entry gets no handler.
    if (entry.available) o.onTap = [this, entry] { tap(entry); };
    auto* face = new MenuCardFace(entry.name, editing && position >= 0 ? position + 1 : 0, entry.available);
    auto* card = new CardContainer(face, o);
    // card() finds the card by this name.
    card->setObjectName(entry.name);
    flow->addWidget(card);
    cards_.push_back(card);
  }
  section.body->setVisible(section.expanded);
}

void GridMenuWidget::tap(const MenuEntity& entry) {
  // While editing, a tap does not open the entry. The toggle makes rebuild replace the very card
  // that was tapped, so the method returns right after it.
  if (controller_->isEditMode()) {
    controller_->toggleTempMenu(entry.name);
    return;
  }
  entry.onTriggerClick();
  if (onSelected_) onSelected_();
}

CardContainer* GridMenuWidget::card(const QString& name) const {
  for (const auto& c : cards_)
    if (c && c->objectName() == name) return c;
  return nullptr;
}

int GridMenuWidget::badgeOf(const QString& name) const {
  // An unknown name and a card without a number both give 0.
  CardContainer* c = card(name);
  auto* face = c ? qobject_cast<MenuCardFace*>(c->child()) : nullptr;
  return face ? face->badge() : 0;
}

MenuSectionHeader* GridMenuWidget::sectionHeader(int group) const {
  // A group that is negative or has no section yet gives null instead of an index out of range.
  return group >= 0 && size_t(group) < sections_.size() ? sections_[size_t(group)].header : nullptr;
}

bool GridMenuWidget::isSectionExpanded(int group) const {
  return group >= 0 && size_t(group) < sections_.size() && sections_[size_t(group)].expanded;
}

}  // namespace tiller
