#pragma once
// Loopback servers for the web layer's tests: LoopbackServer, a real HTTP server (cpp-httplib) on
// 127.0.0.1 serving from its own thread; SilentListener, a port that takes connections and never answers;
// and PumpUntil, which runs frames without moving the clock until the thread pool's answer has arrived.
// No test reaches beyond the loopback address.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <httplib.h>

#include "engine/testing/world.h"

namespace tovak::game::testing {

class LoopbackServer {
 public:
  // `routes` registers the handlers before the server starts.
  explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes) {
    routes(server_);
    // Counted before the handler runs: the logger runs after the answer is sent, when the client may
    // already have read it and asked for the count.
    server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
      std::lock_guard lock(mutex_);
      ++hits_[request.method + " " + request.path];
      return httplib::Server::HandlerResponse::Unhandled;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      ended_.store(true);
    });
    // NOTE: stop() does nothing before the accept loop runs, so the destructor could not end it.
    while (!server_.is_running() && !ended_.load()) std::this_thread::yield();
  }
  ~LoopbackServer() {
    server_.stop();
    thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(path); }
  // How many requests "METHOD /path" were answered.
  int Hits(const std::string& methodAndPath) const {
    std::lock_guard lock(mutex_);
    const auto found = hits_.find(methodAndPath);
    return found == hits_.end() ? 0 : found->second;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> ended_{false};
  mutable std::mutex mutex_;
  std::map<std::string, int> hits_;
};

// Accepts connections into its backlog and never reads or answers them.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 16);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { ::close(fd_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(port_) + std::string(path); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Runs frames with no time passing (so no time-out can fire) until `done` holds; false when the bound ran
// out, which turns a hang into a failure.
inline bool PumpUntil(engine::testing::World& world, const std::function<bool()>& done, long maxFrames = 2'000'000) {
  for (long i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    world.TickWithoutAdvance();
    std::this_thread::yield();
  }
  return done();
}

}  // namespace tovak::game::testing
