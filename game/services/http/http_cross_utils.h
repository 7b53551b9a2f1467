#pragma once
// HttpCrossUtils: builds request addresses from a base address, a function name and query pairs, and reads
// the query pairs of an address back. Every query name, query value and path segment added here is
// percent-encoded (all but the unreserved A-Z a-z 0-9 - . _ ~), so a value can never change the query or
// the path it is put in; the base address is taken as the caller wrote it. Thread-safe.

#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/collections/ordered_map.h"

namespace tovak::game {

// Query pairs in the order they are written; a value of none is written as an empty value ("b=").
using QueryParameters = OrderedMap<std::string, std::optional<std::string>>;

class HttpCrossUtils {
 public:
  HttpCrossUtils() = delete;

  // baseUrl, then "?" and the pairs joined by "&" ("&" when baseUrl already has a query). An address that
  // is not absolute gives FallbackUrl() with two log lines. std::invalid_argument
  // "baseUrl can not be null or Empty" for an empty baseUrl.
  static std::string CombineURL(std::string_view baseUrl, const QueryParameters& parameters);
  // CombineURL of baseUrl + "/" (unless it ends with one) + function; each "/"-separated segment of the
  // function is encoded. std::invalid_argument "function can not be null or Empty" first, then the baseUrl one.
  static std::string CombineURL(std::string_view baseUrl, std::string_view function, const QueryParameters& parameters);
  // baseUrl followed by the values as path segments ("base/v1/v2"); std::invalid_argument for an empty
  // baseUrl and, with the URI format text, for an address that is not absolute.
  static std::string CombineURLIndexed(std::string_view baseUrl, const QueryParameters& parameters);
  // The pairs "[?&]name=value" of the address before any "#", percent-decoded, in order; a pair with an
  // empty value is skipped. std::invalid_argument (the dictionary's duplicate-key text) for a repeated name.
  static OrderedMap<std::string, std::string> ParseQueryString(std::string_view uri);

  // RFC 3986 percent-encoding of every byte but the unreserved characters; UTF-8 stays byte by byte.
  static std::string EscapeDataString(std::string_view text);
  // One path segment: EscapeDataString, and "." and ".." encoded too, so a segment never walks the path.
  static std::string EscapePathSegment(std::string_view text);
  // Decodes %XX; a "%" without two hex digits is kept as it is. "+" stays "+".
  static std::string UnescapeDataString(std::string_view text);

  // A scheme ("[A-Za-z][A-Za-z0-9+.-]*:"), then printable ASCII only with well-formed %XX escapes; an
  // address with "//" after the scheme must have a host.
  static bool IsAbsoluteUri(std::string_view text);
  // The host of an absolute address, in lower case; empty when it has none or does not parse.
  static std::string HostOf(std::string_view url);
  // `reference` resolved against the absolute address `base` (an absolute reference stays as it is);
  // empty when either does not parse.
  static std::string ResolveReference(std::string_view base, std::string_view reference);
  // The lower-case scheme of an absolute address, empty for none.
  static std::string SchemeOf(std::string_view url);

  // What CombineURL gives for an address that is not absolute. Set at start-up; "https://example.com/"
  // until then.
  static void SetFallbackUrl(std::string url);
  static std::string FallbackUrl();

  // The text of the format failure of an address that is not absolute.
  static constexpr std::string_view kInvalidUriText = "Invalid URI: The format of the URI could not be determined.";
};

}  // namespace tovak::game
