#pragma once
// The stock master list, stored under "stockList" and read by every stock picker.

#include "core/ordered_map.h"

#include <QCborMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tiller {

struct StockModel {
  std::optional<QString> code;
  std::optional<QString> name;
  std::optional<QString> instrument;
  std::optional<QString> remark2;
  QStringList specialNotify;
  std::optional<qint64> sectorId;

  // Applies the notation rule: a remark of 30 or more characters gives the
  // letters at positions 19..29 without dashes; a shorter one keeps the list.
  static StockModel make(std::optional<QString> code, std::optional<QString> name, std::optional<QString> instrument,
                         std::optional<QString> remark2, std::optional<qint64> sectorId,
                         QStringList specialNotify = {});
  static QStringList notationLetters(const QString& remark2);

  static std::optional<StockModel> fromJson(const QCborMap& json);
  QCborMap toJson() const;
  bool operator==(const StockModel&) const = default;
};

struct ListStockModel {
  std::optional<OrderedMap<QString, StockModel>> stockMap;

  const StockModel* getStock(const QString& code) const { return stockMap ? stockMap->find(code) : nullptr; }
  bool isEmpty() const { return !stockMap || stockMap->empty(); }

  static std::optional<ListStockModel> fromJson(const QCborMap& json);
  QCborMap toJson() const;
  bool operator==(const ListStockModel&) const = default;
};

}  // namespace tiller
