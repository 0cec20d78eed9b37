#pragma once

#include <QString>
#include <exception>

// Errors carry the system's own message texts. Any of them raised inside an
// event handler ends that handler and reaches the application's default
// error handler.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return "Orvanta error"; }

private:
    QString m_message;
};

// A text that is no valid number or truth value.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    static EConvertError InvalidInteger(const QString& text);
    static EConvertError InvalidBoolean(const QString& text);
};

// A row position outside the table.
class EListError : public Exception {
public:
    using Exception::Exception;
    static EListError OutOfBounds(int index);
};

class EClipboardError : public Exception {
public:
    using Exception::Exception;
    static EClipboardError CannotOpen(const QString& systemText);
    static EClipboardError OutOfResources();
};

// A failed operating-system call, built from its error code.
class EOSError : public Exception {
public:
    using Exception::Exception;
    static EOSError FromCode(int code, const QString& systemText);
};

class EIniFileException : public Exception {
public:
    using Exception::Exception;
    static EIniFileException CannotWrite(const QString& path, const QString& reason);
};

class EFCreateError : public Exception {
public:
    using Exception::Exception;
    static EFCreateError CannotCreate(const QString& path, const QString& systemText);
};

class EFOpenError : public Exception {
public:
    using Exception::Exception;
    static EFOpenError CannotOpen(const QString& path, const QString& systemText);
};

// A list file that fails the checks of its format.
class EReadError : public Exception {
public:
    using Exception::Exception;
    static EReadError InvalidStream();
};
