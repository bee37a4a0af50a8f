#pragma once
// The exchange's master-data tables and their packages: stock list (3),
// index list (4), broker list (5), members of an index (6), hash codes (14),
// sector list (15) and parameters (47: price fractions, lot size, holidays,
// source tags). The tables come from the market universe; each table's hash
// code is a digest of what the server sends for it, so editing a table
// changes its code.
//
//   MasterDataServer& m = ex.masterData();
//   m.tables.lotSize = 500;                                  // replies and codes follow
//   m.setFault(HashEnum::BrokerData, TableFault::Withhold);  // the broker step times out
//   m.setFault(HashEnum::StockData, TableFault::Empty, 1);   // only the next reply is empty
//   m.setMemberFault("LQ45", TableFault::Truncate, 1);

#include "core/base/enums.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace tiller::exchange {

class Exchange;
class RequestContext;
struct Request;

enum class TableFault {
  None,
  Withhold,  // no reply: the terminal's step times out
  Truncate,  // the reply lacks its last byte: the terminal drops it and times out
  Empty,     // a reply without records (an empty stock list fails the step at once)
};

struct MasterTables {
  struct Stock {
    QString code, name, instrument, remark2;
    quint32 sectorId = 0;
  };
  struct Index {
    QString code;
    QStringList members;
  };
  struct Broker {
    QString code, name;
    quint8 nationality = 0;  // 0 local, 1 foreign
  };
  struct Sector {
    quint32 id = 0;
    QString name, industry;
  };
  struct Holiday {
    quint32 date = 0;  // yyyymmdd
    QString desc;
  };
  struct Source {
    quint16 id = 0;
    QString tag, desc;
  };

  std::vector<Stock> stocks;
  std::vector<Index> indices;
  std::vector<Broker> brokers;
  std::vector<Sector> sectors;
  std::vector<std::pair<quint32, quint16>> priceFractions;  // (level, step): the step above that level
  std::vector<Holiday> holidays;
  std::vector<Source> sources;
  quint32 lotSize = 100;

  // The market universe's stocks, indices, brokers and sectors with the
  // exchange's price fractions, holidays and order sources.
  static MasterTables fromUniverse();
};

class MasterDataServer {
 public:
  // Registers the master-data handlers in the exchange's table.
  explicit MasterDataServer(Exchange& exchange);

  MasterTables tables;

  // The code the hash reply lists for a table kind (empty for the kinds
  // that are not tables).
  QString hashCode(HashEnum kind) const;

  // The next `times` requests of a table (all of them with -1) go wrong.
  void setFault(HashEnum table, TableFault fault, int times = -1);
  void setMemberFault(const QString& indexCode, TableFault fault, int times = -1);
  void clearFaults();

  // Requests received, by package id.
  int requestCount(int packageId) const;

  // Reply bodies (after the header).
  QByteArray stockListBody() const;
  QByteArray indexListBody() const;
  QByteArray membersBody(const QString& indexCode) const;
  QByteArray brokerListBody() const;
  QByteArray sectorListBody() const;
  QByteArray hashKeyBody(quint32 mask) const;
  QByteArray parameterBody(int wireType) const;

 private:
  struct Fault {
    TableFault fault = TableFault::None;
    int times = 0;  // -1: until cleared
  };
  // The fault for this request, counted down.
  TableFault take(Fault& f);
  void answer(RequestContext& ctx, int packageId, TableFault fault, const QByteArray& body,
              const QByteArray& emptyBody);
  void registerHandlers();

  Exchange& exchange_;
  std::map<HashEnum, Fault> faults_;
  std::map<QString, Fault> memberFaults_;
  std::map<int, int> requests_;
};

}  // namespace tiller::exchange
