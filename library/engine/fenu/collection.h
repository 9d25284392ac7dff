// The ordered collection behind every collection class: references in the order of
// adding, 1-based positions, and an optional text key per item, unique in the list.
// The library itself never gives a key, so keys are kept apart from the items.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "fenu/object.h"

namespace fenu {

template <class T>
class ItemList {
 public:
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }

  // Appends item; a non-empty key must not be carried by another item (error 457).
  void Append(Ref<T> item, const Text& key) {
    if (!key.empty()) {
      if (FindKey(key) != keys_.end()) throw Error(kDuplicateKey);
      keys_.emplace_back(key, item.get());
    }
    items_.push_back(std::move(item));
  }

  const Ref<T>& Item(const IndexKey& k) const { return items_[Locate(k)]; }
  const Ref<T>& At(std::int32_t position) const {
    if (position < 1 || position > Count()) throw Error(kSubscript);
    return items_[static_cast<std::size_t>(position - 1)];
  }

  void Remove(const IndexKey& k) {
    const std::size_t i = Locate(k);
    const T* item = items_[i].get();
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), [&](const auto& e) { return e.second == item; }),
                keys_.end());
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  // The items in order, for enumeration. A copy, so that the loop survives changes.
  std::vector<Ref<T>> Snapshot() const { return items_; }

 private:
  using Keyed = std::pair<Text, const T*>;

  typename std::vector<Keyed>::const_iterator FindKey(const Text& key) const {
    return std::find_if(keys_.begin(), keys_.end(), [&](const Keyed& e) { return e.first == key; });
  }

  std::size_t Locate(const IndexKey& k) const {
    if (!k.is_key) {
      if (k.position < 1 || k.position > Count()) throw Error(kSubscript);
      return static_cast<std::size_t>(k.position - 1);
    }
    const auto e = k.key.empty() ? keys_.end() : FindKey(k.key);
    if (e == keys_.end()) throw Error(kInvalidCall);
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == e->second) return i;
    throw Error(kInvalidCall);
  }

  std::vector<Ref<T>> items_;
  std::vector<Keyed> keys_;  // (key, item) for the items that carry one
};

}  // namespace fenu
