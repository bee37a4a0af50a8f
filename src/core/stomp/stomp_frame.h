#pragma once
// One STOMP frame: command, headers in the order they were set, and a text
// body, a binary body or neither.

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace tiller {

// Header map that keeps insertion order. Setting an existing name replaces
// its value in place.
class StompHeaders {
 public:
  using Entry = std::pair<QString, QString>;

  StompHeaders() = default;
  StompHeaders(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
  }

  void set(const QString& name, const QString& value) {
    for (auto& e : entries_)
      if (e.first == name) {
        e.second = value;
        return;
      }
    entries_.emplace_back(name, value);
  }
  std::optional<QString> get(const QString& name) const {
    for (const auto& e : entries_)
      if (e.first == name) return e.second;
    return std::nullopt;
  }
  QString value(const QString& name) const { return get(name).value_or(QString()); }
  bool contains(const QString& name) const { return get(name).has_value(); }
  bool remove(const QString& name) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == name) {
        entries_.erase(it);
        return true;
      }
    return false;
  }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  bool operator==(const StompHeaders&) const = default;

 private:
  std::vector<Entry> entries_;
};

struct StompFrame {
  QString command;
  StompHeaders headers;
  std::optional<QString> body;
  std::optional<QByteArray> binaryBody;
};

}  // namespace tiller
