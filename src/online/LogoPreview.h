#pragma once
// The logo previews of the live-results page: the names the service lists,
// the addresses of their images, one download per image and the memory
// cache that keeps every downloaded image for the rest of the run. The
// cache is shared by the loader threads and guarded by its own lock. The
// window part (threads, images) is online/ui/LogoPreview.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

// An image larger than this is not a logo: the download stops there.
inline constexpr qint64 kMaxLogoBytes = 2 * 1024 * 1024;
// The service never lists more names than this.
inline constexpr int kMaxLogoNames = 5000;

// Trimmed, the file-name part only, every ".." and control character out.
QString SanitizeLogoName(const QString& text);
// ".gif", ".jpg" or ".jpeg" in any case.
bool IsPreviewableLogo(const QString& name);
// Letters, digits and "-_.~" stay; the rest "%" + two hex digits of the
// character's low 8 bits.
QString UrlEncodeLogoName(const QString& text);
QString EnsureTrailingSlash(const QString& address);

bool TryGetCachedLogo(const QString& address, QByteArray& bytes);
// Only the first non-empty image of an address is kept.
void CacheLogo(const QString& address, const QByteArray& bytes);
void ClearLogoCache();

// One plain download, never from or into a network cache, of at most
// kMaxLogoBytes. The HTTP status is not examined: a body is bytes. False on
// a network failure, an empty body or a body over the cap.
bool DownloadUrlToBytes(const QString& address, QByteArray& bytes);
// Downloads started since the program began (tests count them).
extern std::atomic<int> LogoDownloadsStarted;
// How long a download may take; tests shorten it.
extern std::atomic<int> LogoDownloadTimeoutMs;

// The service's list of logo names, split at its commas as it sends it:
// names are not trimmed (the service's own blanks stay), a last name
// without a comma still counts, a rest of blanks adds nothing.
QStringList SplitLogoList(const QString& reply);
