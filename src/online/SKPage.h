#pragma once
// What the live-results page of the main window needs besides its
// controls: the one-off posts it makes (removal, the logo list, a PDF),
// run off the GUI thread while the window goes on, the state and province
// lists, the password rules and the name a PDF is offered under.

#include <QString>
#include <QStringList>

#include "online/SKRaceAuth.h"

// SKPost on a worker thread; the caller's events keep running meanwhile
// (timing goes on while the service answers). Raises what SKPost raises.
void SKPostWaiting(const QString& URL, const QString& Params, const QString& Key, QString& Reply,
                   qint64 maxBytes = kSKReplyMaxBytes);

// The state or province list for a country ("other" alone for most).
QStringList RTStateItems(const QString& country);

// Only 0-9, A-Z and a-z.
bool SKPasswordCharactersOK(const QString& password);
// Too short once typed: not empty and under 4 characters.
bool SKPasswordTooShort(const QString& password);

// The name a PDF file is offered under: its file name without the last
// four characters (".pdf"), at most 20 characters.
inline constexpr int kSKPdfNameMax = 20;
QString SKPdfNameFromFile(const QString& fileName);

// The service's answer to a removal (RaceChanged: another race was opened
// while it came, so it belongs to no race in memory).
enum class SKRemoveReply { Removed, NotDeleted, Refused, RaceChanged };
SKRemoveReply ClassifyRemoveReply(const QString& reply);

// The race's page at the service; empty without a service or a race id.
QString SKRacePageAddress(int32_t raceID);
