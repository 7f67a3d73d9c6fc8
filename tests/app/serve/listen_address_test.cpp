// The address serve listens on, which addresses only this machine reaches, and the public address
// a server behind its own TLS or a proxy is reached by.
#include "app/serve/listen_address.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/serve/public_url.h"
#include "retidos/command/errors.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

struct AddressCase {
  const char* Text;
  const char* Host;
  int Port;
  bool Loopback;
};

class ListenAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(ListenAddressTest, HostPortAndLoopback) {
  const ListenAddress address = ParseListenAddress(GetParam().Text);
  EXPECT_EQ(address.Host, GetParam().Host);
  EXPECT_EQ(address.Port, GetParam().Port);
  EXPECT_EQ(address.IsLoopback(), GetParam().Loopback);
}

INSTANTIATE_TEST_SUITE_P(Texts, ListenAddressTest,
                         testing::Values(AddressCase{"127.0.0.1:8080", "127.0.0.1", 8080, true},
                                         AddressCase{"127.8.9.10:0", "127.8.9.10", 0, true},
                                         AddressCase{"localhost:80", "localhost", 80, true},
                                         AddressCase{"[::1]:8443", "::1", 8443, true},
                                         AddressCase{"0.0.0.0:8080", "0.0.0.0", 8080, false},
                                         AddressCase{"192.168.0.10:8080", "192.168.0.10", 8080,
                                                     false},
                                         AddressCase{"[::]:8080", "::", 8080, false},
                                         AddressCase{"128.0.0.1:1", "128.0.0.1", 1, false},
                                         AddressCase{"servidor:8080", "servidor", 8080, false}));

TEST(ListenAddress, RefusesWhatIsNotHostAndPort) {
  for (const char* text : {"8080", ":8080", "127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:-1",
                           "127.0.0.1:80x", "::1:8080", "[::1:8080", "[]:80"}) {
    EXPECT_THROW(ParseListenAddress(text), host::UsageError) << text;
  }
}

TEST(ListenAddress, AuthorityAsInAUrl) {
  EXPECT_EQ(ParseListenAddress("[::1]:0").Authority(8443), "[::1]:8443");
  EXPECT_EQ(ParseListenAddress("127.0.0.1:0").Authority(80), "127.0.0.1:80");
}

// A port another program holds is refused with the reason, so that the administrator knows what
// to change.
TEST(ListenAddress, APortInUseSaysSo) {
  const ListenSocket first = OpenListenSocket(ParseListenAddress("127.0.0.1:0"), "127.0.0.1:0");
  const std::string text = "127.0.0.1:" + std::to_string(first.Port);
  try {
    const ListenSocket second = OpenListenSocket(ParseListenAddress(text), text);
    close(second.Fd);
    ADD_FAILURE() << "a second socket listens on " << text;
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Não foi possível escutar em " + text +
                                   ": a porta já está em uso por outro programa.");
  }
  close(first.Fd);
}

// The Host a browser sends for the public address: the name in lower case, the port unless it is
// HTTPS's own; anything but an https:// name and port is refused.
TEST(PublicUrl, HostAsABrowserSendsIt) {
  EXPECT_EQ(ParsePublicUrl("https://Retidos.Example/").Authority, "retidos.example");
  EXPECT_EQ(ParsePublicUrl("https://retidos.example:443").Authority, "retidos.example");
  EXPECT_EQ(ParsePublicUrl("https://retidos.example:8443").Origin(),
            "https://retidos.example:8443");
  for (const char* text :
       {"http://retidos.example", "https://", "https://retidos.example/tela",
        "https://usuario@retidos.example", "https://retidos.example:99999", "retidos.example"}) {
    EXPECT_THROW(ParsePublicUrl(text), host::UsageError) << text;
  }
}

}  // namespace

}  // namespace retidos::app
