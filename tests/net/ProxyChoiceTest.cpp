#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "crawler/DownloadThread.h"
#include "net/ProxyAnswerHead.h"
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
      {{{"http_proxy", ""}, {"all_proxy", "a:3"}}, "http://kb.test/", "direct"},
      {{{"http_proxy", "http://p"}}, "http://kb.test/", "p:1080"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "kb.test"}}, "http://kb.test/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "kb.test"}}, "http://a.kb.test/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", ".kb.test"}}, "http://kb.test/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", "kb.test"}}, "http://xkb.test/", "p:1"},
      {{{"all_proxy", "p:1"}, {"NO_PROXY", "x.test, KB.TEST"}}, "https://kb.test/", "direct"},
      {{{"all_proxy", "p:1"}, {"no_proxy", ""}, {"NO_PROXY", "kb.test"}}, "http://kb.test/", "p:1"},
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
            "PROXY FOR HTTP: http://u:1:****@proxy.test:3128, FOR HTTPS: http://u:1:****@proxy.test:3128");

  const std::pair<const char*, Variables> refused[] = {
      {"--proxy", {}},
      {"http_proxy", {{"http_proxy", "socks4://p:1"}}},
      {"all_proxy", {{"all_proxy", "socks5h://" + std::string(256, 'u') + ":secret@p"}}},
      {"HTTPS_PROXY", {{"HTTPS_PROXY", "https://p"}}},
      {"all_proxy", {{"all_proxy", "p:99999"}}},
      {"http_proxy", {{"http_proxy", "http://u:a%0d%0aX:1@p"}}},
  };
  for (const auto& [source, variables] : refused) {
    const std::string why =
        ChooseProxyRoutes(variables.empty() ? "ftp://u:secret@p" : "", Environment(variables), routes);
    EXPECT_TRUE(why.starts_with(source)) << why;
    EXPECT_EQ(why.find("secret"), std::string::npos) << why;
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
    const std::string request =
        BuildRequest(RequestTarget(target, via), target.HostHeader(), ProxyHeaderLines(target, via));
    EXPECT_TRUE(request.starts_with(c.request)) << request;
    const bool credentials = c.throughProxy && !target.tls;
    EXPECT_EQ(request.find("\r\nProxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n") != std::string::npos,
              credentials)
        << request;
    EXPECT_TRUE(request.ends_with("\r\n\r\n"));
  }
  // A SOCKS5 proxy carries the site's own request, its credentials in its
  // own exchange.
  ProxyServer socks;
  ASSERT_EQ(ParseProxyUrl("SOCKS5H://Aladdin:open%20sesame@p", socks), "");
  EXPECT_EQ(socks.Display(), "socks5h://Aladdin:****@p:1080");
  FetchTarget plain;
  ASSERT_TRUE(SplitFetchUrl("http://kb.test/a", plain));
  EXPECT_EQ(BuildRequest(RequestTarget(plain, &socks), plain.HostHeader(), ProxyHeaderLines(plain, &socks)),
            BuildRequest("/a", "kb.test:80"));

  FetchTarget site;
  ASSERT_TRUE(SplitFetchUrl("https://kb.test/a", site));
  EXPECT_EQ(net_detail::ConnectRequest(site, proxy),
            "CONNECT kb.test:443 HTTP/1.1\r\nHost: kb.test:443\r\n"
            "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
}

}  // namespace
}  // namespace velt
