#pragma once
// The reports attached to the race's page on the live-results service, as
// the service lists and returns them.

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// One (id, name) per line of the list reply that holds a ","; the whole
// reply is read, its last line too when no line feed ends it.
QVector<QPair<QString, QString>> ParseAttachedReportList(const QString& reply);
// The preview lines of a fetched report: its pieces between "^^^" and the
// line feeds of the reply; text after the last line feed is not a line.
QStringList AttachedReportLines(const QString& reply);
