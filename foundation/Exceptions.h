// The exception classes every unit builds on: `Exception`, the base of the
// system's own exception classes (their message is the text shown to the
// operator), and `EConvertError`, raised when a text does not convert to the
// value asked for (a number, a date).
#pragma once

#include <stdexcept>

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};
