/*
 * Drives the mail calls of HttpCrossManager and SmtpMailer::Send against a local SMTP responder
 * whose certificate the fixture writes out as the trusted CA file. The SMTP tests read back what
 * the responder recorded in its session and what LogCapture saw, since Mail reports a failure only
 * in the log. The refusal test calls SmtpMailer directly to see the exception itself, and the
 * mailto test swaps the default DeviceBridge for one that records in memory.
 */
#include "game/services/http/http_cross_mail.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/prefs/prefs_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/services/http/http_cross_manager.h"
#include "game/services/http/http_test_util.h"
#include "game/services/http/smtp_test_util.h"
#include "sdk/device/device_bridge.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;
using testing::SmtpResponder;
using testing::TestCertificate;

class MailTest : public ::testing::Test {
 protected:
  MailTest() { certificate.WritePem(caFile); }

  // Tests differ only in the port; the CA file makes the responder's own certificate acceptable,
  // and the test that wants it refused clears that field.
  SmtpSettings Settings(int port) const {
    SmtpSettings settings;
    settings.server = "127.0.0.1";
    settings.port = port;
    settings.userName = "game@tovak.example";
    settings.password = "s3cret-pass";
    settings.caFile = caFile.string();
    settings.timeoutMs = 10000;
    return settings;
  }

  static bool Mentions(const LogCapture& log, std::string_view text) {
    for (const auto& line : log.Lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  engine::prefs_test::TempDir dir;
  std::filesystem::path caFile = dir / "smtp-ca.pem";
  TestCertificate certificate;
};

TEST_F(MailTest, AMailGoesOverTlsWithTheCredentialsAndTheDatedAttachment) {
  const std::filesystem::path attachment = dir / "crash.log";
  // The temporary stream closes at the end of this statement, so the content is written before the
  // time is set; a later write would change the time again. No line end is written, which keeps
  // the Base64 text checked below exact.
  std::ofstream(attachment) << "frame 12: boom";
  // 2024-05-06 03:04:05 UTC
  std::filesystem::last_write_time(attachment, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1714964645))));
  SmtpResponder responder(certificate);
  LogCapture log;

  HttpCrossManager::Mail(Settings(responder.Port()), "support@tovak.example", "Crash logs \xe2\x9c\x93",
                         "line one\nline two", false, attachment.string());

  EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"Mail sending...", "Mail send !"}));
  const SmtpResponder::Session session = responder.session();
  EXPECT_TRUE(session.tls);
  EXPECT_EQ(session.authUser, "game@tovak.example");
  EXPECT_EQ(session.authPassword, "s3cret-pass");
  EXPECT_TRUE(session.mailFrom.starts_with("<game@tovak.example>")) << session.mailFrom;
  EXPECT_EQ(session.rcptTo, std::vector<std::string>{"<support@tovak.example>"});
  EXPECT_TRUE(session.quit);
  const std::string& data = session.data;
  EXPECT_NE(data.find("From: game@tovak.example\r\n"), std::string::npos) << data;
  EXPECT_NE(data.find("To: support@tovak.example\r\n"), std::string::npos);
  // The check mark is not ASCII, so the subject travels as an encoded word: the 11 bytes of "Crash
  // logs " and the 3 of the mark make 14 bytes, which give 20 Base64 characters with one "=".
  EXPECT_NE(data.find("Subject: =?UTF-8?B?Q3Jhc2ggbG9ncyDinJM=?=\r\n"), std::string::npos);
  EXPECT_NE(data.find("line one"), std::string::npos);
  EXPECT_NE(data.find("Content-Type: application/octet-stream"), std::string::npos);
  EXPECT_NE(data.find("filename=\"crash.log\""), std::string::npos);
  EXPECT_NE(data.find("modification-date=\"Mon, 06 May 2024 03:04:05 +0000\""), std::string::npos);
  EXPECT_NE(data.find("ZnJhbWUgMTI6IGJvb20="), std::string::npos);  // the file, in Base64
  EXPECT_FALSE(Mentions(log, "s3cret-pass"));
}

TEST_F(MailTest, AServerWithoutTlsOrWithAnUntrustedCertificateGetsNoCredentials) {
  {
    SmtpResponder plainOnly(certificate, false);
    LogCapture log;
    HttpCrossManager::Mail(Settings(plainOnly.Port()), "support@tovak.example", "s", "b", false);
    EXPECT_EQ(log.Count(LogLevel::Exception), 1u);
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Mail send !"));
    // An empty password and empty data show that sending stopped before the login, not merely
    // before the success line.
    EXPECT_EQ(plainOnly.session().authPassword, "");
    EXPECT_EQ(plainOnly.session().data, "");
  }
  {
    SmtpResponder untrusted(certificate);
    SmtpSettings settings = Settings(untrusted.Port());
    settings.caFile.clear();  // the system's trust store does not know the test certificate
    LogCapture log;
    HttpCrossManager::Mail(settings, "support@tovak.example", "s", "b", false);
    EXPECT_EQ(log.Count(LogLevel::Exception), 1u);
    EXPECT_EQ(untrusted.session().authPassword, "");
    EXPECT_FALSE(Mentions(log, "s3cret-pass"));
  }
}

TEST_F(MailTest, TheAsynchronousFormLogsWhenTheMailIsSent) {
  engine::testing::World world;
  SmtpResponder responder(certificate);
  LogCapture log;
  HttpCrossManager::Mail(Settings(responder.Port()), "support@tovak.example", "Logs", "see attached", true);
  EXPECT_EQ(log.Texts(LogLevel::Info), std::vector<std::string>{"Logs are sending..."});
  // An Error line also ends the wait, so a failed send shows up in the comparison below instead of
  // waiting out the pump.
  ASSERT_TRUE(testing::PumpUntil(world, [&] { return log.Count(LogLevel::Info) == 2 || log.Count(LogLevel::Error) > 0; }));
  EXPECT_EQ(log.Texts(LogLevel::Info), (std::vector<std::string>{"Logs are sending...", "Logs are send !"}));
  EXPECT_TRUE(responder.session().data.find("see attached") != std::string::npos);
}

TEST_F(MailTest, HeaderTextsWithLineBreaksAndBadAddressesAreRefusedBeforeConnecting) {
  const SmtpSettings settings = Settings(1);  // nothing listens there: a refusal must come first
  // In the first two cases the line break would start a line of its own, a Bcc header or another
  // RCPT command; the third address has no "@".
  const std::vector<std::pair<MailMessage, std::string>> cases = {
      {{"support@tovak.example", "Hi\r\nBcc: all@tovak.example", "b", ""}, "The subject has a line break"},
      {{"support@tovak.example>\r\nRCPT TO:<x@y.z", "s", "b", ""}, "The recipient"},
      {{"no-at-sign", "s", "b", ""}, "The recipient 'no-at-sign' is not a mail address"},
  };
  for (const auto& [message, reason] : cases) {
    SCOPED_TRACE(reason);
    try {
      SmtpMailer::Send(settings, message);
      FAIL() << "sent";
    } catch (const std::runtime_error& e) {
      // The start of the text is compared because the exception's type alone would not tell which
      // check refused the message.
      EXPECT_TRUE(std::string(e.what()).starts_with(reason)) << e.what();
    }
  }
  SmtpSettings badServer = settings;
  badServer.server = "127.0.0.1/../x";
  EXPECT_THROW(SmtpMailer::Send(badServer, {"support@tovak.example", "s", "b", ""}), std::runtime_error);
}

TEST_F(MailTest, TheMailClientFormOpensAnEncodedMailtoAddress) {
  auto sink = std::make_shared<sdk::analytics::MemorySink>();
  sdk::device::DeviceBridge::SetDefaultInstance(std::make_shared<sdk::device::DeviceBridge>(sink));
  HttpCrossManager::Mail("support@tovak.example", "Crash logs", "a&b=c?d");
  HttpCrossManager::Mail("support@tovak.example");
  engine::testing::LogCapture log;
  HttpCrossManager::Mail("", "Crash logs");  // no address: no mail client, and no fall-back page either
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning), std::vector<std::string>{"Mail: no address to write to; nothing is opened"});
  // Reset before the ASSERT below, which leaves the test at once when it fails and would otherwise
  // keep this bridge installed for later tests.
  sdk::device::DeviceBridge::SetDefaultInstance(nullptr);
  ASSERT_EQ(sink->Records().size(), 2u);
  // The "&", "=" and "?" of the body become %26, %3D and %3F, so a mail client reads them as text
  // and not as another pair.
  EXPECT_EQ(sink->Records()[0].dump(),
            R"({"mail":{"to":"support@tovak.example","subject":"Crash logs","body":"a&b=c?d"},)"
            R"("open_url":"mailto:support@tovak.example?subject=Crash%20logs&body=a%26b%3Dc%3Fd"})");
  EXPECT_EQ(sink->Records()[1]["open_url"], "mailto:support@tovak.example");
}

}  // namespace
}  // namespace tovak::game
