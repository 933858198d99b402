#pragma once
// Exceptions of the platform layer. Every one carries a Hungarian text that
// the standard error dialog shows as it is.

#include <QString>
#include <stdexcept>

class PlatformError : public std::runtime_error {
public:
    // details: what a person fixing the fault needs and the user does not
    // (a statement, the library's own words); it goes to the log.
    explicit PlatformError(const QString &text, const QString &details = QString())
        : std::runtime_error(text.toStdString()), m_text(text), m_details(details) {}
    const QString &text() const { return m_text; }
    const QString &details() const { return m_details; }

private:
    QString m_text;
    QString m_details;
};

// A database operation failed (open, statement, post, delete). code is
// SQLite's primary result code when SQLite reported the fault, else 0.
class DatabaseError : public PlatformError {
public:
    explicit DatabaseError(const QString &text, int code = 0, const QString &details = QString())
        : PlatformError(text, details), m_code(code) {}
    int code() const { return m_code; }
    // The database is held by another connection or process.
    bool busy() const;

private:
    int m_code = 0;
};

// A text could not be turned into a number, date or colour.
class ConvertError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// Text of any exception, for the error dialog.
QString errorText(const std::exception &e);
// Writes the details of a platform error to the standard error stream.
void logErrorDetails(const std::exception &e);
