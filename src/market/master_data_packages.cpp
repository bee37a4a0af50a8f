/*
 * Reads the master-data replies and completes the requests that wait for them, and supplies the
 * sending side of the same exchange. A dispatcher entry first decodes the whole package into a
 * model, then looks up the loader and hands the model to the matching waiter. A body that is too
 * short therefore throws before a waiter is touched, and without a loader the decoded data is
 * dropped. Parameter replies also go to the parameters controller, except for the lot size. The
 * adapter at the end forwards outgoing requests to the market message handler.
 */
#include "market/master_data_packages.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "core/masterdata/hash_master_data.h"
#include "core/masterdata/index_handler.h"
#include "core/masterdata/initialize_service.h"
#include "core/bridge/master_data_requests.h"
#include "core/service/parameters_controller.h"
#include "core/base/service_registry.h"
#include "market/market_info_message_handler.h"

#include <limits>

namespace tiller {

using E = EncoderMessage;

namespace {

ByteToObject bodyOf(const QByteArray& package) { return ByteToObject(package, E::kHeaderSize); }

InitializeService* loader() { return InitializeService::find(); }

}  // namespace

// Searches by comparing with parameterWireType, so the wire numbers are kept in one place for both
// directions. A new parameter type must be added to this list, or its replies are treated as
// unknown.
std::optional<ParameterRequest> parameterFromWire(qint64 wireType) {
  for (ParameterRequest t : {ParameterRequest::PRICE, ParameterRequest::LOTSIZE, ParameterRequest::HOLIDAYS,
                             ParameterRequest::SOURCETAG})
    if (parameterWireType(t) == wireType) return t;
  return std::nullopt;
}

// --- decoders --------------------------------------------------------------

OrderedMap<QString, StockModel> decodeStockList(const QByteArray& package) {
  ByteToObject r = bodyOf(package);
  OrderedMap<QString, StockModel> map;
  // The count comes from the package and is not checked up front. When it promises more rows than
  // follow, a read inside the loop runs out of bytes and throws, and the partly filled map is lost
  // with it. A count of 0 gives an empty map.
  for (qint64 n = r.encrypt4(); n > 0; --n) {
    // Each field is read in a statement of its own because C++ leaves the order of function
    // arguments open; reads placed directly in the call to make could swap fields.
    QString code = r.readString();
    QString name = r.readString();
    QString instrument = r.readString();
    QString remark2 = r.readString();
    const qint64 sectorId = r.encrypt4();
    // The code is copied while the other texts are moved, since it serves both as the key and as a
    // field of the model.
    map.insert(code, StockModel::make(code, std::move(name), std::move(instrument), std::move(remark2), sectorId));
  }
  return map;
}

OrderedMap<QString, IndexModel> decodeIndexList(const QByteArray& package) {
  ByteToObject r = bodyOf(package);
  OrderedMap<QString, IndexModel> map;
  for (qint64 n = r.encrypt4(); n > 0; --n) {
    QString code = r.readString();
    QString hash = r.readString();
    // The last field starts out empty because this package carries nothing for it.
    map.insert(code, IndexModel{code, std::move(hash), {}});
  }
  return map;
}

MemberOfIndexListModel decodeIndexMembers(const QByteArray& package) {
  ByteToObject r = bodyOf(package);
  MemberOfIndexListModel m;
  m.indexCode = r.readString();
  QStringList members;
  // Members go into a plain list, so their order and any duplicates are kept as sent.
  for (qint64 n = r.encrypt4(); n > 0; --n) members.append(r.readString());
  m.memberIndexCode = std::move(members);
  return m;
}

ListBrokerModel decodeBrokerList(const QByteArray& package) {
  ByteToObject r = bodyOf(package);
  OrderedMap<QString, BrokerModel> map;
  for (qint64 n = r.encrypt4(); n > 0; --n) {
    QString code = r.readString();
    QString name = r.readString();
    const int nationality = r.encrypt1();
    map.insert(code, BrokerModel{nationality, std::move(name), code});
  }
  return ListBrokerModel{std::move(map)};
}

ListSectorModel decodeSectorList(const QByteArray& package) {
  ByteToObject r = bodyOf(package);
  OrderedMap<QString, SectorModel> map;
  for (qint64 n = r.encrypt4(); n > 0; --n) {
    const qint64 id = r.encrypt4();
    QString name = r.readString();
    QString industry = r.readString();
    // Sectors are keyed by the decimal text of their id: id 12 is found under "12".
    map.insert(QString::number(id), SectorModel{id, std::move(name), std::move(industry)});
  }
  return ListSectorModel{std::move(map)};
}

ListHashKeyModel decodeHashKeys(const QByteArray& package) {
  ByteToObject r = bodyOf(package);
  ListHashKeyModel list;
  for (qint64 n = r.encrypt4(); n > 0; --n) {
    const qint64 flag = r.encrypt4();
    QString code = r.readString();
    // The narrowing can change the value: 4294967295 becomes -1 as an int. That is why the full
    // flag is compared again with the kind's own before the name is used. Without a match the
    // entry is stored under an empty key.
    const auto kind = Hash::fromFlag(int(flag));
    // A flag beyond int never names a kind.
    const QString key = kind && flag == Hash::flag(*kind) ? Hash::name(*kind) : QString();
    list.hashKeyData.insert(key, HashKeyModel{flag, std::move(code)});
  }
  return list;
}

// Reads through the nested broker and account rows and keeps nothing. The reads still have to
// follow the layout exactly, since a wrong step would take text bytes for a count.
void decodeBrokerListForOrder(const QByteArray& package) {
  ByteToObject r = bodyOf(package);
  r.readString();
  for (qint64 brokers = r.encrypt4(); brokers > 0; --brokers) {
    r.readString();
    r.readString();
    for (qint64 accounts = r.encrypt4(); accounts > 0; --accounts) {
      r.readString();
      r.readString();
      r.skip(1);
    }
  }
}

std::optional<ParameterReply> decodeParameter(const QByteArray& package) {
  // A package with a header and no body is treated as no reply instead of failing in the first
  // read.
  if (package.size() <= E::kHeaderSize) return std::nullopt;
  ByteToObject r = bodyOf(package);
  const auto type = parameterFromWire(r.encrypt4());
  // The layout behind the type depends on the type, so nothing more can be read for an unknown
  // one.
  if (!type) return std::nullopt;
  switch (*type) {
    // Rows of 6 bytes, a 4-byte price and a 2-byte fraction. Price 200 with fraction 2 is stored
    // under the key "200".
    case ParameterRequest::PRICE: {
      OrderedMap<QString, PriceFraction> map;
      for (qint64 n = r.encrypt4(); n > 0; --n) {
        const qint64 price = r.encrypt4();
        const qint64 fraction = r.encrypt2();
        map.insert(QString::number(price), PriceFraction{price, fraction});
      }
      return ListPriceFraction{std::move(map)};
    }
    case ParameterRequest::LOTSIZE:
      return r.encrypt4();
    case ParameterRequest::HOLIDAYS: {
      std::vector<HolidaysModel> list;
      for (qint64 n = r.encrypt4(); n > 0; --n) {
        const qint64 date = r.encrypt4();
        // yyyymmdd fits an int; a larger number is no date.
        std::optional<int> day;
        // A value such as 3000000000 exceeds 2147483647 and leaves the day empty. The row is still
        // added, and its text must be read in either case to reach the next row.
        if (date <= std::numeric_limits<int>::max()) day = int(date);
        list.push_back(HolidaysModel{day, r.readString()});
      }
      return ListHolidaysModel{std::move(list)};
    }
    case ParameterRequest::SOURCETAG: {
      std::vector<SourceIdModel> list;
      for (qint64 n = r.encrypt4(); n > 0; --n) {
        const int id = r.encrypt2();
        QString tag = r.readString();
        QString desc = r.readString();
        list.push_back(SourceIdModel{id, std::move(tag), std::move(desc)});
      }
      return ListSourceModel{std::move(list)};
    }
  }
  // Not reached for the four types that parameterFromWire returns; it closes the path that the
  // switch leaves open for the compiler.
  return std::nullopt;
}

// --- dispatcher entries ----------------------------------------------------

void stockListPKG(const QByteArray& package) {
  auto map = decodeStockList(package);
  auto* l = loader();
  if (!l) return;
  // An empty stock list counts as a failed request. The other lists here complete with success
  // even when they are empty.
  if (map.empty())
    l->stockRequest.setFailed();
  else
    l->stockRequest.setSuccess(std::move(map));
}

void indexListPKG(const QByteArray& package) {
  auto map = decodeIndexList(package);
  // The index handler is a separate object that may be absent, so both pointers are tested before
  // the waiter is used.
  if (auto* l = loader(); l && l->indexHandler) l->indexHandler->indexListWaiter.setSuccess(std::move(map));
}

void memberofindexListPKG(const QByteArray& package) {
  auto members = decodeIndexMembers(package);
  if (auto* l = loader(); l && l->indexHandler) l->indexHandler->memberWaiter.setSuccess(std::move(members));
}

void brokerListPKG(const QByteArray& package) {
  auto list = decodeBrokerList(package);
  if (auto* l = loader()) l->brokerRequest.setSuccess(std::move(list));
}

void sectorListPKG(const QByteArray& package) {
  auto list = decodeSectorList(package);
  if (auto* l = loader()) l->sectorRequest.setSuccess(std::move(list));
}

void hashKeyMasterDataPKG(const QByteArray& package) {
  auto list = decodeHashKeys(package);
  if (auto* l = loader(); l && l->hashMasterData) l->hashMasterData->hashRequest.setSuccess(std::move(list));
}

void parameterPKG(const QByteArray& package) {
  const auto reply = decodeParameter(package);
  if (!reply) return;
  // Controller and loader are looked up independently, and either may be missing. With a
  // controller alone, a reply still updates the parameters that the terminal works with.
  auto* params = registry().find<ParametersController>();
  auto* l = loader();
  if (const auto* fractions = std::get_if<ListPriceFraction>(&*reply)) {
    // The controller is set before the waiter completes, so code that resumes on the waiter finds
    // the new values in place. The dereference relies on decodeParameter filling the map whenever
    // it returns this type, even with no rows.
    if (params) params->priceFractions.set(fractions->fractionMap->values());
    if (l) l->priceFractionRequest.setSuccess(*fractions);
  } else if (const auto* lot = std::get_if<qint64>(&*reply)) {
    // The lot size goes to the loader alone; the controller gets nothing from this reply.
    if (l) l->lotSizeRequest.setSuccess(*lot);
  } else if (const auto* holidays = std::get_if<ListHolidaysModel>(&*reply)) {
    if (params) params->holidays.set(*holidays->holidays);
    if (l) l->holidaysRequest.setSuccess(*holidays);
  } else if (const auto* sources = std::get_if<ListSourceModel>(&*reply)) {
    if (params) params->sources.set(*sources->sources);
    if (l) l->sourceTagRequest.setSuccess(*sources);
  }
}

void brokerlistfororderPKG(const QByteArray& package) { decodeBrokerListForOrder(package); }

// --- sending ---------------------------------------------------------------

namespace {

// Lets code that knows just the MasterDataRequests interface send these requests without depending
// on the market handler. It has no state, so one shared instance is enough.
class MarketMasterDataRequests : public MasterDataRequests {
 public:
  void hashkeyRequest() override { MarketInfoMessageHandler::hashkeyRequest(); }
  void stockListRequest() override { MarketInfoMessageHandler::stockListRequest(); }
  void brokerlistRequest() override { MarketInfoMessageHandler::brokerlistRequest(); }
  void sectorListRequest() override { MarketInfoMessageHandler::sectorListRequest(); }
  void indexListRequest() override { MarketInfoMessageHandler::indexListRequest(); }
  void memberofindexlistRequest(const QString& code) override {
    MarketInfoMessageHandler::memberofindexlistRequest(code);
  }
  void parameterRequest(ParameterRequest type) override { MarketInfoMessageHandler::parameterRequest(type); }
};

}  // namespace

// Has to run before the first lookup of MasterDataRequests that is meant to reach the market side.
// The registry receives shared ownership of the adapter.
void installMasterDataRequests() { registry().put<MasterDataRequests>(std::make_shared<MarketMasterDataRequests>()); }

}  // namespace tiller
