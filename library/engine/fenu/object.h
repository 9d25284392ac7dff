// Reference counting, errors and basic types shared by every class of the object model.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace fenu {

using Text = std::u16string;      // one UTF-16 unit per automation string character
using VBool = std::int16_t;       // automation boolean: -1 true, 0 false
inline constexpr VBool kTrue = -1;
inline constexpr VBool kFalse = 0;

// The run-time error numbers that reach a client (through automation as 0x800A0000 + number).
enum ErrorCode : int {
  kInvalidCall = 5,     // a key that the collection does not hold
  kOverflow = 6,        // 16-bit overflow, 0 / 0, a result beyond the range of a double
  kSubscript = 9,       // a position that the collection does not hold
  kDivisionByZero = 11,
  kTypeMismatch = 13,   // after every refusal box
  kDuplicateKey = 457,
};

class Error : public std::runtime_error {
 public:
  explicit Error(int code);
  int code() const noexcept { return code_; }
  // The description that goes with the number, as a client's error object shows it.
  const Text& description() const noexcept { return description_; }
  static Text DescriptionOf(int code);

 private:
  int code_;
  Text description_;
};

// The text without its leading and trailing blanks (U+0020; other white space stays).
Text TrimBlanks(const Text& t);

// 16-bit conversion with the overflow check of the automation types.
std::int16_t ToInt16(std::int64_t v);

// Base of every engine object: an intrusive reference count, and one slot in which the
// automation layer keeps the single automation object that wraps this engine object.
// The wrapper holds a reference to the engine object; the engine object only points back
// to it, and the wrapper clears the slot when it goes.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  void AddRef() const noexcept { ++refs_; }
  void Release() const noexcept {
    if (--refs_ == 0) delete this;
  }
  std::uint32_t RefCount() const noexcept { return refs_; }

  void* peer() const noexcept { return peer_; }
  void set_peer(void* p) const noexcept { peer_ = p; }

 protected:
  virtual ~Object() = default;

 private:
  mutable std::uint32_t refs_ = 0;
  mutable void* peer_ = nullptr;
};

// Owning reference to an engine object.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  Ref(const Ref& o) noexcept : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) noexcept : Ref(o.get()) {}
  ~Ref() {
    if (p_) p_->Release();
  }
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.p_ == b.p_; }

 private:
  T* p_ = nullptr;
};

template <class T, class... A>
Ref<T> MakeRef(A&&... a) {
  return Ref<T>(new T(std::forward<A>(a)...));
}

// The argument of Item and Remove: a 1-based position or a text key.
struct IndexKey {
  bool is_key = false;
  std::int32_t position = 0;
  Text key;

  static IndexKey Position(std::int32_t p) { return {false, p, {}}; }
  static IndexKey Key(Text k) { return {true, 0, std::move(k)}; }
};

}  // namespace fenu
