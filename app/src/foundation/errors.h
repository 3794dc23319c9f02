#pragma once

// The application's error kinds. Each carries one sentence for the user; its text form
// (what()) is that sentence in UTF-8.

#include <QString>
#include <stdexcept>

namespace tamrel {

class TamrelException : public std::runtime_error {
public:
    explicit TamrelException(const QString& message);

    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// Text or data that does not have the expected form.
class FormatException : public TamrelException {
public:
    using TamrelException::TamrelException;
};

// A caller passed a value the operation does not accept.
class ArgumentException : public TamrelException {
public:
    ArgumentException(const QString& message, QString argumentName, QString invalidValue = {});

    const QString& argumentName() const noexcept { return argumentName_; }
    const QString& invalidValue() const noexcept { return invalidValue_; }

private:
    QString argumentName_;
    QString invalidValue_;
};

// An operation that cannot be done in the current state (a timeout, a refused reply).
class StateException : public TamrelException {
public:
    using TamrelException::TamrelException;
};

// A value of the wrong type crossed a boundary.
class TypeException : public TamrelException {
public:
    using TamrelException::TamrelException;
};

// Encrypted data did not authenticate: wrong key, or altered nonce, data, tag or additional
// data. No plaintext is released.
class CipherAuthenticationException : public TamrelException {
public:
    using TamrelException::TamrelException;
};

// The HTTP client could not complete an exchange: no connection, name resolution, TLS,
// connection reset. The message is the HTTP client's own text.
class NetworkException : public TamrelException {
public:
    using TamrelException::TamrelException;
};

}  // namespace tamrel
