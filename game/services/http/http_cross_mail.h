#pragma once
// Mail: the "mailto:" address that opens the device's mail client, and SmtpMailer, which sends a mail over
// libcurl's SMTP with STARTTLS required and the server's certificate checked by the standard rules.
//
// The SMTP server and its credentials are settings ("SmtpSettings", or given by the caller); nothing of
// them is built into the code, and the password is never logged.

#include <string>
#include <string_view>

#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/runtime/asset_singleton.h"

namespace tovak::game {

class SmtpSettings : public AssetSingletonRuntime<SmtpSettings> {
 public:
  static constexpr AssetPath kAssetPath{"", "SmtpSettings"};

  std::string server;
  int port = 587;
  // The sender's address and the account name on the server.
  std::string userName;
  std::string password;
  // A PEM file of the certificates to trust; empty: the system's trust store.
  std::string caFile;
  int timeoutMs = 20000;

  static auto JsonFields() {
    return std::tuple{JsonField("server", &SmtpSettings::server), JsonField("port", &SmtpSettings::port),
                      JsonField("userName", &SmtpSettings::userName), JsonField("password", &SmtpSettings::password),
                      JsonField("caFile", &SmtpSettings::caFile), JsonField("timeoutMs", &SmtpSettings::timeoutMs)};
  }
};

struct MailMessage {
  std::string to;
  std::string subject;
  std::string body;
  std::string attachmentFilePath;  // empty: none
};

class SmtpMailer {
 public:
  SmtpMailer() = delete;

  // Sends the message from settings.userName; blocks until the server has taken it or the time-out has
  // passed. std::runtime_error with the reason otherwise (a bad address or a line break in a header text
  // is refused before anything is sent). Any thread.
  static void Send(const SmtpSettings& settings, const MailMessage& message);
};

// "mailto:" + to, with "?subject=..&body=.." (each pair only when not empty); `to` keeps its "@" and
// every other part is percent-encoded.
std::string MailtoAddress(std::string_view to, std::string_view subject, std::string_view body);

}  // namespace tovak::game
