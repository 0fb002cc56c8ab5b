#pragma once
// Blocking form posts to the maker's endpoints (error log at close, e-mail
// relay, diagnostics). The post runs on a worker thread while the caller's
// events keep being processed, so the window stays responsive. One post at
// a time; every failure gives an empty reply.

#include <QString>
#include <atomic>

// A post is running.
extern std::atomic<bool> PostBusy;
// How long a caller waits for the reply; 20000 ms. Tests shorten it.
extern int PostFormTimeoutMs;

// Posts Params (name=value pairs joined by "&"; a leading "?" becomes "&")
// to URL and returns the reply in Response: empty when another post runs,
// when the post fails or when no reply came within the wait.
void PostFormThreaded(const QString& url, const QString& params, QString& response);

// One form field: the name, "=" and the value percent-encoded, so that a
// value holding "&" or "=" cannot change the form's fields.
QString FormField(const QString& name, const QString& value);

// Ends every post still running (a caller that stopped waiting leaves its
// worker behind) and joins its thread. Runs at program exit as well.
void ShutdownFormPosts();
