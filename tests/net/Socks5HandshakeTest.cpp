// The client's SOCKS5 exchange against a scripted proxy on 127.0.0.1:80
// (run through tests/run-in-netns.sh) that answers each part a byte at a
// time, so that every answer reaches the client in short reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>

#include "net/Http.h"
#include "platform/Error.h"
#include "tests/net/LoopbackPeer.h"

namespace velt {
namespace {

using namespace std::chrono_literals;
using test::LoopbackPeer;

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// Up to `size` bytes of the client, fewer when it closes first.
std::string ReadBytes(int connection, std::size_t size) {
  std::string bytes;
  char buffer[256];
  while (bytes.size() < size) {
    const ssize_t count = ::recv(connection, buffer, std::min(sizeof buffer, size - bytes.size()), 0);
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

void Trickle(int connection, const std::string& bytes) {
  for (const char byte : bytes) {
    test::SendText(connection, std::string(1, byte));
    std::this_thread::sleep_for(1ms);
  }
}

// The proxy's three answers (an empty one ends the exchange by closing) and
// what the client sent before each.
struct Seen {
  std::string greeting, credentials, request;
};

struct Script {
  std::string choice, authentication, reply;

  void Run(int connection, bool withUser, Seen& seen) const {
    std::string& greeting = seen.greeting;
    std::string& credentials = seen.credentials;
    std::string& request = seen.request;
    greeting = ReadBytes(connection, withUser ? 4 : 3);
    if (choice.empty()) return;
    Trickle(connection, choice);
    if (!authentication.empty()) {
      credentials = ReadBytes(connection, 3 + 5 + 6);  // "alice" and "s3cret"
      Trickle(connection, authentication);
    }
    if (reply.empty()) return;
    request = ReadBytes(connection, 4 + 1 + 7 + 2);  // "kb.test" by name
    Trickle(connection, reply);
    if (reply[1] != 0 || reply.size() < 10) return;  // refused, or cut short by closing
    test::ReadRequestHead(connection);
    test::SendText(connection, "HTTP/1.0 200 OK\r\n\r\nsite");
  }
};

TEST(Socks5HandshakeTest, EachAnswerOfTheProxyEndsAsTheUserShouldSeeIt) {
  const std::string ok = Bytes({5, 0});
  const std::string boundIpv4 = Bytes({5, 0, 0, 1, 10, 0, 0, 1, 0x1F, 0x90});
  const std::string boundName = Bytes({5, 0, 0, 3, 4}) + "sock" + Bytes({0, 80});
  const std::string boundIpv6 = Bytes({5, 0, 0, 4}) + std::string(16, '\1') + Bytes({0, 80});
  const std::string refused = "[127.0.0.1:80] PROXY REFUSED: SOCKS5 ";
  const std::string siteDown = "[127.0.0.1:80] PROXY CANNOT REACH THE SITE: SOCKS5 ";
  const struct {
    const char* proxyUrl;
    Script script;
    std::string outcome;  // what the handler got, or the error's text
  } cases[] = {
      {"socks5h://127.0.0.1:80", {ok, "", boundIpv4}, "HTTP/1.0 200 OK\r\n\r\nsite"},
      {"socks5h://127.0.0.1:80", {ok, "", boundName}, "HTTP/1.0 200 OK\r\n\r\nsite"},
      {"socks5h://127.0.0.1:80", {ok, "", boundIpv6}, "HTTP/1.0 200 OK\r\n\r\nsite"},
      {"socks5h://alice:s3cret@127.0.0.1:80", {Bytes({5, 2}), Bytes({1, 0}), boundIpv4}, "HTTP/1.0 200 OK\r\n\r\nsite"},
      {"socks5h://alice:s3cret@127.0.0.1:80", {Bytes({5, 2}), Bytes({1, 1}), ""}, refused + "USER OR PASSWORD REJECTED"},
      {"socks5h://127.0.0.1:80", {Bytes({5, 2}), "", ""}, refused + "NO ACCEPTABLE AUTHENTICATION METHOD"},
      {"socks5h://alice:s3cret@127.0.0.1:80", {Bytes({5, 0xFF}), "", ""},
       refused + "NO ACCEPTABLE AUTHENTICATION METHOD"},
      {"socks5h://127.0.0.1:80", {"HT", "", ""}, refused + "NOT SPOKEN BY THE PROXY"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 1, 0, 1, 0, 0, 0, 0, 0, 0})}, siteDown + "GENERAL SOCKS SERVER FAILURE"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 2, 0, 1, 0, 0, 0, 0, 0, 0})},
       refused + "CONNECTION NOT ALLOWED BY RULESET"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 3, 0, 1, 0, 0, 0, 0, 0, 0})}, siteDown + "NETWORK UNREACHABLE"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 4, 0, 1, 0, 0, 0, 0, 0, 0})}, siteDown + "HOST UNREACHABLE"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}, siteDown + "CONNECTION REFUSED"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 6, 0, 1, 0, 0, 0, 0, 0, 0})}, siteDown + "TTL EXPIRED"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 7, 0, 1, 0, 0, 0, 0, 0, 0})}, refused + "COMMAND NOT SUPPORTED"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 8, 0, 1, 0, 0, 0, 0, 0, 0})}, refused + "ADDRESS TYPE NOT SUPPORTED"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 9, 0, 1, 0, 0, 0, 0, 0, 0})}, refused + "REPLY 9"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 0, 0, 7})}, refused + "ANSWERED AN UNKNOWN ADDRESS TYPE"},
      {"socks5h://127.0.0.1:80", {ok, "", Bytes({5, 0, 0, 1, 10})}, "[127.0.0.1:80] PROXY CLOSED DURING ITS SOCKS5 ANSWER"},
      {"socks5h://127.0.0.1:80", {"", "", ""}, "[127.0.0.1:80] PROXY CLOSED DURING ITS SOCKS5 ANSWER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proxyUrl + (" answering " + ::testing::PrintToString(c.script.choice + c.script.authentication +
                                                                           c.script.reply)));
    ProxyServer proxy;
    ASSERT_EQ(ParseProxyUrl(c.proxyUrl, proxy), "");
    FetchTarget target;
    ASSERT_TRUE(SplitFetchUrl("http://kb.test/a", target));
    std::string outcome;
    Seen seen;
    {
      LoopbackPeer peer([&](int connection) { c.script.Run(connection, !proxy.user.empty(), seen); });
      try {
        HttpRequest(target, "GET /a HTTP/1.0\r\n\r\n", [&](const char* bytes, int count) {
          outcome.append(bytes, static_cast<std::size_t>(count));
          return true;
        }, {}, &proxy);
      } catch (const Error& error) {
        outcome = error.what();
      }
    }
    EXPECT_EQ(outcome, c.outcome);
    const bool withUser = !proxy.user.empty();
    EXPECT_EQ(seen.greeting, withUser ? Bytes({5, 2, 0, 2}) : Bytes({5, 1, 0}));
    if (!c.script.authentication.empty()) {
      EXPECT_EQ(seen.credentials, Bytes({1, 5}) + "alice" + Bytes({6}) + "s3cret");
    }
    if (!seen.request.empty()) {
      EXPECT_EQ(seen.request, Bytes({5, 1, 0, 3, 7}) + "kb.test" + Bytes({0, 80}));
    }
  }
}

}  // namespace
}  // namespace velt
