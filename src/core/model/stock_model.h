#pragma once
// The stock master list, stored under "stockList" and read by every stock picker.

#include "core/base/ordered_map.h"
#include "core/store/json_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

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

  static std::optional<StockModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const StockModel&) const = default;
};

struct ListStockModel {
  std::optional<OrderedMap<QString, StockModel>> stockMap;

  // The stock, or an empty StockModel when the code is not listed.
  StockModel getStock(const QString& code) const;
  const StockModel* findStock(const QString& code) const { return stockMap ? stockMap->find(code) : nullptr; }
  bool isStockExist(const QString& code) const { return stockMap && stockMap->contains(code); }
  // The first stock of the list, or an empty StockModel.
  StockModel firstStock() const;
  std::vector<StockModel> listStocks() const;
  // Stocks whose code or name contains text, ignoring case, in list order;
  // nothing for an empty text.
  std::vector<StockModel> search(const QString& text) const;
  bool isEmpty() const { return !stockMap || stockMap->empty(); }

  static std::optional<ListStockModel> fromJson(const json::Json& json);
  json::Json toJson() const;
  bool operator==(const ListStockModel&) const = default;
};

}  // namespace tiller
