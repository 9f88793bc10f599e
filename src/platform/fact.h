#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kro::platform {

// Why a query of the system could not answer, in words a user may read.
struct Failure {
    std::string message;
};

// The answer of one query of the system: a value, or the failure that stopped
// it. Both convert implicitly, so a query simply returns either.
template <class T>
class Fact {
  public:
    Fact(T value) : v_(std::move(value)) {}
    Fact(Failure failure) : v_(std::move(failure)) {}

    [[nodiscard]] bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    [[nodiscard]] const T& value() const& { return std::get<0>(v_); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(v_)); }

    // Only when not ok().
    [[nodiscard]] const std::string& error() const { return std::get<1>(v_).message; }

  private:
    std::variant<T, Failure> v_;
};

}  // namespace kro::platform
