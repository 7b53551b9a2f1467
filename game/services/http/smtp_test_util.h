/*
 * Plays the server's side of a mail session so that a test can check what a client sent. The
 * constructor listens and starts a thread that waits in accept; Serve then answers one line at a
 * time, through the same two helpers before and after the switch to TLS. What it learns goes into
 * a Session under a mutex, and session() copies it out. The responder keeps a reference to its
 * TestCertificate, which therefore has to outlive it.
 */
#pragma once
// A minimal SMTP responder on 127.0.0.1 for the mail tests. It takes one session on its own thread: the
// greeting, EHLO, STARTTLS (a TLS server with a certificate made for 127.0.0.1 at start), EHLO again,
// AUTH PLAIN, MAIL FROM, RCPT TO, DATA and QUIT, and keeps what it was told. TestCertificate writes the
// certificate as a PEM file that the client is told to trust.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/foundation/persistence/aes256_serializer.h"

namespace tovak::game::testing {

// A self-signed certificate for IP 127.0.0.1 with its key, valid for a day around now.
class TestCertificate {
 public:
  TestCertificate() : key_(EVP_EC_gen("P-256"), EVP_PKEY_free), cert_(X509_new(), X509_free) {
    X509* cert = cert_.get();
    // Versions count from 0, so 2 means X.509 v3, the one that has extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starts an hour in the past, so a small clock difference does not make the certificate not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key_.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, and the certificate is signed with its own key: that
    // makes it self-signed.
    X509_set_issuer_name(cert, name);
    // Lets the certificate act as its own trust root when a client loads it from the PEM file.
    AddExtension(NID_basic_constraints, "critical,CA:TRUE");
    // Clients check an IP address against this extension rather than against the common name.
    AddExtension(NID_subject_alt_name, "IP:127.0.0.1");
    // Last, because the signature covers everything set above; a later change would make it
    // invalid.
    X509_sign(cert, key_.get(), EVP_sha256());
  }

  // Both pointers are borrowed and stay owned by this object.
  EVP_PKEY* key() const { return key_.get(); }
  X509* cert() const { return cert_.get(); }

  // Writes the certificate alone; the private key stays in memory.
  void WritePem(const std::filesystem::path& path) const {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "w"), std::fclose);
    PEM_write_X509(file.get(), cert_.get());
  }

 private:
  void AddExtension(int nid, const char* value) {
    X509V3_CTX context;
    // The certificate is passed as both issuer and subject, which fits a self-signed one.
    X509V3_set_ctx(&context, cert_.get(), cert_.get(), nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    // Adds a copy at the end of the list, so the extension made here still has to be freed.
    X509_add_ext(cert_.get(), extension, -1);
    X509_EXTENSION_free(extension);
  }

  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key_;
  std::unique_ptr<X509, void (*)(X509*)> cert_;
};

class SmtpResponder {
 public:
  // What the client said, as far as the session got; fields it did not reach keep their defaults.
  struct Session {
    bool tls = false;
    std::string authUser;
    std::string authPassword;
    std::string mailFrom;
    std::vector<std::string> rcptTo;
    std::string data;
    bool quit = false;
  };

  // offerStartTls false: the server never offers TLS (a client that requires it must refuse to go on).
  SmtpResponder(const TestCertificate& certificate, bool offerStartTls = true)
      : certificate_(certificate), offer_start_tls_(offerStartTls) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listen_fd_, 4);
    // The port was left at 0, so the system picked a free one, and this call reads it back.
    socklen_t length = sizeof address;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started in the constructor's body because Serve uses mutex_ and session_, which are declared
    // after thread_ and would not exist yet in the initializer list.
    thread_ = std::thread([this] { Serve(); });
  }
  ~SmtpResponder() {
    // Unblocks a waiting accept.
    ::shutdown(listen_fd_, SHUT_RDWR);
    // Joined before the socket is closed, so the thread does not use a closed descriptor. If a
    // client has connected, this waits until its session ends.
    thread_.join();
    ::close(listen_fd_);
  }
  SmtpResponder(const SmtpResponder&) = delete;
  SmtpResponder& operator=(const SmtpResponder&) = delete;

  int Port() const { return port_; }
  // What the session was told; complete once the client's call has returned.
  Session session() const {
    std::lock_guard lock(mutex_);
    return session_;
  }

 private:
  void Serve() {
    const int fd = ::accept(listen_fd_, nullptr, nullptr);
    // The destructor's shutdown ends up here when no client came.
    if (fd < 0) return;
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    SSL_CTX_use_certificate(context.get(), certificate_.cert());
    SSL_CTX_use_PrivateKey(context.get(), certificate_.key());
    std::unique_ptr<SSL, void (*)(SSL*)> ssl(nullptr, SSL_free);
    // Switches to TLS by itself as soon as ssl is set, so the command code below need not care.
    const auto send = [&](const std::string& text) {
      if (ssl) {
        SSL_write(ssl.get(), text.data(), static_cast<int>(text.size()));
      } else {
        ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
      }
    };
    std::string buffer;
    // Yields one line without its CRLF and keeps the rest for the next call: "EHLO x\r\nQU" gives
    // "EHLO x" and leaves "QU". False when the connection ends or fails.
    const auto readLine = [&](std::string& line) {
      while (true) {
        if (const size_t end = buffer.find("\r\n"); end != std::string::npos) {
          line = buffer.substr(0, end);
          buffer.erase(0, end + 2);
          return true;
        }
        char chunk[4096];
        const long got = ssl ? SSL_read(ssl.get(), chunk, sizeof chunk) : ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(got));
      }
    };

    send("220 127.0.0.1 ESMTP test\r\n");
    std::string line;
    while (readLine(line)) {
      const std::string verb = Upper(line.substr(0, line.find(' ')));
      if (verb == "EHLO") {
        std::string features = "250-127.0.0.1\r\n";
        // A hyphen after the code marks a line that has more after it; the AUTH line with a space
        // closes the answer. STARTTLS is no longer listed once TLS is on.
        if (offer_start_tls_ && !ssl) features += "250-STARTTLS\r\n";
        send(features + "250 AUTH PLAIN\r\n");
      } else if (verb == "STARTTLS" && offer_start_tls_ && !ssl) {
        // Has to go out before ssl is set, as the client still expects this reply in plain text.
        send("220 ready for TLS\r\n");
        ssl.reset(SSL_new(context.get()));
        SSL_set_fd(ssl.get(), fd);
        if (SSL_accept(ssl.get()) != 1) break;
        // Drops plain text that arrived ahead of the handshake, so it is not taken for commands
        // sent under TLS.
        buffer.clear();
        Update([](Session& s) { s.tls = true; });
      } else if (verb == "AUTH") {
        // "AUTH PLAIN " is 11 characters. A bare "AUTH PLAIN" leaves nothing after it, so the
        // credentials are asked for and read from the next line.
        std::string credentials = line.size() > 11 ? line.substr(11) : std::string();
        if (credentials.empty()) {
          send("334 \r\n");
          if (!readLine(credentials)) break;
        }
        const std::vector<uint8_t> plain = ICryptoSerializer::FromBase64(credentials);
        const std::string text(plain.begin(), plain.end());
        // The decoded form is identity, NUL, user, NUL, password. For "\0user\0pw" first is 0 and
        // second is 5, so the user is the 4 characters from 1 and the password starts at 6.
        const size_t first = text.find('\0');
        const size_t second = text.find('\0', first + 1);
        Update([&](Session& s) {
          s.authUser = text.substr(first + 1, second - first - 1);
          s.authPassword = text.substr(second + 1);
        });
        // Sent for any credentials; checking them is left to the test.
        send("235 accepted\r\n");
      } else if (verb == "MAIL") {
        // Skips the 10 characters of "MAIL FROM:", so angle brackets and parameters stay in the
        // value; RCPT below skips the 8 of "RCPT TO:".
        Update([&](Session& s) { s.mailFrom = line.substr(10); });
        send("250 ok\r\n");
      } else if (verb == "RCPT") {
        Update([&](Session& s) { s.rcptTo.push_back(line.substr(8)); });
        send("250 ok\r\n");
      } else if (verb == "DATA") {
        send("354 go on\r\n");
        std::string data;
        while (readLine(line) && line != ".") data += line + "\r\n";
        // Holds the message with CRLF line ends and without the closing dot line.
        Update([&](Session& s) { s.data = data; });
        send("250 queued\r\n");
      } else if (verb == "QUIT") {
        // Stored before the reply, as with the other commands, so a client that has its answer
        // finds the session up to date.
        Update([](Session& s) { s.quit = true; });
        send("221 bye\r\n");
        break;
      } else {
        // Also the answer to STARTTLS when it was not offered or TLS is already on.
        send("502 not here\r\n");
      }
    }
    if (ssl) SSL_shutdown(ssl.get());
    ::close(fd);
  }

  template <class F>
  void Update(F&& change) {
    std::lock_guard lock(mutex_);
    change(session_);
  }

  static std::string Upper(std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
  }

  const TestCertificate& certificate_;
  bool offer_start_tls_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Mutable so that the const session() can lock it.
  mutable std::mutex mutex_;
  Session session_;
};

}  // namespace tovak::game::testing
