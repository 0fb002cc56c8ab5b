#pragma once
// Code page 1252 at every file and device boundary. Characters that the
// code page cannot hold become "?", as the Windows conversion does.

#include <QByteArray>
#include <QString>

QByteArray ToCp1252(const QString& text);
QString FromCp1252(const QByteArray& bytes);
// The text as a device receives it, one character per byte: what has no
// single-byte form is already its "?". Fixed-width fields are padded after
// this, so a character outside the code page never shortens them.
QString ToCp1252Text(const QString& text);
// The same for a piece of a larger buffer, decoded in bulk: a file is
// decoded line by line straight from the bytes read.
QString FromCp1252(const char* bytes, qsizetype size);
// Appends text in code page 1252 to out: a whole file is built in one buffer.
void AppendCp1252(QByteArray& out, QStringView text);
// One character; "?" when it has no single-byte form.
char ToCp1252Char(QChar ch);
QChar FromCp1252Char(char byte);
