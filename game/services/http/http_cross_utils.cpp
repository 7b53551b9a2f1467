#include "game/services/http/http_cross_utils.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/core/debug.h"

namespace tovak::game {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

// The length of the scheme before its ":", or 0 when the text does not start with one.
size_t SchemeLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(text[0])) return 0;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return i;
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

using UrlHandle = std::unique_ptr<CURLU, void (*)(CURLU*)>;

UrlHandle ParseUrl(std::string_view text) {
  UrlHandle url(curl_url(), curl_url_cleanup);
  if (!url) return url;
  const std::string copy(text);
  if (curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) url.reset();
  return url;
}

std::string Part(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  std::string text;
  if (curl_url_get(url, part, &value, 0) == CURLUE_OK && value) text = value;
  curl_free(value);
  return text;
}

void ThrowIfEmptyBase(std::string_view baseUrl) {
  if (baseUrl.empty()) throw std::invalid_argument("baseUrl can not be null or Empty");
}

// An address in its three parts: what comes before the query, the query with its "?" (or empty) and the
// fragment with its "#" (or empty). The fragment starts at the first "#", the query at the first "?"
// before it.
struct AddressParts {
  std::string path;
  std::string query;
  std::string fragment;
};

AddressParts SplitAddress(std::string_view address) {
  AddressParts parts;
  const size_t hash = address.find('#');
  if (hash != std::string_view::npos) parts.fragment = std::string(address.substr(hash));
  const std::string_view rest = address.substr(0, hash);
  const size_t question = rest.find('?');
  parts.path = std::string(rest.substr(0, question));
  if (question != std::string_view::npos) parts.query = std::string(rest.substr(question));
  return parts;
}

// The parts with `segments` added to the path, after a "/" unless it ends with one.
std::string WithPath(const AddressParts& parts, std::string_view segments) {
  std::string address = parts.path;
  if (!address.ends_with('/')) address.push_back('/');
  address += segments;
  return address + parts.query + parts.fragment;
}

std::mutex& FallbackMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& FallbackSlot() {
  static std::string url = "https://example.com/";
  return url;
}

}  // namespace

std::string HttpCrossUtils::EscapeDataString(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      escaped.push_back(ch);
    } else {
      escaped.push_back('%');
      escaped.push_back(kHex[c >> 4]);
      escaped.push_back(kHex[c & 0xF]);
    }
  }
  return escaped;
}

std::string HttpCrossUtils::EscapePathSegment(std::string_view text) {
  if (text == ".") return "%2E";
  if (text == "..") return "%2E%2E";
  return EscapeDataString(text);
}

std::string HttpCrossUtils::UnescapeDataString(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        plain.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    plain.push_back(text[i]);
  }
  return plain;
}

bool HttpCrossUtils::IsAbsoluteUri(std::string_view text) {
  const size_t scheme = SchemeLength(text);
  if (scheme == 0 || scheme + 1 >= text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c <= ' ' || c > '~') return false;
    if (c == '%' && (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)) return false;
  }
  if (text.substr(scheme + 1).starts_with("//")) return !HostOf(text).empty();
  return true;
}

std::string HttpCrossUtils::HostOf(std::string_view url) {
  const UrlHandle parsed = ParseUrl(url);
  return parsed ? LowerText(Part(parsed.get(), CURLUPART_HOST)) : std::string();
}

std::string HttpCrossUtils::SchemeOf(std::string_view url) {
  const size_t scheme = SchemeLength(url);
  return scheme == 0 ? std::string() : LowerText(url.substr(0, scheme));
}

std::string HttpCrossUtils::ResolveReference(std::string_view base, std::string_view reference) {
  UrlHandle parsed = ParseUrl(base);
  if (!parsed) return {};
  const std::string copy(reference);
  if (curl_url_set(parsed.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return {};
  return Part(parsed.get(), CURLUPART_URL);
}

void HttpCrossUtils::SetFallbackUrl(std::string url) {
  std::lock_guard lock(FallbackMutex());
  FallbackSlot() = std::move(url);
}

std::string HttpCrossUtils::FallbackUrl() {
  std::lock_guard lock(FallbackMutex());
  return FallbackSlot();
}

std::string HttpCrossUtils::CombineURL(std::string_view baseUrl, const QueryParameters& parameters) {
  ThrowIfEmptyBase(baseUrl);
  std::string query;
  for (const auto& [name, value] : parameters) {
    if (!query.empty()) query.push_back('&');
    query += EscapeDataString(name);
    query.push_back('=');
    if (value) query += EscapeDataString(*value);
  }
  std::string address(baseUrl);
  if (!query.empty()) {
    // NOTE: the pairs join the base's own query when it has one (never a second "?"), and always go
    // before its fragment, where a server would never see them.
    AddressParts parts = SplitAddress(baseUrl);
    if (parts.query.empty()) {
      parts.query = "?";
    } else if (!parts.query.ends_with('?') && !parts.query.ends_with('&')) {
      parts.query.push_back('&');
    }
    address = parts.path + parts.query + query + parts.fragment;
  }
  if (IsAbsoluteUri(address)) return address;
  engine::Debug::Log("Tried uri = " + address);
  engine::Debug::LogException(std::invalid_argument(std::string(kInvalidUriText)));
  return FallbackUrl();
}

std::string HttpCrossUtils::CombineURL(std::string_view baseUrl, std::string_view function,
                                       const QueryParameters& parameters) {
  if (function.empty()) throw std::invalid_argument("function can not be null or Empty");
  ThrowIfEmptyBase(baseUrl);
  std::string segments;
  size_t start = 0;
  while (true) {
    const size_t slash = function.find('/', start);
    segments += EscapePathSegment(function.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    segments.push_back('/');
    start = slash + 1;
  }
  // The function belongs to the path: before a query or a fragment the base may have.
  const std::string address = WithPath(SplitAddress(baseUrl), segments);
  return CombineURL(address, parameters);
}

std::string HttpCrossUtils::CombineURLIndexed(std::string_view baseUrl, const QueryParameters& parameters) {
  ThrowIfEmptyBase(baseUrl);
  // Every value is a segment, an empty one too (dropping it would move the others up a place).
  std::string path;
  bool first = true;
  for (const auto& [name, value] : parameters) {
    if (!first) path.push_back('/');
    first = false;
    path += EscapePathSegment(value.value_or(""));
  }
  const std::string address = WithPath(SplitAddress(baseUrl), path);
  if (!IsAbsoluteUri(address)) throw std::invalid_argument(std::string(kInvalidUriText));
  return address;
}

OrderedMap<std::string, std::string> HttpCrossUtils::ParseQueryString(std::string_view uri) {
  // The query runs from the first "?" to the fragment; its pairs are "name=value" separated by "&". A
  // name takes every character a query may hold except "=" (so "-", "~", encoded and raw non-ASCII bytes
  // too, as CombineURL writes them); a "?" inside the query is a character of its pair, not a separator.
  // A pair without "=" or with an empty name or value is skipped.
  const std::string_view whole = uri.substr(0, uri.find('#'));
  const size_t question = whole.find('?');
  OrderedMap<std::string, std::string> pairs;
  if (question == std::string_view::npos) return pairs;
  const std::string_view query = whole.substr(question + 1);
  size_t start = 0;
  while (start <= query.size()) {
    const size_t amp = query.find('&', start);
    const std::string_view pair = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos && equals > 0 && equals + 1 < pair.size()) {
      std::string name = UnescapeDataString(pair.substr(0, equals));
      if (pairs.contains(name)) throw std::invalid_argument("An item with the same key has already been added. Key: " + name);
      pairs.insert_or_assign(name, UnescapeDataString(pair.substr(equals + 1)));
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return pairs;
}

}  // namespace tovak::game
