#pragma once
// One STOMP frame: command, headers in the order they were set, and a text
// body, a binary body or neither.

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace tiller {

// Header map that keeps insertion order. Setting an existing name replaces
// its value in place. Names and values are kept as their UTF-8 bytes and
// become text only when asked for: a received frame's headers point into the
// received message itself, so reading a frame allocates nothing for them.
class StompHeaders {
 public:
  using Entry = std::pair<QString, QString>;

  StompHeaders() = default;
  StompHeaders(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
  }

  void set(const QString& name, const QString& value) { setBytes(name.toUtf8(), value.toUtf8()); }
  void setBytes(QByteArrayView name, QByteArrayView value);

  std::optional<QString> get(QAnyStringView name) const {
    if (const auto v = bytes(name)) return QString::fromUtf8(*v);
    return std::nullopt;
  }
  QString value(QAnyStringView name) const { return get(name).value_or(QString()); }
  // The value's UTF-8 bytes, valid while these headers live unchanged.
  std::optional<QByteArrayView> bytes(QAnyStringView name) const {
    const qsizetype i = find(name);
    if (i < 0) return std::nullopt;
    return valueAt(i);
  }
  // The same for a name given as its bytes, compared byte for byte: what
  // every received live frame is asked, so kept cheap.
  std::optional<QByteArrayView> rawValue(QByteArrayView name) const {
    for (qsizetype i = items_.size() - 1; i >= 0; --i)
      if (nameAt(i) == name) return valueAt(i);
    return std::nullopt;
  }
  bool contains(QAnyStringView name) const { return find(name) >= 0; }
  bool remove(QAnyStringView name) {
    const qsizetype i = find(name);
    if (i < 0) return false;
    items_.remove(i);
    return true;
  }
  void clear() {
    items_.clear();
    bytes_.clear();
  }
  size_t size() const { return size_t(items_.size()); }
  bool empty() const { return items_.isEmpty(); }

  // Raw access in order, without allocating.
  QByteArrayView nameAt(qsizetype i) const { return view(items_[i].name); }
  QByteArrayView valueAt(qsizetype i) const { return view(items_[i].value); }

  // Decoded copies, in order; iteration yields them one at a time.
  class const_iterator {
   public:
    using value_type = Entry;
    using reference = Entry;
    using pointer = void;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;
    const_iterator() = default;
    const_iterator(const StompHeaders* h, qsizetype i) : h_(h), i_(i) {}
    Entry operator*() const { return {QString::fromUtf8(h_->nameAt(i_)), QString::fromUtf8(h_->valueAt(i_))}; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    const StompHeaders* h_ = nullptr;
    qsizetype i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, items_.size()}; }
  std::vector<Entry> entries() const {
    std::vector<Entry> out;
    out.reserve(size());
    for (qsizetype i = 0; i < items_.size(); ++i)
      out.emplace_back(QString::fromUtf8(nameAt(i)), QString::fromUtf8(valueAt(i)));
    return out;
  }
  bool operator==(const StompHeaders& o) const {
    if (items_.size() != o.items_.size()) return false;
    for (qsizetype i = 0; i < items_.size(); ++i)
      if (nameAt(i) != o.nameAt(i) || valueAt(i) != o.valueAt(i)) return false;
    return true;
  }

 private:
  friend class StompParser;
  struct Span {
    qsizetype offset = 0;
    qsizetype length = 0;
  };
  struct Item {
    Span name;
    Span value;
  };

  QByteArrayView view(Span s) const { return QByteArrayView(bytes_.constData() + s.offset, s.length); }
  qsizetype find(QAnyStringView name) const {
    // The last of a repeated name: the parser keeps only one, and set()
    // replaces in place, so there is at most one.
    for (qsizetype i = items_.size() - 1; i >= 0; --i)
      if (QAnyStringView::equal(QUtf8StringView(nameAt(i)), name)) return i;
    return -1;
  }
  // Copies what the items point at into bytes of their own, so that a change
  // never writes into (or keeps alive) a whole received message.
  void own();

  QByteArray bytes_;  // the bytes the spans point into
  QVarLengthArray<Item, 8> items_;
  bool owned_ = true;  // false while bytes_ is a received message
};

struct StompFrame {
  QString command;
  StompHeaders headers;
  std::optional<QString> body;
  std::optional<QByteArray> binaryBody;
};

}  // namespace tiller
