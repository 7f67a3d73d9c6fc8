// serve under hostile load, on loopback: oversized requests, idle and slow connections, visitors
// filling the sessions, edits filling a screen. 127.0.0.2 and 127.0.1.x stand for other clients;
// every case is bounded in count, and every wait in time.
#include <gtest/gtest.h>

#include <memory>

#include "app/serve/http_daemon.h"
#include "app/serve/session_store.h"
#include "tests/app/serve/raw_connection.h"
#include "tests/app/serve/serve_process.h"
#include "tests/app/serve/web_session.h"
#include "tests/app/small_database.h"

namespace retidos::app {

namespace {

using std::chrono::seconds;

const HttpLimits kLimits;
const SessionLimits kSessions;

// A request's start, up to the end of its headers, for the server at that port.
std::string Head(const std::string& request, int port, const std::string& more = "") {
  return request + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + more + "\r\n";
}

class ServeHostile : public testing::Test {
 protected:
  ServeHostile() {
    MakeSmallDatabase(folder_);
    server_ = std::make_unique<ServeProcess>(folder_, std::vector<std::string>{"--db", "small.db"});
  }

  int Port() const { return server_->Port(); }

  TempFolder folder_;
  std::unique_ptr<ServeProcess> server_;
};

// Lines of headers of that length, one after the other.
std::string Headers(size_t lines, size_t length) {
  std::string headers;
  for (size_t i = 0; i < lines; ++i) {
    headers += "X-Linha-" + std::to_string(i) + ": " + std::string(length, 'a') + "\r\n";
  }
  return headers;
}

// Requests too large are refused, each leaving its line in the log (from the address it came
// from, without what it sent), and the server goes on answering: headers too many or too large
// in all (431), an address too long (414).
TEST_F(ServeHostile, OversizedRequestsRefusedAndLogged) {
  struct Case {
    const char* Name;
    std::string Request;
    int Status;
    std::string Line;
  };
  std::string longPath(kLimits.ConnectionMemory + 1, 'a');
  longPath.front() = '/';
  const Case cases[] = {
      {"count", Head("GET /", Port(), Headers(kLimits.MaxHeaders + 1, 1)), 431,
       "sessão - GET / 431"},
      {"size", Head("GET /", Port(), Headers(kLimits.ConnectionMemory / 1000 + 1, 1000)), 431,
       "conexão de 127.0.2.2 pedido recusado: 431 (cabeçalhos grandes demais)"},
      {"path", Head("GET " + longPath, Port()), 414,
       "conexão de 127.0.2.3 pedido recusado: 414 (endereço grande demais)"}};
  int from = 1;
  for (const Case& refused : cases) {
    RawConnection connection(Port(), "127.0.2." + std::to_string(from++));
    connection.Send(refused.Request);
    EXPECT_EQ(connection.Status(), refused.Status) << refused.Name;
    EXPECT_TRUE(server_->Logged(refused.Line)) << refused.Name << "\n" << server_->Log();
  }
  EXPECT_EQ(server_->Log().find("aaaa"), std::string::npos);
  WebSession session(server_->Url());
  EXPECT_EQ(session.Get("/api/tela")->status, 200);
}

// A chunked body past the limit is refused as one with a length is, and the screen is unchanged.
TEST_F(ServeHostile, ChunkedBodyBounded) {
  WebSession session(server_->Url());
  const nlohmann::json before = session.Screen();
  const std::string body =
      nlohmann::json{{"name", "pCodigoPessoa"}, {"value", std::string(kLimits.MaxBody, '1')}}
          .dump();
  std::string chunks;
  for (size_t at = 0; at < body.size(); at += 4096) {
    const std::string part = body.substr(at, 4096);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    chunks += size + part + "\r\n";
  }
  RawConnection connection(Port(), "127.0.0.1");
  connection.Send(Head("POST /api/editar", Port(),
                       "Transfer-Encoding: chunked\r\nContent-Type: application/json\r\n"
                       "Cookie: retidos_sessao=" +
                           session.Cookie() + "\r\nX-Retidos-Chave: " + session.RequestKey() +
                           "\r\n") +
                  chunks + "0\r\n\r\n");

  EXPECT_EQ(connection.Status(), 413);
  EXPECT_EQ(session.Screen(), before);
}

// Idle and half-sent requests hold no thread: with two hundred of them open, from addresses
// each at its limit, another client is answered; one address more is refused, and a silent
// connection is closed after the idle time.
TEST_F(ServeHostile, IdleAndSlowConnectionsStarveNobody) {
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int address = 1; held.size() < 200; ++address) {
    for (unsigned i = 0; i < kLimits.ConnectionsPerAddress && held.size() < 200; ++i) {
      held.push_back(std::make_unique<RawConnection>(Port(), "127.0.1." + std::to_string(address)));
      // Every other one sends half a request, as a slow client does.
      if (i % 2 == 1) held.back()->Send("GET / HTTP/1.1\r\nX-Devagar: 1\r\n");
    }
  }
  RawConnection beyond(Port(), "127.0.1.1");

  EXPECT_TRUE(beyond.Closed(seconds(10)));
  EXPECT_TRUE(server_->Logged("conexão de 127.0.1.1 recusada: 16 conexões abertas deste endereço"));
  WebSession other(server_->Url(), "127.0.0.2");
  EXPECT_TRUE(other.Edit("pQuebra", "2").contains("params"));
  EXPECT_TRUE(held.front()->Closed(kLimits.IdleTimeout + seconds(20)));
}

// Many addresses, each at its limit, cannot take the last slots: with all but the reserve held,
// an address holding a few is refused one more, and a new address still gets in.
TEST_F(ServeHostile, TheLastConnectionsAreKeptForNewClients) {
  std::vector<std::unique_ptr<RawConnection>> held;
  const unsigned filled = kLimits.Connections - kLimits.Reserve;
  for (int address = 1; held.size() < filled; ++address) {
    for (unsigned i = 0; i < kLimits.ConnectionsPerAddress && held.size() < filled; ++i) {
      held.push_back(std::make_unique<RawConnection>(Port(), "127.0.1." + std::to_string(address)));
    }
  }
  WebSession other(server_->Url(), "127.0.0.2");
  ASSERT_TRUE(other.Edit("pQuebra", "2").contains("params"));
  std::vector<std::unique_ptr<RawConnection>> few;
  for (unsigned i = 0; i < kLimits.ReservePerAddress; ++i) {
    few.push_back(std::make_unique<RawConnection>(Port(), "127.0.2.1"));
  }
  RawConnection oneMore(Port(), "127.0.2.1");
  EXPECT_TRUE(oneMore.Closed(seconds(3)));
  EXPECT_TRUE(server_->Logged(
      "conexão de 127.0.2.1 recusada: as últimas conexões ficam para endereços novos"));
  RawConnection newcomer(Port(), "127.0.2.2");
  EXPECT_TRUE(newcomer.Send(Head("GET /", Port())));
  EXPECT_EQ(newcomer.Status(), 200);
}

// Behind the trusted proxy every client comes from its address: it may hold more connections
// than one address, and each of them is answered.
TEST(ServeHostileProxy, TheProxyIsNotOneAddress) {
  TempFolder folder;
  MakeSmallDatabase(folder);
  ServeProcess server(folder, {"--db", "small.db", "--proxy", "127.0.3.1"});
  std::vector<std::unique_ptr<RawConnection>> held;
  for (unsigned i = 0; i < 2 * kLimits.ConnectionsPerAddress; ++i) {
    held.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.3.1"));
  }
  RawConnection last(server.Port(), "127.0.3.1");
  EXPECT_TRUE(last.Send(Head("GET /", server.Port(), "X-Forwarded-For: 10.0.0.7\r\n")));
  EXPECT_EQ(last.Status(), 200);
  EXPECT_TRUE(held.back()->Send(Head("GET /", server.Port())));
  EXPECT_EQ(held.back()->Status(), 200);
  EXPECT_EQ(server.Log().find("recusada"), std::string::npos);
}

// A connection that has sent nothing is closed sooner than one that has made a request and
// waits for the next.
TEST_F(ServeHostile, SilentNewConnectionsCutSooner) {
  RawConnection used(Port(), "127.0.0.1");
  ASSERT_TRUE(used.Send(Head("GET /", Port())));
  ASSERT_EQ(used.Status(), 200);
  RawConnection silent(Port(), "127.0.0.1");
  ASSERT_LT(kLimits.FirstRequestDeadline + seconds(3), kLimits.IdleTimeout);
  EXPECT_TRUE(silent.Closed(kLimits.FirstRequestDeadline + seconds(3)));
  EXPECT_TRUE(server_->Logged("conexão de 127.0.0.1 cortada: primeiro pedido incompleto após 5 s"));
  EXPECT_FALSE(used.Closed(seconds(1)));
}

// A request that trickles in, a header line a second, is cut off at the deadline, though it is
// never silent for long. It is the connection's second request: a first one has a shorter time.
TEST_F(ServeHostile, TricklingRequestCutOff) {
  RawConnection slow(Port(), "127.0.0.1");
  ASSERT_TRUE(slow.Send(Head("GET /", Port())));
  ASSERT_EQ(slow.Status(), 200);
  slow.Send("GET / HTTP/1.1\r\n");
  const auto limit = kLimits.HeaderDeadline + seconds(15);
  bool cut = false;
  for (auto waited = seconds(0); !cut && waited < limit; waited += seconds(1)) {
    cut = !slow.Send("X-Devagar: 1\r\n") || slow.Closed(seconds(1));
  }
  EXPECT_TRUE(cut);
  EXPECT_TRUE(server_->Logged("conexão de 127.0.0.1 cortada: pedido incompleto após 15 s"));
}

// Visits of the page take no session: after more of them than there are sessions, another
// client makes one. Visitors of one address make a bounded number of sessions, and then the
// others of that address are told so.
TEST_F(ServeHostile, VisitsTakeNoSessionAndAnAddressMakesFew) {
  httplib::Client visits(server_->Url());
  for (size_t i = 0; i <= kSessions.MaxSessions; ++i) {
    ASSERT_EQ(visits.Get("/")->status, 200) << "visit " << i;
  }
  WebSession other(server_->Url(), "127.0.0.2");
  EXPECT_TRUE(other.Edit("pQuebra", "2").contains("params"));

  for (size_t i = 0; i < kSessions.MaxPerAddress; ++i) {
    ASSERT_TRUE(WebSession(server_->Url()).Edit("pQuebra", "2").contains("params")) << i;
  }
  WebSession refused(server_->Url());
  const httplib::Result answer = refused.Post("/api/editar", {{"name", "pQuebra"}, {"value", "2"}});
  EXPECT_EQ(answer->status, 503);
  EXPECT_NE(answer->body.find("Sessões demais abertas; tente mais tarde."), std::string::npos);
  EXPECT_TRUE(WebSession(server_->Url(), "127.0.0.3").Edit("pQuebra", "2").contains("params"));
}

// A screen takes edits up to a bound in size and in number, then says so; a run replays every
// edit it took, however long they are together, and prints.
TEST_F(ServeHostile, EditsBoundedAndRunsReplayThemAll) {
  const std::string message =
      "Edições demais nesta tela (no máximo 500, com 256 KiB ao todo); recarregue a página para "
      "continuar com os valores que ela tem.";
  WebSession session(server_->Url());
  std::string codes;
  while (codes.size() < 60000) codes += "1,";
  codes += "7";
  for (int i = 0; i < 4; ++i) {
    ASSERT_FALSE(session.Edit("pCodigoPessoa", codes).contains("refusal")) << i;
  }
  EXPECT_EQ(session.Edit("pCodigoPessoa", codes)["refusal"]["message"], message);
  session.Edit("pDataInicial", "01/07/2026");
  session.Edit("pDataFinal", "31/07/2026");
  for (int taken = 6; taken < 499; ++taken) session.Edit("pQuebra", taken % 2 ? "1" : "2");
  ASSERT_FALSE(session.Edit("pCodigoPessoa", "").contains("refusal"));
  EXPECT_EQ(session.Edit("pQuebra", "1")["refusal"]["message"], message);

  const std::string run = session.Print({7}, "pdf");
  const nlohmann::json end = session.WaitForEnd(run);
  EXPECT_EQ(end["state"], "done") << end.dump();
}

// Screens and edits live within a memory budget: a session past its own is refused with a
// message, and sessions filling the server's end the least recently seen idle one, whose
// screen is then gone; the newest go on.
TEST_F(ServeHostile, MemoryBudgetsEndTheOldestIdleSession) {
  std::string value;
  while (value.size() < 60000) value += "1,";
  value += "7";
  WebSession oldest(server_->Url(), "127.0.2.1");
  ASSERT_TRUE(oldest.Edit("pQuebra", "2").contains("params"));

  WebSession greedy(server_->Url(), "127.0.2.2");
  std::string refusal;
  for (int tab = 0; tab < 8 && refusal.empty(); ++tab) {
    greedy.SetTab("aba" + std::to_string(tab));
    for (int i = 0; i < 4 && refusal.empty(); ++i) {
      const nlohmann::json answer = greedy.Edit("pCodigoPessoa", value);
      if (answer.contains("refusal")) refusal = answer["refusal"]["message"];
    }
  }
  EXPECT_EQ(refusal,
            "Edições demais nas abas desta sessão (no máximo 1 MiB ao todo, com as telas); "
            "continue nas abas que já tem.");

  // Each fills one tab (4 edits of 60 KB): a hundred of them are past the server's budget.
  std::unique_ptr<WebSession> newest;
  for (int i = 0; i < 100; ++i) {
    newest = std::make_unique<WebSession>(server_->Url(), "127.0.3." + std::to_string(i / 20 + 1));
    for (int edit = 0; edit < 4; ++edit) {
      ASSERT_FALSE(newest->Edit("pCodigoPessoa", value).contains("refusal")) << i;
    }
  }
  const auto breakOf = [](const nlohmann::json& params) {
    for (const auto& param : params) {
      if (param["name"] == "pQuebra") return param["value"].get<std::string>();
    }
    return std::string();
  };
  EXPECT_NE(breakOf(oldest.Screen()), "2") << "the oldest session's screen is still there";
  EXPECT_TRUE(newest->Edit("pQuebra", "2").contains("params"));
  EXPECT_EQ(breakOf(newest->Screen()), "2");
}

}  // namespace

}  // namespace retidos::app
