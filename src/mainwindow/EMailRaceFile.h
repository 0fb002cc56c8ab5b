#pragma once
// The race file by e-mail: the maker's relay page takes one form post with
// the addresses, the subject, the comment and the whole race file and mails
// it. Every value travels through EmailMyEncode, which the relay decodes.

#include <QString>

// Settings-store value (product scope): the full address of the maker's
// e-mail relay page ("EmailFromSoftware.php"). Empty: nothing can be sent.
inline constexpr const char* kEmailRelaySetting = "Endpoints/EmailRelay";

// Each character of ! $ % ( ) * + , - . / 0-9 = @ A-Z [ \ ] ^ ` a-z ~ stays;
// every other one, "#" itself included (the relay reads "#XX" as a code),
// becomes "#" and its code in upper-case hexadecimal, at least 2 digits.
QString EmailMyEncode(const QString& text);
// Appends the file's lines to Text, joined by CR LF (no break before the
// first when Text is empty, none after the last). The file is read as the
// race file is written, in code page 1252. False when it cannot be read.
bool EmailReadWholeFile(const QString& fileName, QString& text);

// The field checks of the dialog: one line (text + CR) per fault, empty
// when everything may be sent.
QString EmailFieldErrors(const QString& to, const QString& from, const QString& subject);

// The relay's form body, every value encoded; in the values that end up in
// the mail's header lines (all but the comment and the file) each control
// character becomes a blank.
QString EmailRaceFileBody(const QString& to, const QString& from, const QString& fromName, const QString& subject,
                          const QString& body, const QString& fileName, const QString& fileText);
