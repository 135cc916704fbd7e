#pragma once

#include <exception>
#include <string>
#include <utility>

namespace exception {

// An exception that carries one finished message text. Thrown by value;
// subsystems derive their own error classes from it when they need a type
// of their own to catch.
class BasicException : public std::exception {
 public:
  explicit BasicException(std::string message) : message_(std::move(message)) {}

  // The finished message. Valid as long as the exception object lives.
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace exception
