#pragma once
// Exceptions of the platform layer. Every one carries a Hungarian text that
// the standard error dialog shows as it is.

#include <QString>
#include <stdexcept>

class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString &text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// A database operation failed (open, statement, post, delete).
class DatabaseError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// A text could not be turned into a number, date or colour.
class ConvertError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// Text of any exception, for the error dialog.
QString errorText(const std::exception &e);
