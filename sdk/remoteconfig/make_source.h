#pragma once
// The source named by the app's --remote-config option: an http:// or https:// address, or else a path
// to a JSON file. Any other scheme ("file://", "ftp://", ...) is refused, so a text cannot pick a
// protocol the service does not mean to speak.

#include <memory>
#include <string>
#include <string_view>

#include "sdk/remoteconfig/http_source.h"

namespace tovak::sdk::remoteconfig {

// Empty when MakeSource accepts the text, else the reason (one line).
std::string CheckSourceAddress(std::string_view fileOrUrl);

// Empty when the source can be used now: an address CheckSourceAddress accepts, or a file that reads as a
// valid answer (read here); else the reason. An http(s) address is not fetched here.
std::string CheckSource(std::string_view fileOrUrl);

// std::invalid_argument with CheckSourceAddress's reason for a text it refuses.
std::shared_ptr<IConfigSource> MakeSource(const std::string& fileOrUrl, int timeoutMs = kDefaultHttpTimeoutMs);

}  // namespace tovak::sdk::remoteconfig
