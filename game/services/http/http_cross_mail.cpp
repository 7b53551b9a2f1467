/*
 * Builds mailto links and sends mails through libcurl. Send checks the server, both addresses and
 * the subject before it creates a session, then sets the connection options, the recipient, the
 * headers and the MIME parts, and runs the transfer in one blocking call. libcurl does not copy
 * the lists and the MIME tree, so the locals that own them must live until the transfer has ended.
 */
#include "game/services/http/http_cross_mail.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>

#include "game/foundation/persistence/aes256_serializer.h"
#include "game/foundation/text/date_utils.h"
#include "game/services/http/http_cross_utils.h"

namespace tovak::game {
namespace {

void InitCurlOnce() {
  // Global initialisation must not run twice at the same time; call_once ensures that when several
  // threads send their first mail together.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A line break would start a new header line, and a NUL would cut the text short where it is
// passed on as a C string.
bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos || text.find('\0') != std::string_view::npos; }

// A plain address: something@something, printable ASCII without spaces, angle brackets, commas or quotes.
void CheckAddress(std::string_view address, const char* what) {
  const size_t at = address.find('@');
  // Needs text on both sides: in "a@" the sign is at 1 and the size is 2, so 1 + 1 < 2 fails.
  bool ok = at != std::string_view::npos && at > 0 && at + 1 < address.size();
  // Bytes above ASCII fail one of the two bounds whether char is signed or not. The listed
  // characters could break the "<...>" form in which Send passes addresses.
  for (char c : address) ok = ok && c > ' ' && c <= '~' && std::string_view("<>,;\"()[]\\").find(c) == std::string_view::npos;
  if (!ok) throw std::runtime_error(std::string(what) + " '" + std::string(address) + "' is not a mail address");
}

void CheckServer(const SmtpSettings& settings) {
  // The name goes into the url unescaped, where a ":", "/" or "@" would change its meaning. An
  // empty name is refused too.
  bool ok = !settings.server.empty();
  for (char c : settings.server)
    ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-');
  if (!ok) throw std::runtime_error("SMTP server '" + settings.server + "' is not a host name");
  if (settings.port <= 0 || settings.port > 65535) throw std::runtime_error("SMTP port " + std::to_string(settings.port) + " is out of range");
}

// "Tue, 07 May 2024 03:04:05 +0000".
std::string MailDate(int64_t unixSeconds) {
  // Fixed English names, because strftime would follow the locale. The tables match the tm fields:
  // tm_wday 0 is Sunday and tm_mon 0 is January, so 2 and 4 give "Tue" and "May".
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // The usual text has 31 characters and a closing NUL, so it fits.
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// The cast matters where char is signed: UTF-8 bytes would be negative and pass as ASCII. DEL
// (0x7F) counts as not plain either.
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > 0x7E) return false;
  return true;
}

// RFC 2047 for a header text that is not plain ASCII.
std::string HeaderText(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // For example "é", the bytes C3 A9, becomes "=?UTF-8?B?w6k=?=".
  return "=?UTF-8?B?" + ICryptoSerializer::ToBase64(std::span<const uint8_t>(bytes, text.size())) + "?=";
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Without the backslash, a quote in a file name would end the parameter early: a"b becomes
    // "a\"b".
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

// The attachment's Content-Disposition with the file's creation, modification and read dates.
std::string AttachmentDisposition(const std::filesystem::path& path) {
  struct statx info{};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_ATIME | STATX_CTIME, &info) != 0)
    throw std::runtime_error("Cannot read the attachment '" + path.string() + "'");
  // Not every file system records a creation time; the mask tells whether it was filled in, and
  // the time of the last status change stands in otherwise.
  const int64_t created = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec;
  return "Content-Disposition: attachment; filename=" + Quoted(path.filename().string()) +
         "; creation-date=" + Quoted(MailDate(created)) + "; modification-date=" + Quoted(MailDate(info.stx_mtime.tv_sec)) +
         "; read-date=" + Quoted(MailDate(info.stx_atime.tv_sec));
}

using Slist = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

// The append returns the list's head, so the old pointer is released first; otherwise reset would
// free a list still in use. The line is copied, so a temporary will do.
void Append(Slist& list, const std::string& line) { list.reset(curl_slist_append(list.release(), line.c_str())); }

}  // namespace

std::string MailtoAddress(std::string_view to, std::string_view subject, std::string_view body) {
  std::string escapedTo = HttpCrossUtils::EscapeDataString(to);
  // Restores only an escaped "@". A "%40" already in the input was escaped to "%2540", which this
  // search does not match.
  for (size_t at = escapedTo.find("%40"); at != std::string::npos; at = escapedTo.find("%40", at + 1))
    escapedTo.replace(at, 3, "@");
  QueryParameters parameters;
  if (!subject.empty()) parameters.insert_or_assign("subject", std::string(subject));
  if (!body.empty()) parameters.insert_or_assign("body", std::string(body));
  return HttpCrossUtils::CombineURL("mailto:" + escapedTo, parameters);
}

void SmtpMailer::Send(const SmtpSettings& settings, const MailMessage& message) {
  CheckServer(settings);
  CheckAddress(settings.userName, "The sender");
  CheckAddress(message.to, "The recipient");
  // The body needs no such check, as it is sent as encoded MIME data and not as a header line.
  if (HasLineBreak(message.subject)) throw std::runtime_error("The subject has a line break");
  InitCurlOnce();

  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw std::runtime_error("Cannot start an SMTP session");
  CURL* h = curl.get();
  const std::string url = "smtp://" + settings.server + ":" + std::to_string(settings.port);
  const std::string from = "<" + settings.userName + ">";
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
  // The connection starts as plain SMTP; this level makes the transfer fail if it cannot be
  // upgraded to TLS, so the password does not go out unencrypted. The cast is needed because the
  // variadic call reads a long.
  curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the server's name.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings.caFile.c_str());
  curl_easy_setopt(h, CURLOPT_USERNAME, settings.userName.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, settings.password.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
  // Zero would mean no limit to libcurl, so zero and negative settings become 20 seconds.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeoutMs > 0 ? settings.timeoutMs : 20000));
  // Keeps libcurl from using signals for time-outs, which do not suit a program with several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);

  // This list decides who receives the mail; the "To" header below is only what the reader sees.
  Slist recipients(nullptr, curl_slist_free_all);
  Append(recipients, "<" + message.to + ">");
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());

  Slist headers(nullptr, curl_slist_free_all);
  Append(headers, "Date: " + MailDate(DateUtils::CurrentUTCTimeToSecond()));
  Append(headers, "From: " + settings.userName);
  Append(headers, "To: " + message.to);
  Append(headers, "Subject: " + HeaderText(message.subject));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

  // Declared after the handle, so it is freed before the handle is.
  std::unique_ptr<curl_mime, void (*)(curl_mime*)> mime(curl_mime_init(h), curl_mime_free);
  curl_mimepart* text = curl_mime_addpart(mime.get());
  // The size is given, so a NUL within the body does not end it.
  curl_mime_data(text, message.body.data(), message.body.size());
  curl_mime_type(text, "text/plain; charset=utf-8");
  curl_mime_encoder(text, "quoted-printable");
  Slist attachmentHeaders(nullptr, curl_slist_free_all);
  if (!message.attachmentFilePath.empty()) {
    const std::filesystem::path path(message.attachmentFilePath);
    Append(attachmentHeaders, AttachmentDisposition(path));
    curl_mimepart* file = curl_mime_addpart(mime.get());
    // A file that cannot be read is reported here, before connecting.
    if (curl_mime_filedata(file, path.c_str()) != CURLE_OK)
      throw std::runtime_error("Cannot read the attachment '" + path.string() + "'");
    curl_mime_type(file, "application/octet-stream");
    curl_mime_encoder(file, "base64");
    // The part owns the list from here.
    curl_mime_headers(file, attachmentHeaders.release(), 1);
  }
  curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

  const CURLcode code = curl_easy_perform(h);
  // libcurl does not fill the buffer for every error, so its general text for the code is the
  // fallback.
  if (code != CURLE_OK)
    throw std::runtime_error("Mail to " + message.to + " failed: " + (error[0] != '\0' ? std::string(error) : curl_easy_strerror(code)));
}

}  // namespace tovak::game
