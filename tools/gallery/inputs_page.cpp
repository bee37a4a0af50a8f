/*
 * Lays out a gallery page that shows the input controls with sample data, some at rest and some
 * open. loadDemoMasterData fills the shared storage and registry with stocks, indices and price
 * steps, and belongs before the page is built. The constructor leaves every list closed and stores
 * in openers_ the steps that open them; openLists runs these later. The one board menu that must
 * be handed back to the caller is opened through openBoardMenu instead.
 */
#include "inputs_page.h"

#include "gallery_kit.h"

#include "core/base/service_registry.h"
#include "core/service/order_service.h"
#include "core/service/parameters_controller.h"
#include "core/store/local_storage.h"
#include "exchange/market_universe.h"
#include "shell/pickers/appbar_pickers.h"
#include "shell/pickers/stock_search.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/controls/elided_label.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/form_label.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/inputs/text_controller.h"
#include "ui/inputs/text_fields.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/popup_menus.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

using namespace tiller;

namespace gallery {

namespace {

// The texts are read as Latin-1, so names outside that range would come out wrong.
StockModel stock(const char* code, const char* name, const char* instrument = "ORDI", QStringList notation = {}) {
  return StockModel::make(QString::fromLatin1(code), QString::fromLatin1(name), QString::fromLatin1(instrument),
                          std::nullopt, std::nullopt, notation);
}

// The colour is passed as a function, so it is taken from the theme when the label asks for it and
// not fixed here.
QWidget* caption(const QString& text) {
  return new ElidedLabel(text, 11, 500, [] { return withOpacity(GlobalStyle::themeColors().textPrimary, 55); });
}

FormLabel* formRow(const QString& label, QWidget* field, int width = 96) {
  FormLabel::Options o;
  o.labelWidth = width;
  o.bottomGap = 6;
  return new FormLabel(label, field, o);
}

// The controller belongs to owner, and the tap handler keeps a bare pointer to it, so owner must
// live at least as long as the field. A tap selects the whole text, and typing then replaces it.
AppTextFormField* textField(QObject* owner, TextFormFieldType type, const QString& text, const QString& hint = {},
                            bool password = false) {
  AppTextFormField::Options o;
  o.textFiledType = type;
  o.hint = hint;
  o.password = password;
  auto* c = new TextController(text, owner);
  o.onTap = [c] { c->selectAll(); };
  return new AppTextFormField(c, o);
}

QuantityTextField* quantity(QObject* owner, std::optional<TextFormFieldType> type, const QString& text,
                            bool enabled = true) {
  QuantityTextField::Options o;
  o.type = type;
  o.enabled = enabled;
  auto* c = new TextController(text, owner);
  o.onTap = [c] { c->selectAll(); };
  auto* f = new QuantityTextField(c, new FocusNode(owner), o);
  // Only price fields are given the price-fraction rule. The type is optional, and an empty one
  // compares unequal to price, so such a field gets no rule here.
  if (type == TextFormFieldType::price) f->setStepRule(QuantityTextField::priceFractionSteps());
  return f;
}

QWidget* fieldsSection(QObject* owner) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addWidget(formRow("User ID", textField(owner, TextFormFieldType::all, "demo01", "User ID")));
  col->addWidget(formRow("Password", textField(owner, TextFormFieldType::password, "s3cret!1", "Password", true)));
  col->addWidget(formRow("PIN", textField(owner, TextFormFieldType::pin, "", "PIN", true)));
  auto* host = textField(owner, TextFormFieldType::url, "trade.example.co.id:8088");
  col->addWidget(formRow("Host", host));
  AppTextFormField::Options bad;
  bad.textFiledType = TextFormFieldType::all;
  bad.validator = [](const QString& t) -> std::optional<QString> {
    if (t.isEmpty()) return QStringLiteral("Email is required");
    return std::nullopt;
  };
  auto* email = new AppTextFormField(new TextController({}, owner), bad);
  // Run at once on the empty text, so the field is shown in its failed state without waiting for
  // input.
  email->validate();
  col->addWidget(formRow("Email", email));
  col->addSpacing(6);
  col->addWidget(caption("Order-form fields"));
  col->addSpacing(6);
  // Built by hand because formRow has no way to pass the info title and message.
  FormLabel::Options info;
  info.labelWidth = 96;
  info.bottomGap = 6;
  info.infoTitle = "Price";
  info.infoMessage = "The arrow keys step the price by the exchange's price fraction";
  col->addWidget(new FormLabel("Price", quantity(owner, TextFormFieldType::price, "9,250"), info));
  col->addWidget(formRow("Lot", quantity(owner, TextFormFieldType::volume, "1,250")));
  col->addWidget(formRow("Disabled", quantity(owner, TextFormFieldType::price, "4,560", false)));
  // The same control twice, once checked and once not, to show both states side by side.
  auto* stepOn = new CheckboxTextField(true, new FocusNode(owner), new TextController("1", owner), nullptr);
  auto* stepOff = new CheckboxTextField(false, new FocusNode(owner), new TextController("0", owner), nullptr);
  col->addWidget(formRow("Price Step", row({stepOn, stepOff}, 8)));
  col->addWidget(formRow("Trailing Step",
                         new TrailingStepTextField({}, new TextController("2", owner), new FocusNode(owner))));
  col->addWidget(formRow("Balance (Share)",
                         new TextFieldForOrder(TextFormFieldType::price, new TextController("1,500", owner), {}, {},
                                               nullptr, GlobalStyle::themeColors().inputFill)));
  // The card spans two grid rows and can be taller than its fields; the stretch gathers the spare
  // height below them.
  col->addStretch(1);
  return section("Text fields", w);
}

// The list may be empty, as in one call below, which shows the control with nothing to choose
// from.
DropdownSelector* selector(QStringList items, int index, int width = 170) {
  DropdownSelector::Options o;
  o.items = std::move(items);
  o.selectedIndex = index;
  auto* s = new DropdownSelector(o);
  s->setFixedWidth(width);
  return s;
}

}  // namespace

// Replaces the stock and index lists in LocalStorage and registers two services, so it affects the
// whole process and not just this page.
void loadDemoMasterData() {
  ListStockModel stocks;
  // The map sits in an optional, which must hold a value before the inserts below reach through
  // it.
  stocks.stockMap.emplace();
  for (const StockModel& s : {
           stock("BBCA", "Bank Central Asia Tbk."),
           stock("BBRI", "Bank Rakyat Indonesia (Persero) Tbk."),
           stock("BMRI", "Bank Mandiri (Persero) Tbk."),
           stock("BBNI", "Bank Negara Indonesia (Persero) Tbk."),
           stock("BBTN", "Bank Tabungan Negara (Persero) Tbk."),
           stock("BRIS", "Bank Syariah Indonesia Tbk."),
           stock("TLKM", "Telkom Indonesia (Persero) Tbk."),
           stock("ASII", "Astra International Tbk."),
           stock("GOTO", "GoTo Gojek Tokopedia Tbk."),
           stock("ABBA", "Mahaka Media Tbk.", "ORDI", {"E", "L"}),
           stock("WIIM", "Wismilak Inti Makmur Tbk.", "WATCH_CALL"),
       })
    stocks.stockMap->insert(*s.code, s);
  LocalStorage::stockListDB = stocks;
  ListIndexModel indices;
  indices.indexMap.emplace();
  // Each code also serves as the index's name.
  for (const char* code : {"COMPOSITE", "LQ45", "IDX30", "JII", "MBX", "IDXBUMN20", "IDXFINANCE"})
    indices.indexMap->insert(code, {code, code, {}});
  LocalStorage::indexListDB = indices;
  // The test exchange's price fractions, so that the price fields step as in the order forms.
  auto parameters = std::make_shared<ParametersController>();
  std::vector<PriceFraction> rows;
  for (auto [price, step] : exchange::MarketUniverse::priceFractions()) rows.push_back({price, step});
  // The steps are set before the controller is registered, so whoever fetches it from the registry
  // finds them in place.
  parameters->priceFractions.set(rows);
  registry().put<ParametersController>(parameters);
  registry().put<OrderService>(std::make_shared<OrderService>());
}

InputsPage::InputsPage() {
  setWindowTitle("tiller UI kit: inputs");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setSpacing(12);
  // Row 0, column 0, two rows high and one wide: the fields stand beside both the selectors and
  // the search card on the right.
  grid->addWidget(fieldsSection(this), 0, 0, 2, 1);

  // Selectors: closed on the left, open on the right.
  const QStringList types{"Limit Order", "Market Order"};
  const QStringList expiry{"Day Order", "Session", "Fill And Kill", "Fill Or Kill"};
  auto* accounts = selector({"0012-345 · Regular", "0012-346 · Margin", "0012-347 · Syariah", "0012-348 · Regular",
                             "0012-349 · Regular", "0012-350 · Regular"},
                            0, 190);
  auto* expiryOpen = selector(expiry, 1);
  auto* board2Open = new BoardPopupMenuButton2(BoardEnum::RG, "ALL", nullptr, [](bool) {});
  // Stored, not run: inside the constructor the controls have no final position yet for a list to
  // open against. The pointers are captured by value because these locals are gone by the time it
  // is called.
  openers_.push_back([=] {
    accounts->showOverlay();
    board2Open->showOverlay();
  });
  auto* chip = new BoardPopupMenuButton(0, nullptr, "OnlyBoard");
  // Kept apart from openers_ because its caller needs the opened menu as a result.
  boardMenu_ = [chip] { return chip->button()->openMenu(); };
  auto* closed = column({caption("Closed"), selector(types, 0), selector(expiry, 2), selector({}, 0),
                         row({new BoardPopupMenuButton2(BoardEnum::TN, "ALL", nullptr, [](bool) {}), chip,
                              new DropdownMenuCustom(1, 32, {"All", "Open", "Executed", "Withdrawn"}, nullptr)},
                             8)},
                        8);
  auto* open = column({caption("Open"), accounts, new QWidget, expiryOpen, row({board2Open}, 0)}, 8);
  // Item 2 is the bare QWidget after the caption and the account selector; putting another widget
  // before it would give the fixed height to the wrong one.
  open->layout()->itemAt(2)->widget()->setFixedHeight(150);  // room for the open account list
  grid->addWidget(section("Selectors", row({closed, open}, 24)), 0, 1);

  // Search: the stock list open on a typed text, the index field at rest.
  auto* stockSearch = new StockSearchWidget({});
  stockSearch->setFixedWidth(300);
  SearchFieldParams<IndexModel> lq45;
  lq45.initialText = QStringLiteral("LQ45");
  auto* indexSearch = new IndexSearchWidget(lq45);
  indexSearch->setFixedWidth(300);
  openers_.push_back([stockSearch] {
    stockSearch->lineEdit()->setText("bank");
    // QLineEdit does not emit textEdited when its text is set from code, so the query is handed
    // over directly and the list does not depend on typing.
    stockSearch->onQuery("bank");
  });
  // An empty widget that keeps 246 pixels free below the search field for its open list.
  auto* searchRoom = new QWidget;
  searchRoom->setFixedHeight(246);
  grid->addWidget(section("Search", column({indexSearch, stockSearch, searchRoom}, 10)), 1, 1);

  // Title-bar pickers at rest and searching, over a strip like a window's title bar.
  auto picker = [this](const QString& code, const QString& board, bool search, QWidget* trailing = nullptr) {
    // Each picker gets a controller and focus node of its own, so a text set in one does not show
    // up in the others.
    AppbarSearchStock::Params p;
    p.controller = new TextController({}, this);
    p.focusNode = new FocusNode(this);
    p.code = code;
    p.board = board;
    p.trailing = trailing;
    auto* w = new AppbarSearchStock(p);
    w->setFixedWidth(300);
    if (search) {
      // p ends with this call, so its controller is copied into the capture. The picker has to
      // enter its search state first, before its search field is given the query.
      openers_.push_back([w, c = p.controller] {
        w->enterSearch();
        c->setText("bb");
        w->searchField()->onQuery("bb");
      });
    }
    return w;
  };
  // The handler is empty: the button is there only to show a trailing widget in a picker.
  auto* trailing = AppButtons::circleButton(new IconView(IconKind::Refresh, 18), [] {}, 32, std::nullopt, 32);
  AppbarSearchIndex::Params ip;
  ip.controller = new TextController({}, this);
  ip.focusNode = new FocusNode(this);
  ip.code = "COMPOSITE";
  auto* index = new AppbarSearchIndex(ip);
  index->setFixedWidth(200);
  auto* pickersRoom = new QWidget;
  pickersRoom->setFixedHeight(250);
  // The searching picker comes last, right above the empty room, so its list opens over free space
  // and not over the other pickers.
  auto* pickers = column({row({picker("BBCA", "RG", false), picker("ABBA", "TN", false)}, 12),
                          row({picker("WIIM", "NG", false, trailing), index}, 12), picker("BBRI", "RG", true),
                          pickersRoom},
                         10);
  grid->addWidget(section("Title-bar pickers", pickers), 2, 0);

  // Date and time.
  auto* date = new AppDatePicker("Expiry Date", nullptr, nullptr, QDate(2024, 1, 5), QDate(2024, 1, 2),
                                 QDate(2024, 3, 29));
  // The 19th lies between 2 January and 29 March, the last two dates given to the picker. Fixed
  // dates, and a fixed time below, keep the page the same on each run.
  date->chooseDay(QDate(2024, 1, 19));
  auto* time = new AppTimePickerSpinner(QTime(9, 30, 5), nullptr);
  grid->addWidget(section("Date and time", row({date, column({caption("Select Time Order"), time}, 6)}, 24)), 2, 1);
  // Equal stretch factors share spare width evenly between the two columns.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
}

// Runs the openers in the order they were stored: account list and board menu, stock search, then
// the searching picker. Call it once the page is laid out.
void InputsPage::openLists() {
  for (auto& open : openers_) open();
}

// boardMenu_ is set in the constructor, so it can be called at any time after that.
QMenu* InputsPage::openBoardMenu() { return boardMenu_(); }

// The backdrop is read from the theme at each paint, so a changed theme shows with the next
// repaint.
void InputsPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), GlobalStyle::themeColors().backdrop);
}

}  // namespace gallery
