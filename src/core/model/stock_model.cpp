/*
 * Builds stock records, converts them and the stock list to and from JSON, and answers queries on
 * the list. Reading from JSON ends in make, so the remark can replace the stored notation letters
 * there too. The list queries return copies and treat a missing map like an empty one.
 */
#include "core/model/stock_model.h"

#include "core/store/model_json.h"

namespace tiller {

QStringList StockModel::notationLetters(const QString& remark2) {
  QStringList out;
  // Covers positions 19 to 29; a shorter text gives fewer characters or none. "A--B-------" in
  // that range gives A and B, so the order is kept but not the position.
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
  // Has to come before remark2 is moved from below. Size 30 is the smallest that includes position
  // 29; from there on the given list is ignored, even if the range holds only dashes and yields no
  // letters.
  s.specialNotify = (remark2 && remark2->size() >= 30) ? notationLetters(*remark2) : std::move(specialNotify);
  s.remark2 = std::move(remark2);
  return s;
}

std::optional<StockModel> StockModel::fromJson(const json::Json& json) {
  std::optional<QString> code, name, instrument, remark2, notify;
  std::optional<qint64> sectorId;
  if (!json::optText(json, "code", code) || !json::optText(json, "name", name) ||
      !json::optText(json, "instrument", instrument) || !json::optText(json, "remark2", remark2) ||
      !json::optInt(json, "sectorId", sectorId) || !json::optText(json, "specialNotify", notify))
    return std::nullopt;
  // Empty parts are dropped: a stock without notations stores "" and must read back without letters.
  return make(code, name, instrument, remark2, sectorId,
              notify.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts));
}

json::Json StockModel::toJson() const {
  json::Json m = json::Json::object();
  m["code"] = json::orNull(code);
  m["name"] = json::orNull(name);
  m["instrument"] = json::orNull(instrument);
  m["remark2"] = json::orNull(remark2);
  m["sectorId"] = json::orNull(sectorId);
  // Letters A and B are written as "A,B", which fromJson splits at the comma.
  m["specialNotify"] = json::text(specialNotify.join(QLatin1Char(',')));
  return m;
}

std::optional<ListStockModel> ListStockModel::fromJson(const json::Json& json) {
  auto map = json::readModelMap<StockModel>(json);
  if (!map) return std::nullopt;
  return ListStockModel{std::move(map)};
}

json::Json ListStockModel::toJson() const { return json::writeModelMap(stockMap); }

StockModel ListStockModel::getStock(const QString& code) const {
  const StockModel* s = findStock(code);
  return s ? *s : StockModel{};
}

StockModel ListStockModel::firstStock() const {
  // front() needs an entry, so isEmpty rules out both a missing and an empty map first.
  return isEmpty() ? StockModel{} : stockMap->entries().front().second;
}

std::vector<StockModel> ListStockModel::listStocks() const {
  return stockMap ? stockMap->values() : std::vector<StockModel>{};
}

std::vector<StockModel> ListStockModel::search(const QString& text) const {
  std::vector<StockModel> out;
  if (text.isEmpty() || !stockMap) return out;
  // An absent code or name matches nothing.
  const auto contains = [&](const std::optional<QString>& field) {
    return field && field->contains(text, Qt::CaseInsensitive);
  };
  for (const auto& [code, stock] : *stockMap)
    if (contains(stock.code) || contains(stock.name)) out.push_back(stock);
  return out;
}

}  // namespace tiller
