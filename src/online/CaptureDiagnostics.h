#pragma once
// Diagnostics capture: while the operator has it switched on, lines about
// the program's performance are collected (the version and race header at
// the start, memory figures, the timing hub's notes on the timer data it
// handles). At close the operator may send them to the maker's capture page;
// nothing is sent without the operator pressing "Send".

#include <QString>
#include <QStringList>

// Settings-store value (product scope): the full address of the maker's
// diagnostics capture page. Empty: nothing can be sent.
inline constexpr const char* kDiagnosticsCaptureSetting = "Endpoints/DiagnosticsCapture";

// The collected lines, each ended by a CR.
extern QString Diagnostics;

// Appends Line and a CR while capture is on (SettingsControls); nothing otherwise.
void AddToDiagnostics(const QString& Line);
// The first lines of a capture: version, the three header lines, memory.
QStringList InitialDiagnosticsLines(const QString& header1, const QString& header2, const QString& header3);
// Writes the first lines when capture is on and nothing is collected yet.
void SaveInitialDiagnostics(const QString& header1, const QString& header2, const QString& header3);
// What the operator typed, as the capture page takes it: "," as " -" and
// "'" as "`".
QString CleanDiagnosticsField(const QString& text);
// The form body; every value percent-encoded, so a "&" in a comment or in a
// timer line cannot open a field of its own.
QString DiagnosticsBody(const QString& software, const QString& name, const QString& email, const QString& comment,
                        const QString& data);
// Total and available physical memory in bytes; 0 when unknown.
void PhysicalMemory(qint64& total, qint64& available);
