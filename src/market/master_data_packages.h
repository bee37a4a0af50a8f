#pragma once
// The master-data packages: stock list (3), index list (4), broker list (5),
// members of an index (6), hash keys (14), sector list (15), parameters (47)
// and the broker list with accounts (145): reply decoders and the dispatcher
// entries that hand each reply to the waiting step of the master-data
// loader. The requests are built in one_shot_requests.h.

#include "core/model/broker_model.h"
#include "core/base/enums.h"
#include "core/model/hash_key_model.h"
#include "core/model/index_model.h"
#include "core/base/ordered_map.h"
#include "core/model/parameter_models.h"
#include "core/model/sector_model.h"
#include "core/model/stock_model.h"
#include "market/one_shot_requests.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace tiller {

inline constexpr int kPackageStockList = 3;
inline constexpr int kPackageIndexList = 4;
inline constexpr int kPackageBrokerList = 5;
inline constexpr int kPackageIndexMembers = 6;
inline constexpr int kPackageHashKey = 14;
inline constexpr int kPackageSectorList = 15;
inline constexpr int kPackageParameter = 47;
inline constexpr int kPackageBrokerListForOrder = 145;
// The parameter type of a reply's wire type (see parameterWireType).
std::optional<ParameterRequest> parameterFromWire(qint64 wireType);

// Decoders of a rebuilt package, read from offset 18. A body shorter than
// its records throws RangeError. A repeated key keeps its first place and
// takes the later record.
OrderedMap<QString, StockModel> decodeStockList(const QByteArray& package);
OrderedMap<QString, IndexModel> decodeIndexList(const QByteArray& package);
MemberOfIndexListModel decodeIndexMembers(const QByteArray& package);
ListBrokerModel decodeBrokerList(const QByteArray& package);
ListSectorModel decodeSectorList(const QByteArray& package);
// Keyed by the kind's name; a flag of no kind under the empty key.
ListHashKeyModel decodeHashKeys(const QByteArray& package);
// Walks every record and keeps nothing.
void decodeBrokerListForOrder(const QByteArray& package);

using ParameterReply = std::variant<ListPriceFraction, qint64, ListHolidaysModel, ListSourceModel>;
// Nothing for a frame of 18 bytes or less, or a type the terminal does not know.
std::optional<ParameterReply> decodeParameter(const QByteArray& package);

// Dispatcher entries. Decode first (a short body throws before anything
// changes), then complete the waiting step; with none waiting the reply is
// dropped. Parameter tables also replace the lists of ParametersController.
void stockListPKG(const QByteArray& package);
void indexListPKG(const QByteArray& package);
void brokerListPKG(const QByteArray& package);
void memberofindexListPKG(const QByteArray& package);
void hashKeyMasterDataPKG(const QByteArray& package);
void sectorListPKG(const QByteArray& package);
void parameterPKG(const QByteArray& package);
void brokerlistfororderPKG(const QByteArray& package);

// Registers the master-data requests of MarketInfoMessageHandler for the loader.
void installMasterDataRequests();

}  // namespace tiller
