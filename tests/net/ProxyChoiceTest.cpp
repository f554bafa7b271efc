#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "net/FetchRequest.h"
#include "net/ProxyChoice.h"

namespace velt {
namespace {

using Variables = std::map<std::string, std::string>;

EnvironmentLookup Environment(const Variables& variables) {
  return [variables](const std::string& name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    return found == variables.end() ? std::nullopt : std::optional(found->second);
  };
}

// The proxy's host:port for the URL under the variables, or "direct".
std::string Route(const Variables& variables, const std::string& url) {
  ProxyRoutes routes;
  EXPECT_EQ(ChooseProxyRoutes("", Environment(variables), routes), "");
  FetchTarget target;
  EXPECT_TRUE(SplitFetchUrl(url, target));
  const ProxyServer* proxy = routes.For(target);
  return proxy ? proxy->Name() : "direct";
}

TEST(ProxyChoiceTest, EachSchemeTakesItsOwnVariableThenAllProxyAndNoProxySendsListedHostsDirect) {
  const struct {
    Variables variables;
    const char* url;
    const char* route;
  } cases[] = {
      {{{"http_proxy", "p:1"}}, "http://kb.test/", "p:1"},
      {{{"HTTP_PROXY", "p:1"}}, "http://kb.test/", "direct"},
      {{{"http_proxy", "p:1"}}, "https://kb.test/", "direct"},
      {{{"https_proxy", "p:1"}, {"HTTPS_PROXY", "q:2"}}, "https://kb.test/", "p:1"},
      {{{"HTTPS_PROXY", "q:2"}}, "https://kb.test/", "q:2"},
      {{{"all_proxy", "a:3"}, {"ALL_PROXY", "b:4"}}, "http://kb.test/", "a:3"},
      {{{"ALL_PROXY", "b:4"}}, "https://kb.test/", "b:4"},
      {{{"http_proxy", ""}, {"all_proxy", "a:3"}}, "http://kb.test/", "a:3"},
      {{{"https_proxy", ""}, {"HTTPS_PROXY", "q:2"}}, "https://kb.test/", "q:2"},
      {{{"http_proxy", ""}, {"all_proxy", ""}, {"ALL_PROXY", "b:4"}}, "http://kb.test/", "b:4"},
      {{{"http_proxy", ""}}, "http://kb.test/", "direct"},
      {{{"http_proxy", "http://p"}}, "http://kb.test/", "p:1080"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "kb.test"}}, "http://kb.test/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "kb.test"}}, "http://a.kb.test/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", ".kb.test"}}, "http://kb.test/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "kb.test"}}, "http://xkb.test/", "p:1"},
      {{{"all_proxy", "p:1"}, {"NO_PROXY", "x.test, KB.TEST"}}, "https://kb.test/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", ""}, {"NO_PROXY", "kb.test"}}, "http://kb.test/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "10.0.0.0/8"}}, "http://10.20.30.40/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "kb.test:8080"}}, "http://kb.test:8080/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "kb.test:8080"}}, "http://kb.test/", "p:1"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "127.0.0.1"}}, "http://127.0.0.1/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "0.0.1"}}, "http://127.0.0.1/", "p:1"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "*"}}, "https://anything.test/", "direct"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Route(c.variables, c.url), c.route) << c.url << " " << ::testing::PrintToString(c.variables);
  }
}

TEST(ProxyChoiceTest, TheCommandLineReplacesTheEnvironmentAndRefusedUrlsSayWhereTheyCameFrom) {
  const Variables environment = {{"http_proxy", "p:1"}, {"https_proxy", "p:1"}, {"no_proxy", "kb.test"}};
  ProxyRoutes routes;
  ASSERT_EQ(ChooseProxyRoutes("direct", Environment(environment), routes), "");
  EXPECT_EQ(routes.Description(), "");
  ASSERT_EQ(ChooseProxyRoutes("HTTP://u%3A1:p%40ss@proxy.test:3128/", Environment(environment), routes), "");
  FetchTarget target;
  ASSERT_TRUE(SplitFetchUrl("https://kb.test/x", target));
  ASSERT_NE(routes.For(target), nullptr);
  EXPECT_EQ(routes.For(target)->user, "u:1");
  EXPECT_EQ(routes.For(target)->password, "p@ss");
  EXPECT_EQ(routes.Description(),
            "PROXY FOR HTTP: http://****@proxy.test:3128, FOR HTTPS: http://****@proxy.test:3128");
  ASSERT_EQ(ChooseProxyRoutes("", Environment({{"http_proxy", "http://T0KEN@proxy.test:8080"}}), routes), "");
  EXPECT_EQ(routes.Description(), "PROXY FOR HTTP: http://****@proxy.test:8080, FOR HTTPS: NONE")
      << "a token is as secret as a password";

  const std::string why = ChooseProxyRoutes("ftp://u:secret@p", Environment(environment), routes);
  EXPECT_TRUE(why.starts_with("--proxy")) << why;
  EXPECT_EQ(why.find("secret"), std::string::npos) << why;
}

TEST(ProxyChoiceTest, AnUnusableEnvironmentProxyRefusesOnlyTheSitesOfTheSchemeThatWouldUseIt) {
  const struct {
    Variables variables;
    const char* site;
    const char* refusedBy;  // "" when the site may be crawled
  } cases[] = {
      {{{"http_proxy", "socks4://p:1"}}, "http://kb.test/", "http_proxy"},
      {{{"http_proxy", "socks4://p:1"}}, "https://kb.test/", ""},
      {{{"HTTPS_PROXY", "https://p"}}, "https://kb.test/", "HTTPS_PROXY"},
      {{{"all_proxy", "p:99999"}}, "http://kb.test/", "all_proxy"},
      {{{"ALL_PROXY", "http://u:a%0d%0aX:1@p"}}, "https://kb.test/", "ALL_PROXY"},
      {{{"http_proxy", "http://p:3128"}, {"all_proxy", "ftp://u:secret@p"}}, "http://kb.test/", ""},
      {{{"http_proxy", "http://p:3128"}, {"all_proxy", "ftp://u:secret@p"}}, "https://kb.test/", "all_proxy"},
      {{{"all_proxy", "ftp://u:secret@p"}, {"no_proxy", "kb.test"}}, "http://kb.test/", ""},
      {{{"http_proxy", ""}, {"all_proxy", "ftp://u:secret@p"}}, "http://kb.test/", "all_proxy"},
  };
  for (const auto& c : cases) {
    ProxyRoutes routes;
    ASSERT_EQ(ChooseProxyRoutes("", Environment(c.variables), routes), "");
    const std::string why = routes.Refusal(c.site);
    const std::string expected = c.refusedBy;
    EXPECT_EQ(why.substr(0, why.find(':')), expected) << c.site << " " << ::testing::PrintToString(c.variables);
    EXPECT_EQ(why.find("secret"), std::string::npos) << why;
  }
}

TEST(ProxyChoiceTest, NoProxyNetworksInCidrFormCoverTheirAddressesOnly) {
  const struct {
    const char* entry;
    const char* host;
    bool covered;
  } cases[] = {
      {"10.0.0.0/8", "10.255.1.2", true},
      {"192.168.1.128/25", "192.168.1.200", true},
      {"192.168.1.128/25", "192.168.1.127", false},
      {"0.0.0.0/0", "203.0.113.9", true},
      {"10.0.0.0/33", "10.0.0.1", false},
      {"10.0.0.0/x", "10.0.0.1", false},
      {"10.0.0.0/8", "ten.example.test", false},
      {"10.0.0.0/8", "::ffff:10.0.0.1", false},
      {"fd00::/8", "fd12:3456::1", true},
      {"2001:db8::/33", "2001:db8:7fff::1", true},
      {"2001:db8::/33", "2001:db8:8000::1", false},
      {"::1/128", "[::1]", true},
      {"[::1]", "::1", true},
      {"[::1]:80", "::1", true},
      {"[::1]:81", "::1", false},
      {"fd00::/8", "10.0.0.1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NoProxyEntryCovers(c.entry, c.host, 80), c.covered) << c.entry << " " << c.host;
  }
}

TEST(ProxyChoiceTest, RequestsNameTheAbsoluteUrlAndCredentialsOnlyForPlainHttpThroughAProxy) {
  ProxyServer proxy;
  ASSERT_EQ(ParseProxyUrl("http://Aladdin:open%20sesame@p:8080", proxy), "");
  const struct {
    const char* url;
    bool throughProxy;
    const char* request;
  } cases[] = {
      {"http://kb.test/a?b", false, "GET /a?b HTTP/1.0\r\nHOST: kb.test:80\r\n"},
      {"http://kb.test/a?b", true, "GET http://kb.test/a?b HTTP/1.0\r\nHOST: kb.test:80\r\n"},
      {"http://kb.test:81/a", true, "GET http://kb.test:81/a HTTP/1.0\r\nHOST: kb.test:81\r\n"},
      {"https://kb.test/a", true, "GET /a HTTP/1.0\r\nHOST: kb.test:443\r\n"},
  };
  for (const auto& c : cases) {
    FetchTarget target;
    ASSERT_TRUE(SplitFetchUrl(c.url, target));
    const ProxyServer* via = c.throughProxy ? &proxy : nullptr;
    const std::string request = FetchRequest(target, via, "If-None-Match: x\r\n");
    EXPECT_TRUE(request.starts_with(c.request)) << request;
    const bool credentials = c.throughProxy && !target.tls;
    EXPECT_EQ(request.find("\r\nProxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n") != std::string::npos,
              credentials)
        << request;
    EXPECT_TRUE(request.ends_with("\r\nIf-None-Match: x\r\n\r\n")) << request;
  }
  FetchTarget site;
  ASSERT_TRUE(SplitFetchUrl("https://kb.test/a", site));
  EXPECT_EQ(ConnectRequest(site, proxy),
            "CONNECT kb.test:443 HTTP/1.1\r\nHost: kb.test:443\r\n"
            "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
}

}  // namespace
}  // namespace velt
