#pragma once
// The data model: every table and column of the database with its kind and
// width, read from the shipped schema, plus the four columns the program adds
// at start-up. Datasets declare their fields from it by name.

#include "dataset.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Schema {
extern const QString databaseFile;     // "szamla_fp_5_0_0_2018_utf8.db"

using Column = DeclaredColumn;

// The shipped schema's SQL text.
QString sql();
// The rows of `naptar1` a new database starts with: every day of the year
// as "mm.dd" (29 February included) with its Hungarian name days.
QString naptarSql();
// The statements that add the four columns of this release, in order, and
// the indexes the program reads by.
QStringList startupAdditions();
// An invoice header's date is in its usual form when it is text that
// begins with a valid "yyyy-mm-dd" date (DatasetBase::usualDateText()).
// This condition holds for every other header (no date, a number, any other
// text); a partial index keeps those, so that a period's headers are found
// by index alone.
QString unusualDate(const QString &column);

// Creates a new database file from the shipped schema with the calendar's
// rows. Refuses to touch a file that exists; an existing database is never
// filled.
void createDatabase(const QString &path);

QStringList tables();
const QList<Column> &columns(const QString &table);   // empty for an unknown table
Column column(const QString &table, const QString &name);   // throws when unknown

// Declares the named columns of a table as fields of a dataset.
void declare(DatasetBase &ds, const QString &table, const QStringList &names);
// Declares every column of the table (the additions included).
void declareAll(DatasetBase &ds, const QString &table);
}
