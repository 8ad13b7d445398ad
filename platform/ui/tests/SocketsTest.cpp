/*
 * Tests TTcpClient against a real listening socket on 127.0.0.1. LoopbackServer takes a port the
 * kernel picks, accepts one peer and sends or reads raw bytes with it. Recorder turns each client
 * event into a text line, so a test can check which events a call fired and in what order. The
 * server must exist before the client connects, and Accept comes after Connect: the kernel
 * completes the handshake from the listen queue before accept is called. The tests cover a whole
 * session, a read loop that ends on the peer's close, refused and unresolvable hosts, and a
 * connect that times out.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Sockets.h"

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port.
class LoopbackServer {
public:
  // sin_port stays zero from the value-initialised address, so bind takes a free port; getsockname
  // then reads back which one, and Port depends on that.
  explicit LoopbackServer(int backlog = 4) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, backlog);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  // A descriptor set to -1 by ClosePeer or CloseListener is skipped here, so nothing is closed
  // twice.
  ~LoopbackServer() {
    if (peer_ >= 0) close(peer_);
    if (fd_ >= 0) close(fd_);
  }
  String Port() const { return UTF8ToString(std::to_string(port_)); }
  // The 10-second poll makes a client that never connected fail the assertion instead of blocking
  // in accept; a failed ASSERT only leaves this method.
  void Accept() {
    pollfd p{fd_, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    peer_ = accept(fd_, nullptr, nullptr);
    ASSERT_GE(peer_, 0);
  }
  // The whole buffer must go out in a single send call.
  void Send(const std::string& bytes) { ASSERT_EQ(send(peer_, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
  // Stops at count bytes, after 10 seconds with nothing readable, or when recv reports close or
  // error, so the result can be shorter than count. Each recv asks for at most the bytes still
  // missing, capped by the 64-byte buffer, so it never reads past count: for count 9, one recv of
  // up to 9.
  std::string Receive(size_t count) {
    std::string out;
    while (out.size() < count) {
      pollfd p{peer_, POLLIN, 0};
      if (poll(&p, 1, 10000) != 1) break;
      char buf[64];
      ssize_t n = recv(peer_, buf, std::min(sizeof buf, count - out.size()), 0);
      if (n <= 0) break;
      out.append(buf, size_t(n));
    }
    return out;
  }
  void ClosePeer() { close(peer_); peer_ = -1; }
  void CloseListener() { close(fd_); fd_ = -1; }

private:
  int fd_ = -1;
  int peer_ = -1;
  uint16_t port_ = 0;
};

// Send and receive handlers record the byte count passed to them, and receive also records the
// bytes themselves. Attach overwrites any handlers already on the client.
struct Recorder {
  std::vector<std::string> events;
  void Attach(TTcpClient& c) {
    c.OnConnect = [this](TObject*) { events.push_back("connect"); };
    c.OnDisconnect = [this](TObject*) { events.push_back("disconnect"); };
    c.OnSend = [this](TObject*, char*, int& n) { events.push_back("send " + std::to_string(n)); };
    c.OnReceive = [this](TObject*, char* buf, int& n) { events.push_back("receive " + std::string(buf, size_t(n))); };
    c.OnError = [this](TObject*, int code) { events.push_back("error " + std::to_string(code)); };
  }
};

TEST(TcpClient, ConnectSendReceiveAndDisconnectFireEventsInsideTheCalls) {
  LoopbackServer server;
  TTcpClient client(nullptr);
  Recorder rec;
  rec.Attach(client);
  client.SetRemoteHost(u"127.0.0.1");
  client.SetRemotePort(server.Port());
  client.SetActive(true);
  EXPECT_TRUE(client.Active());
  // Active only marks the client as active; no connection exists until Connect.
  EXPECT_FALSE(client.Connected());

  ASSERT_TRUE(client.Connect());
  EXPECT_EQ(rec.events, std::vector<std::string>{"connect"});
  EXPECT_TRUE(client.Connected());
  EXPECT_TRUE(client.Connect());  // already connected: no second event
  EXPECT_EQ(rec.events.size(), 1u);
  server.Accept();

  const unsigned char pin[9] = {0x1B, 2, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(client.SendBuf(pin, 9, 0), 9);
  EXPECT_EQ(rec.events.back(), "send 9");
  EXPECT_EQ(server.Receive(9), std::string(reinterpret_cast<const char*>(pin), 9));

  // Nothing has been sent yet, so the short wait must report no data.
  EXPECT_FALSE(client.WaitForData(50));
  server.Send("hello");
  ASSERT_TRUE(client.WaitForData(10000));
  char buf[5] = {};
  EXPECT_EQ(client.ReceiveBuf(buf, 5, 0), 5);
  EXPECT_EQ(rec.events.back(), "receive hello");
  EXPECT_FALSE(client.WaitForData(50));

  client.Disconnect();
  // The second Disconnect on a closed connection must fire no event, which the count below checks.
  client.Disconnect();
  EXPECT_EQ(rec.events.back(), "disconnect");
  EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "disconnect"), 1);
  EXPECT_FALSE(client.Connected());
  EXPECT_FALSE(client.Active());
}

TEST(TcpClient, DrainLoopEndsWhenTheServerFallsSilentOrCloses) {
  LoopbackServer server;
  TTcpClient client(nullptr);
  Recorder rec;
  rec.Attach(client);
  client.SetRemoteHost(u"localhost");
  client.SetRemotePort(server.Port());
  ASSERT_TRUE(client.Connect());
  server.Accept();
  server.Send("0123456789AB");
  // All twelve bytes are queued before the close, so the client must read them all and only then
  // see the end of the stream.
  server.ClosePeer();

  // The tool's drain loop: read while data keeps coming; it must end on the peer's close.
  std::string got;
  char buf[5];
  int rounds = 0;
  // WaitForData runs before the round count, and the 100-round cap stops a loop that would
  // otherwise spin. With 5-byte reads the twelve bytes arrive as 5, 5 and 2.
  while (client.WaitForData(2000) && rounds++ < 100) {
    int n = client.ReceiveBuf(buf, 5, 0);
    if (n > 0) got.append(buf, size_t(n));
  }
  EXPECT_EQ(got, "0123456789AB");
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(rec.events.back(), "disconnect");

  // A call on the closed connection reports an error instead of hanging.
  EXPECT_EQ(client.SendBuf("x", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(rec.events.back(), "error " + std::to_string(ENOTCONN));
}

TEST(TcpClient, FailedConnectFiresOnErrorOrRaises) {
  // The server is destroyed at the end of the block, so nothing listens on its port and a connect
  // there is refused.
  String port;
  {
    LoopbackServer gone;
    port = gone.Port();
  }
  TTcpClient client(nullptr);
  Recorder rec;
  rec.Attach(client);
  client.SetRemoteHost(u"127.0.0.1");
  client.SetRemotePort(port);
  EXPECT_FALSE(client.Connect());
  EXPECT_EQ(rec.events, std::vector<std::string>{"error " + std::to_string(ECONNREFUSED)});
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(client.LastError(), ECONNREFUSED);

  // With no OnError handler, the same refusal raises ESocketError carrying the error code instead
  // of returning false.
  TTcpClient bare(nullptr);
  bare.SetRemoteHost(u"127.0.0.1");
  bare.SetRemotePort(port);
  try {
    bare.Connect();
    FAIL() << "no exception";
  } catch (const ESocketError& e) {
    EXPECT_EQ(e.ErrorCode, ECONNREFUSED);
  }

  bare.SetRemoteHost(u"no-such-host.invalid");
  EXPECT_THROW(bare.Connect(), ESocketError);
}

TEST(TcpClient, ConnectToAnUnansweringServerEndsAtTheTimeOut) {
  // A listener whose accept queue is full drops further handshakes, so the connect never completes.
  LoopbackServer server(0);
  std::vector<std::unique_ptr<TTcpClient>> fillers;
  for (int i = 0; i < 4; ++i) {
    auto f = std::make_unique<TTcpClient>(nullptr);
    f->SetRemoteHost(u"127.0.0.1");
    f->SetRemotePort(server.Port());
    f->SetConnectTimeout(300);
    // An empty OnError keeps a filler's failed connect from raising, and the fillers record
    // nothing.
    f->OnError = [](TObject*, int) {};
    f->Connect();
    fillers.push_back(std::move(f));
  }
  TTcpClient client(nullptr);
  Recorder rec;
  rec.Attach(client);
  client.SetRemoteHost(u"127.0.0.1");
  client.SetRemotePort(server.Port());
  client.SetConnectTimeout(300);
  // The connect gives up and says why; one that waited on would hang, which CTest's limit ends.
  EXPECT_FALSE(client.Connect());
  EXPECT_EQ(rec.events, std::vector<std::string>{"error " + std::to_string(ETIMEDOUT)});
  EXPECT_FALSE(client.Connected());
}

}  // namespace
