#include "core/model/stock_model.h"

#include "core/store/model_json.h"
#include "core/store/ordered_json.h"

using namespace Qt::StringLiterals;

namespace tiller {

QStringList StockModel::notationLetters(const QString& remark2) {
  QStringList out;
  for (const QChar c : remark2.mid(19, 11))
    if (c != QLatin1Char('-')) out.append(QString(c));
  return out;
}

StockModel StockModel::make(std::optional<QString> code, std::optional<QString> name,
                            std::optional<QString> instrument, std::optional<QString> remark2,
                            std::optional<qint64> sectorId, QStringList specialNotify) {
  StockModel s;
  s.code = std::move(code);
  s.name = std::move(name);
  s.instrument = std::move(instrument);
  s.sectorId = sectorId;
  s.specialNotify = (remark2 && remark2->size() >= 30) ? notationLetters(*remark2) : std::move(specialNotify);
  s.remark2 = std::move(remark2);
  return s;
}

std::optional<StockModel> StockModel::fromJson(const QCborMap& json) {
  std::optional<QString> code, name, instrument, remark2, notify;
  std::optional<qint64> sectorId;
  if (!json::optText(json, "code"_L1, code) || !json::optText(json, "name"_L1, name) ||
      !json::optText(json, "instrument"_L1, instrument) || !json::optText(json, "remark2"_L1, remark2) ||
      !json::optInt(json, "sectorId"_L1, sectorId) || !json::optText(json, "specialNotify"_L1, notify))
    return std::nullopt;
  // Empty parts are dropped: a stock without notations stores "" and must read back without letters.
  return make(code, name, instrument, remark2, sectorId,
              notify.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts));
}

QCborMap StockModel::toJson() const {
  QCborMap m;
  m.insert("code"_L1, json::orNull(code));
  m.insert("name"_L1, json::orNull(name));
  m.insert("instrument"_L1, json::orNull(instrument));
  m.insert("remark2"_L1, json::orNull(remark2));
  m.insert("sectorId"_L1, json::orNull(sectorId));
  m.insert("specialNotify"_L1, specialNotify.join(QLatin1Char(',')));
  return m;
}

std::optional<ListStockModel> ListStockModel::fromJson(const QCborMap& json) {
  auto map = json::readModelMap<StockModel>(json);
  if (!map) return std::nullopt;
  return ListStockModel{std::move(map)};
}

QCborMap ListStockModel::toJson() const { return json::writeModelMap(stockMap); }

StockModel ListStockModel::getStock(const QString& code) const {
  const StockModel* s = findStock(code);
  return s ? *s : StockModel{};
}

StockModel ListStockModel::firstStock() const {
  return isEmpty() ? StockModel{} : stockMap->entries().front().second;
}

std::vector<StockModel> ListStockModel::listStocks() const {
  return stockMap ? stockMap->values() : std::vector<StockModel>{};
}

std::vector<StockModel> ListStockModel::search(const QString& text) const {
  std::vector<StockModel> out;
  if (text.isEmpty() || !stockMap) return out;
  const auto contains = [&](const std::optional<QString>& field) {
    return field && field->contains(text, Qt::CaseInsensitive);
  };
  for (const auto& [code, stock] : *stockMap)
    if (contains(stock.code) || contains(stock.name)) out.push_back(stock);
  return out;
}

}  // namespace tiller
