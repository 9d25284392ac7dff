// The ordered collection behind every collection class: references in the order of
// adding, 1-based positions, and an optional text key per item, unique in the list.
#pragma once

#include <cstdint>
#include <vector>

#include "fenu/object.h"

namespace fenu {

template <class T>
class ItemList {
 public:
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }

  // Appends item; a non-empty key must not be carried by another item (error 457).
  void Append(Ref<T> item, const Text& key) {
    if (!key.empty() && Find(key) >= 0) throw Error(kDuplicateKey);
    items_.push_back(Entry{std::move(item), key});
  }

  const Ref<T>& Item(const IndexKey& k) const { return items_[Locate(k)].item; }
  const Ref<T>& At(std::int32_t position) const { return items_[Locate(IndexKey::Position(position))].item; }

  void Remove(const IndexKey& k) { items_.erase(items_.begin() + Locate(k)); }

  // The items in order, for enumeration. A copy, so that the loop survives changes.
  std::vector<Ref<T>> Snapshot() const {
    std::vector<Ref<T>> out;
    out.reserve(items_.size());
    for (const auto& e : items_) out.push_back(e.item);
    return out;
  }

 private:
  struct Entry {
    Ref<T> item;
    Text key;
  };

  std::ptrdiff_t Find(const Text& key) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].key == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }

  std::size_t Locate(const IndexKey& k) const {
    if (k.is_key) {
      std::ptrdiff_t i = k.key.empty() ? -1 : Find(k.key);
      if (i < 0) throw Error(kInvalidCall);
      return static_cast<std::size_t>(i);
    }
    if (k.position < 1 || k.position > Count()) throw Error(kSubscript);
    return static_cast<std::size_t>(k.position - 1);
  }

  std::vector<Entry> items_;
};

}  // namespace fenu
