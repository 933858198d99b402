#pragma once
// Code pages of the dBase files: the single-byte ones (CP1250 for the
// files the program writes, CP852 for the single-line edition's sources),
// converted through glibc iconv, and UTF-8 for a file that must keep every
// character (the invoice lines' work file). A single-byte code page is
// turned into a 256-entry table once, by iconv, and kept for the life of
// the process.

#include <QByteArray>
#include <QString>
#include <memory>

class CodePage {
public:
    // Any single-byte code page that iconv knows ("CP1250", "cp852",
    // "WINDOWS-1250", "ISO-8859-1"...), or "UTF-8". Throws ConvertError for a name iconv
    // does not know or a code page that is not single-byte.
    explicit CodePage(const QString &name);

    QString name() const;   // as normalised: "CP1250", "CP852", "UTF-8", ...
    bool multiByte() const; // UTF-8

    QString decode(const char *data, int length) const;
    QString decode(const QByteArray &bytes) const { return decode(bytes.constData(), int(bytes.size())); }
    // One byte per character; a character the code page cannot hold gives
    // '?' and clears *lossless.
    QByteArray encode(const QString &text, bool *lossless = nullptr) const;
    // At most maxBytes bytes, never half a character.
    QByteArray encode(const QString &text, int maxBytes, bool *lossless) const;
    // The text with every character the code page cannot hold replaced by '?'.
    QString representable(const QString &text) const;
    bool canEncode(char32_t ch) const;

    // dBase language-driver byte of a code page (0 when it has none), and
    // the code page of a language-driver byte (empty when unknown).
    static quint8 languageDriver(const QString &codePage);
    static QString fromLanguageDriver(quint8 id);
    // "cp1250", "windows-1250", "1250" → "CP1250"; other names upper-cased.
    static QString normalize(const QString &name);

    struct Table;

private:
    std::shared_ptr<const Table> m_table;
};

namespace Codepages {
// Conversions without keeping a CodePage object.
QString toUnicode(const QByteArray &bytes, const QString &codePage);
QByteArray fromUnicode(const QString &text, const QString &codePage);
}
