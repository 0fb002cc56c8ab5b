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
// The characters of text that code page 1252 cannot hold, each once, in the
// order they first appear; a character beyond 16 bits stays whole. Empty
// when the text survives a save unchanged.
QString CharsOutsideCp1252(QStringView text);
// Whether bytes are UTF-8 that holds at least one multi-byte sequence: such
// a file cannot be meant as code page 1252 text, while plain ASCII reads the
// same either way.
bool IsMultiByteUtf8(const QByteArray& bytes);
