#pragma once
// The two exchanges with the association's servers: the competitor list by
// plain HTTP and the results file by FTP. Both hosts, and the results
// account, are settings of the settings store and ship empty; nothing is
// sent anywhere until an installer fills them in.

#include <QByteArray>
#include <QString>
#include <cstdint>

inline constexpr const char* kUSCSAListHostSetting = "Endpoints/USCSAListHost";
inline constexpr const char* kUSCSAFtpHostSetting = "Endpoints/USCSAFtpHost";
inline constexpr const char* kUSCSAFtpUserSetting = "Endpoints/USCSAFtpUser";
inline constexpr const char* kUSCSAFtpPasswordSetting = "Endpoints/USCSAFtpPassword";

// The list is a few hundred kilobytes: a much larger answer is not the list.
inline constexpr qint64 kMaxUSCSAListBytes = 8 * 1024 * 1024;
// How long a silent server is waited for (ms); tests shorten it.
extern int32_t USCSATransferTimeoutMs;

// "http://" + the host setting (port 8080 unless it names one) +
// "/RaceNetData/CompetitorList/"; empty when the setting is empty or not a
// plain host name with an optional port.
QString USCSAListUrl();
// Fetches the list text (code page 1252 unless the answer names UTF-8).
// False with a reason for the log when anything fails, the answer is over
// the cap, or its text is empty after trimming.
bool FetchUSCSAListText(QString& text, QString& error);
// DownloadUSCSAList's core: fetch, save as the list file, load it. False
// (old file and table kept when the failure came before the save) with the
// reason logged.
bool DownloadUSCSAListFile();

struct USCSAFtpAccount {
  QString Host;  // host or host:port
  QString User;
  QString Password;
};
USCSAFtpAccount USCSAFtpAccountFromSettings();
// Uploads the bytes under remoteName into the account's starting folder,
// passive mode. On failure error gets a reason that never holds the user
// name or the password.
bool USCSAFtpUpload(const USCSAFtpAccount& account, const QString& remoteName, const QByteArray& bytes, QString& error);
