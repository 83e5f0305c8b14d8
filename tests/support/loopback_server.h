#pragma once
// HTTP and HTTPS servers on 127.0.0.1 for tests of the game's online code (cpp-httplib), on a
// port the system picks, serving on a thread of their own until the object goes. The HTTPS one
// carries a self-signed certificate made when it starts, for 127.0.0.1, so a client that checks
// certificates refuses it and one told not to check accepts it.
//
// Link lr_test_loopback (tests/support/CMakeLists.txt): Debian's library, built with TLS.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

namespace lrtest {

class LoopbackServer {
 public:
  // `https`: serve TLS with a fresh self-signed certificate.
  explicit LoopbackServer(bool https = false) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    if (https) {
      MakeCertificate();
      server_ = std::make_unique<httplib::SSLServer>(cert_, key_);
    }
#else
    (void)https;
#endif
    if (!server_) server_ = std::make_unique<httplib::Server>();
    scheme_ = https ? "https" : "http";
  }
  ~LoopbackServer() {
    stopping = true;
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    if (cert_) X509_free(cert_);
    if (key_) EVP_PKEY_free(key_);
#endif
  }

  httplib::Server& routes() { return *server_; }
  // Binds and serves; false when no port could be had.
  bool Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    for (int i = 0; i < 200 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return server_->is_running();
  }
  std::string Url(const std::string& path) const { return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

  // Set when the server is going: handlers that hold a reply back end their wait.
  std::atomic<bool> stopping{false};
  // A handler that never answers (until the server goes).
  void HoldBack() {
    while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

 private:
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  void MakeCertificate() {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert_, name);
    X509_sign(cert_, key_, EVP_sha256());
  }
  X509* cert_ = nullptr;
  EVP_PKEY* key_ = nullptr;
#endif
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::string scheme_;
  int port_ = 0;
};

// A port with nothing listening on it: the system gives it to a socket that closes at once.
inline int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

}  // namespace lrtest
