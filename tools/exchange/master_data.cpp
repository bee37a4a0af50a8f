/*
 * Builds the exchange's reference tables from the market universe and answers the terminals'
 * requests for them. A handler counts the request, takes the fault set for that table, if there is
 * one, and passes a body to answer(), which sends it whole, cut short, without records or not at
 * all. The body builders also feed the hash codes, so a code and the reply it covers come from the
 * same bytes. Bodies are built while a request is handled, so an edit to the tables shows in the
 * next reply without a refresh step.
 */
#include "exchange/master_data.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"

#include <QCryptographicHash>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;

constexpr int kStockList = 3;
constexpr int kIndexList = 4;
constexpr int kBrokerList = 5;
constexpr int kMembers = 6;
constexpr int kHashKey = 14;
constexpr int kSectorList = 15;
constexpr int kParameter = 47;

// Parameter wire types.
constexpr int kLotSize = 1;
constexpr int kPrice = 2;
constexpr int kHolidays = 4;
constexpr int kSources = 8;

QByteArray text(const QString& s) { return E::encodeStringField(s); }

// The IDX-IC sectors by the universe's letter, with their main industry.
struct SectorRow {
  const char* letter;
  const char* industry;
};
constexpr SectorRow kIndustries[] = {
    {"A", "Oil, Gas & Coal"},
    {"B", "Basic Materials"},
    {"C", "Industrial Goods"},
    {"D", "Food & Beverage"},
    {"E", "Retailing"},
    {"F", "Pharmaceuticals & Health Care Research"},
    {"G", "Banks"},
    {"H", "Properties & Real Estate"},
    {"I", "Software & IT Services"},
    {"J", "Telecommunication"},
    {"K", "Logistics & Deliveries"},
};

// Only the first character counts: "A" gives 1 and "K" gives 11. An empty id gives 0, a number
// that no letter from A onwards produces.
quint32 sectorNumber(const QString& letter) {
  return letter.isEmpty() ? 0 : quint32(letter.at(0).unicode() - u'A' + 1);
}

// The exchange's trading days off, 2025 and 2026.
const MasterTables::Holiday kHolidays2025_2026[] = {
    {20250101, "Tahun Baru Masehi"},           {20250127, "Isra Mikraj Nabi Muhammad SAW"},
    {20250128, "Cuti Bersama Tahun Baru Imlek"}, {20250129, "Tahun Baru Imlek 2576 Kongzili"},
    {20250328, "Cuti Bersama Hari Suci Nyepi"}, {20250331, "Hari Raya Idul Fitri 1446 H"},
    {20250401, "Hari Raya Idul Fitri 1446 H"}, {20250402, "Cuti Bersama Idul Fitri"},
    {20250403, "Cuti Bersama Idul Fitri"},     {20250404, "Cuti Bersama Idul Fitri"},
    {20250407, "Cuti Bersama Idul Fitri"},     {20250418, "Wafat Yesus Kristus"},
    {20250501, "Hari Buruh Internasional"},    {20250512, "Hari Raya Waisak 2569 BE"},
    {20250513, "Cuti Bersama Waisak"},         {20250529, "Kenaikan Yesus Kristus"},
    {20250530, "Cuti Bersama Kenaikan Yesus Kristus"}, {20250606, "Hari Raya Idul Adha 1446 H"},
    {20250609, "Cuti Bersama Idul Adha"},      {20250627, "Tahun Baru Islam 1447 H"},
    {20250818, "Cuti Bersama Hari Kemerdekaan"}, {20250905, "Maulid Nabi Muhammad SAW"},
    {20251225, "Hari Raya Natal"},             {20251226, "Cuti Bersama Natal"},
    {20251231, "Libur Bursa"},                 {20260101, "Tahun Baru Masehi"},
    {20260116, "Isra Mikraj Nabi Muhammad SAW"}, {20260217, "Tahun Baru Imlek 2577 Kongzili"},
    {20260319, "Hari Suci Nyepi"},             {20260320, "Hari Raya Idul Fitri 1447 H"},
    {20260323, "Cuti Bersama Idul Fitri"},     {20260403, "Wafat Yesus Kristus"},
    {20260501, "Hari Buruh Internasional"},    {20260514, "Kenaikan Yesus Kristus"},
    {20260527, "Hari Raya Idul Adha 1447 H"},  {20260601, "Hari Lahir Pancasila"},
    {20260616, "Tahun Baru Islam 1448 H"},     {20260817, "Hari Kemerdekaan Republik Indonesia"},
    {20260825, "Maulid Nabi Muhammad SAW"},    {20261225, "Hari Raya Natal"},
    {20261231, "Libur Bursa"},
};

}  // namespace

// Copies everything into a plain value, so later edits to the returned tables leave the shared
// universe as it was.
MasterTables MasterTables::fromUniverse() {
  const MarketUniverse& u = MarketUniverse::instance();
  MasterTables t;
  for (const StockInfo& s : u.stocks()) {
    // Stocks at the lowest price of the development board are under special
    // monitoring (notation X) and trade in the full call auction.
    const bool watched = s.listingBoard == QLatin1String("Development") && s.prevClose <= 50;
    // Eleven notation slots, all unset at first. Behind the 19 leading dashes slot 9 lands at
    // index 28 of the finished text, which has 19 + 11 + 2 = 32 characters for watched and
    // unwatched stocks alike.
    QString notations(11, QLatin1Char('-'));
    if (watched) notations[9] = QLatin1Char('X');
    QString instrument = QStringLiteral("ORDI");
    if (s.listingBoard == QLatin1String("Acceleration"))
      instrument = QStringLiteral("ORDI_ACCEL");
    else if (watched)
      instrument = QStringLiteral("ORDI_WATCH_CALL");
    t.stocks.push_back({s.code, s.name, instrument, QString(19, QLatin1Char('-')) + notations + QStringLiteral("--"),
                        sectorNumber(s.sectorId)});
  }
  for (const IndexInfo& i : u.indices()) t.indices.push_back({i.code, i.members});
  // Any broker type other than "Foreign" is sent as local (0).
  for (const BrokerInfo& b : u.brokers())
    t.brokers.push_back({b.code, b.name, quint8(b.type == QLatin1String("Foreign") ? 1 : 0)});
  for (const SectorInfo& s : u.sectors()) {
    // A sector whose letter is not in kIndustries keeps its own name as its industry.
    QString industry = s.name;
    for (const SectorRow& row : kIndustries)
      if (s.id == QLatin1String(row.letter)) industry = QString::fromUtf8(row.industry);
    t.sectors.push_back({sectorNumber(s.id), s.name, industry});
  }
  // The step applies to prices above the level: the level is one below the
  // lowest price of its band.
  for (const auto& [from, step] : MarketUniverse::priceFractions())
    t.priceFractions.emplace_back(quint32(from > 0 ? from - 1 : 0), quint16(step));
  for (const Holiday& h : kHolidays2025_2026) t.holidays.push_back(h);
  t.sources = {{1, QStringLiteral("RT"), QStringLiteral("Remote Trading")},
               {2, QStringLiteral("DL"), QStringLiteral("Dealer")},
               {3, QStringLiteral("OL"), QStringLiteral("Online Web")},
               {4, QStringLiteral("MB"), QStringLiteral("Mobile")},
               {5, QStringLiteral("DT"), QStringLiteral("Desktop Terminal")},
               {6, QStringLiteral("AO"), QStringLiteral("Automatic Order")}};
  t.lotSize = quint32(MarketUniverse::kLotSize);
  return t;
}

// The tables are filled before the handlers are registered. The handlers hold this object's
// address, so it must stay where it is for as long as the exchange can dispatch requests to it,
// and the exchange's handler table must already exist here.
MasterDataServer::MasterDataServer(Exchange& exchange)
    : tables(MasterTables::fromUniverse()), exchange_(exchange) {
  registerHandlers();
}

// --- bodies ----------------------------------------------------------------

QByteArray MasterDataServer::stockListBody() const {
  // The record count comes first because the records have no end mark of their own; the list
  // bodies below share this layout.
  QByteArray b = E::set32(tables.stocks.size());
  for (const auto& s : tables.stocks)
    b += text(s.code) + text(s.name) + text(s.instrument) + text(s.remark2) + E::set32(s.sectorId);
  return b;
}

// Each index carries a short digest of its member list, so a change of members shows here even
// when the index codes stay the same.
QByteArray MasterDataServer::indexListBody() const {
  QByteArray b = E::set32(tables.indices.size());
  for (const auto& i : tables.indices) {
    // The digest covers the exact bytes of the members reply for this code. Twelve hex digits are
    // kept, which is the first 6 of the 16 MD5 bytes.
    const QByteArray digest = QCryptographicHash::hash(membersBody(i.code), QCryptographicHash::Md5).toHex();
    b += text(i.code) + text(QString::fromLatin1(digest.left(12)));
  }
  return b;
}

// An unknown code is not an error: it yields the code with a count of 0, the same bytes the
// handler uses for an empty reply. If two indices shared a code, the later one in the table would
// win.
QByteArray MasterDataServer::membersBody(const QString& indexCode) const {
  QStringList members;
  for (const auto& i : tables.indices)
    if (i.code == indexCode) members = i.members;
  QByteArray b = text(indexCode) + E::set32(members.size());
  for (const QString& code : members) b += text(code);
  return b;
}

QByteArray MasterDataServer::brokerListBody() const {
  QByteArray b = E::set32(tables.brokers.size());
  for (const auto& r : tables.brokers) b += text(r.code) + text(r.name) + E::encode1byte(r.nationality);
  return b;
}

QByteArray MasterDataServer::sectorListBody() const {
  QByteArray b = E::set32(tables.sectors.size());
  for (const auto& s : tables.sectors) b += E::set32(s.id) + text(s.name) + text(s.industry);
  return b;
}

// The body begins with the type word, so for a known type it is never empty. An empty result
// therefore means an unknown type, and the parameter handler relies on that.
QByteArray MasterDataServer::parameterBody(int wireType) const {
  QByteArray b = E::set32(wireType);
  switch (wireType) {
    // The levels are exclusive. A band starting at 200, for example, is stored as level 199, so a
    // price of 200 is already above it and takes that band's step.
    case kPrice:
      b += E::set32(tables.priceFractions.size());
      for (const auto& [level, step] : tables.priceFractions) b += E::set32(level) + E::uint16(step);
      break;
    case kLotSize:
      b += E::set32(tables.lotSize);
      break;
    case kHolidays:
      b += E::set32(tables.holidays.size());
      for (const auto& h : tables.holidays) b += E::set32(h.date) + text(h.desc);
      break;
    case kSources:
      b += E::set32(tables.sources.size());
      for (const auto& s : tables.sources) b += E::uint16(s.id) + text(s.tag) + text(s.desc);
      break;
    default:
      return {};
  }
  return b;
}

// Digests the bytes that the table's own request would return. Faults play no part, so a code
// stays the same while the replies of its table are being withheld or cut.
QString MasterDataServer::hashCode(HashEnum kind) const {
  QByteArray content;
  switch (kind) {
    case HashEnum::StockData: content = stockListBody(); break;
    case HashEnum::BrokerData: content = brokerListBody(); break;
    case HashEnum::IndexData:
      // Covers the list and the members of every index, so the code changes with a change in
      // either. The order of the indices and of their members counts too.
      content = indexListBody();
      for (const auto& i : tables.indices) content += membersBody(i.code);
      break;
    case HashEnum::SectorData: content = sectorListBody(); break;
    case HashEnum::PriceFractionsData: content = parameterBody(kPrice); break;
    case HashEnum::HolidaysData: content = parameterBody(kHolidays); break;
    case HashEnum::SourceTagData: content = parameterBody(kSources); break;
    case HashEnum::FuturesData:
    case HashEnum::OptionsData: return QStringLiteral("0");  // no such market here
    case HashEnum::HashKeyData:
    case HashEnum::LotSize: return {};
  }
  // Sixteen hex digits are the first 8 bytes of the MD5 digest.
  return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex().left(16));
}

// Answers with one record per table kind whose flag is set in the mask, in the order of
// Hash::kAll. The count must precede the records but is known only after the filter has run, so
// the records are gathered apart. A mask of 0 gives a count of 0.
QByteArray MasterDataServer::hashKeyBody(quint32 mask) const {
  QByteArray records;
  int count = 0;
  for (HashEnum kind : Hash::kAll) {
    const int flag = Hash::flag(kind);
    // These two kinds have no code of their own and are left out even when the mask asks for them.
    if (kind == HashEnum::HashKeyData || kind == HashEnum::LotSize || !(mask & quint32(flag))) continue;
    records += E::set32(flag) + text(hashCode(kind));
    ++count;
  }
  return E::set32(count) + records;
}

// --- faults ----------------------------------------------------------------

void MasterDataServer::setFault(HashEnum table, TableFault fault, int times) { faults_[table] = {fault, times}; }

// Replaces an earlier fault for the index together with what was left of its count; setFault does
// the same for a table. A count of 0 means no fault at all.
void MasterDataServer::setMemberFault(const QString& indexCode, TableFault fault, int times) {
  memberFaults_[indexCode] = {fault, times};
}

void MasterDataServer::clearFaults() {
  faults_.clear();
  memberFaults_.clear();
}

int MasterDataServer::requestCount(int packageId) const {
  auto it = requests_.find(packageId);
  return it == requests_.end() ? 0 : it->second;
}

// Works on the stored entry, so the countdown lasts across requests. With times = 2 two requests
// get the fault and the third gets None; a negative count is never lowered and holds until it is
// cleared or replaced.
TableFault MasterDataServer::take(Fault& f) {
  if (f.fault == TableFault::None || f.times == 0) return TableFault::None;
  if (f.times > 0) --f.times;
  return f.fault;
}

void MasterDataServer::answer(RequestContext& ctx, int packageId, TableFault fault, const QByteArray& body,
                              const QByteArray& emptyBody) {
  switch (fault) {
    case TableFault::Withhold: return;
    // The body is shortened before wrap() puts the package around it, so the header is made for
    // the shortened body.
    case TableFault::Truncate: ctx.reply(Channel::Request, exchange_.market().wrap(packageId, body.chopped(1))); return;
    case TableFault::Empty: ctx.reply(Channel::Request, exchange_.market().wrap(packageId, emptyBody)); return;
    case TableFault::None: ctx.reply(Channel::Request, exchange_.market().wrap(packageId, body)); return;
  }
}

// --- handlers --------------------------------------------------------------

void MasterDataServer::registerHandlers() {
  HandlerTable& table = exchange_.handlers();
  // Captured by value below, because the handlers run long after this function has returned.
  const QByteArray noRecords = E::set32(0);
  // Registers a table whose request needs no arguments. The body is passed as a member pointer and
  // called when a request arrives; storing the bytes here instead would freeze the tables at their
  // initial state.
  const auto simple = [&](int packageId, HashEnum kind, QByteArray (MasterDataServer::*body)() const) {
    table.add(Channel::Request, quint16(packageId), [this, packageId, kind, body, noRecords](RequestContext& ctx, const Request&) {
      ++requests_[packageId];
      answer(ctx, packageId, take(faults_[kind]), (this->*body)(), noRecords);
    });
  };
  simple(kStockList, HashEnum::StockData, &MasterDataServer::stockListBody);
  simple(kIndexList, HashEnum::IndexData, &MasterDataServer::indexListBody);
  simple(kBrokerList, HashEnum::BrokerData, &MasterDataServer::brokerListBody);
  simple(kSectorList, HashEnum::SectorData, &MasterDataServer::sectorListBody);

  table.add(Channel::Request, kMembers, [this](RequestContext& ctx, const Request& request) {
    // Counted before parsing, so malformed and withheld requests show in requestCount() too.
    ++requests_[kMembers];
    QString code;
    try {
      ByteToObject r(request.package, E::kHeaderSize);
      // The first string is not used, but it must be read to bring the reader to the index code.
      r.readString();
      code = r.readString();
    } catch (const RangeError&) {
      return;  // a malformed request gets no answer
    }
    // The fault is taken only after the code could be read, so a malformed request does not use up
    // a limited fault. The empty variant still names the index.
    answer(ctx, kMembers, take(memberFaults_[code]), membersBody(code), text(code) + E::set32(0));
  });

  table.add(Channel::Request, kHashKey, [this](RequestContext& ctx, const Request& request) {
    ++requests_[kHashKey];
    quint32 mask = 0;
    try {
      ByteToObject r(request.package, E::kHeaderSize);
      r.readString();
      mask = quint32(r.encrypt4());
    } catch (const RangeError&) {
      return;
    }
    // A fault set for HashKeyData hits this reply alone; the codes of the other tables have no
    // part in it.
    answer(ctx, kHashKey, take(faults_[HashEnum::HashKeyData]), hashKeyBody(mask), E::set32(0));
  });

  table.add(Channel::Request, kParameter, [this](RequestContext& ctx, const Request& request) {
    ++requests_[kParameter];
    int type = 0;
    try {
      ByteToObject r(request.package, E::kHeaderSize);
      r.readString();
      type = int(r.encrypt4());
    } catch (const RangeError&) {
      return;
    }
    // Built before the fault is taken, so an unknown type uses up no fault.
    const QByteArray body = parameterBody(type);
    if (body.isEmpty()) return;  // a type this exchange does not know
    // LotSize stays for the one known type not tested below. It has no hash code, but it can still
    // be given a fault.
    HashEnum kind = HashEnum::LotSize;
    if (type == kPrice) kind = HashEnum::PriceFractionsData;
    if (type == kHolidays) kind = HashEnum::HolidaysData;
    if (type == kSources) kind = HashEnum::SourceTagData;
    // An empty lot size is the bare type word, which no terminal can read.
    const QByteArray empty = type == kLotSize ? E::set32(type) : E::set32(type) + E::set32(0);
    answer(ctx, kParameter, take(faults_[kind]), body, empty);
  });
}

}  // namespace tiller::exchange
