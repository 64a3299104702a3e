// salvo-server end to end on 127.0.0.1: real processes, real WebSockets, short times.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/write.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/invite_code.h"
#include "net/protocol.h"
#include "server_process.h"
#include "test_client.h"

namespace salvo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A server with quick deadlines and its own recordings folder.
struct Fixture {
    explicit Fixture(const std::string& name, std::vector<std::string> more = {})
        : folder(fs::path(SALVO_TEST_WORK) / name) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Short enough for quick tests, long enough for a busy machine's pauses.
        std::vector<std::string> options{"--recordings",      (folder / "recordings").string(),
                                         "--silence-seconds", "2",
                                         "--hello-seconds",   "2",
                                         "--match-seconds",   "2"};
        options.insert(options.end(), more.begin(), more.end());
        server = std::make_unique<ServerProcess>(options);
    }
    std::unique_ptr<TestClient> Client(std::string path = "/play") {
        return std::make_unique<TestClient>(server->Port(), path);
    }
    // The recordings, oldest first by name, each as its lines.
    std::vector<std::vector<std::string>> Recordings() {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder / "recordings")) files.push_back(e);
        std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            // a-DATE-TIME-N.rec: by N
            auto n = [](const fs::path& p) {
                const std::string s = p.stem().string();
                return std::stoi(s.substr(s.rfind('-') + 1));
            };
            return n(a) < n(b);
        });
        std::vector<std::vector<std::string>> all;
        for (const fs::path& f : files) {
            std::ifstream in(f);
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            all.push_back(lines);
        }
        return all;
    }
    fs::path folder;
    std::unique_ptr<ServerProcess> server;
};

// The next message but the round trips the server reports now and then.
std::string Said(TestClient& c) {
    while (true) {
        const auto m = c.Read(5s);
        if (!m) return "(nothing: closed or silent)";
        if (!m->starts_with("peer-rtt ")) return *m;
    }
}

// Two players in a match: blue hosted, red joined; both have had their `start`.
struct Pair {
    std::unique_ptr<TestClient> blue, red;
    std::string code;
    uint64_t seed = 0;
};

Pair Play(Fixture& f) {
    Pair p;
    p.blue = f.Client();
    p.blue->Send("hello 1 desktop");
    EXPECT_EQ(Said(*p.blue), "welcome 1");
    p.blue->Send("host");
    const std::string hosted = Said(*p.blue);
    EXPECT_TRUE(hosted.starts_with("hosted ")) << hosted;
    p.code = hosted.substr(7);
    p.red = f.Client("/play/" + p.code);
    p.red->Send("hello 1 page");
    EXPECT_EQ(Said(*p.red), "welcome 1");
    p.red->Send("join " + p.code);
    const auto blueStart = net::ParseServerMessage(Said(*p.blue));
    const auto redStart = net::ParseServerMessage(Said(*p.red));
    EXPECT_TRUE(blueStart.message && redStart.message);
    if (blueStart.message && redStart.message) {
        EXPECT_EQ(blueStart.message->kind, net::Message::Kind::start);
        EXPECT_EQ(blueStart.message->side, net::Side::blue);
        EXPECT_EQ(redStart.message->side, net::Side::red);
        EXPECT_EQ(blueStart.message->number, redStart.message->number);
        EXPECT_EQ(blueStart.message->seconds, 2);
        p.seed = blueStart.message->number;
    }
    return p;
}

// Both sides send passes [from, to) without commands, and each reads the other's.
void EmptyPasses(Pair& p, int from, int to) {
    for (int pass = from; pass < to; ++pass) {
        p.blue->Send("pass " + std::to_string(pass));
        p.red->Send("pass " + std::to_string(pass));
        ASSERT_EQ(Said(*p.red), "pass " + std::to_string(pass) + " blue");
        ASSERT_EQ(Said(*p.blue), "pass " + std::to_string(pass) + " red");
    }
}

TEST(Server, HostJoinStartRelayStampsTheSenderSide) {
    Fixture f("relay");
    Pair p = Play(f);
    EXPECT_EQ(net::NormalizeInviteCode(p.code), p.code);
    EXPECT_EQ(net::InstanceOfCode(p.code), "a");
    p.blue->Send("pass 0 order 0,1 100 -200 ; pause");
    p.red->Send("pass 0 resume");
    EXPECT_EQ(Said(*p.red), "pass 0 blue order 0,1 100 -200 ; pause");
    EXPECT_EQ(Said(*p.blue), "pass 0 red resume");
    p.blue->Send("ping 77");
    EXPECT_EQ(Said(*p.blue), "pong 77");
    // The server measures each side's round trip with WebSocket pings and tells the other.
    // A WebSocket client answers pings while it reads: both read, as a game does, for up to
    // three seconds, and each hears of the other's round trip (the server pings every second).
    bool blueHeard = false, redHeard = false;
    const auto until = std::chrono::steady_clock::now() + 3s;
    while ((!blueHeard || !redHeard) && std::chrono::steady_clock::now() < until) {
        for (auto [client, heard] :
             {std::pair{p.blue.get(), &blueHeard}, {p.red.get(), &redHeard}}) {
            client->Send("ping 1");
            for (std::string m; m != "pong 1";) {
                m = client->Read(2s).value_or("pong 1");
                if (m.starts_with("peer-rtt ")) *heard = true;
            }
        }
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(blueHeard);
    EXPECT_TRUE(redHeard);
}

TEST(Server, AMatchPlayedToItsEndIsRecordedAndPlayedAgain) {
    Fixture f("again");
    Pair p = Play(f);
    p.blue->Send("pass 0 order 2 5 6");
    EXPECT_EQ(Said(*p.red), "pass 0 blue order 2 5 6");
    p.red->Send("pass 0");
    EXPECT_EQ(Said(*p.blue), "pass 0 red");
    EmptyPasses(p, 1, 61);
    p.blue->Send("pass 61 pause");
    p.red->Send("pass 61 order 5,4 -1 0");
    EXPECT_EQ(Said(*p.red), "pass 61 blue pause");
    EXPECT_EQ(Said(*p.blue), "pass 61 red order 5,4 -1 0");
    p.blue->Send("digest 60 00000000000000aa");
    p.red->Send("digest 60 00000000000000aa");
    EmptyPasses(p, 62, 70);
    p.blue->Send("end 65 0123456789abcdef");
    p.red->Send("end 65 0123456789abcdef");
    EXPECT_EQ(Said(*p.blue), "ended finished");
    EXPECT_EQ(Said(*p.red), "ended finished");

    p.red->Send("again");
    p.blue->Send("again");
    const auto blueStart = net::ParseServerMessage(Said(*p.blue)).message;
    const auto redStart = net::ParseServerMessage(Said(*p.red)).message;
    ASSERT_TRUE(blueStart && redStart);
    EXPECT_EQ(blueStart->side, net::Side::blue);
    EXPECT_EQ(redStart->side, net::Side::red);
    EXPECT_EQ(blueStart->number, redStart->number);
    EXPECT_NE(blueStart->number, p.seed);  // 1 in 2^32 to fail
    // The second match counts from pass 0 again.
    EmptyPasses(p, 0, 2);
    p.blue->Send("leave");
    EXPECT_EQ(Said(*p.red), "ended forfeit blue");

    const auto recordings = f.Recordings();
    ASSERT_EQ(recordings.size(), 2u);
    const std::vector<std::string> first{"salvo-recording 3",
                                         "seed " + std::to_string(p.seed),
                                         "versus",
                                         "match-seconds 2",
                                         "0 blue order 2 5 6",
                                         "60 digest 00000000000000aa",
                                         "61 blue pause",
                                         "61 red order 5,4 -1 0",
                                         "65 end 0123456789abcdef"};
    EXPECT_EQ(recordings[0], first);
    ASSERT_FALSE(recordings[1].empty());
    EXPECT_EQ(recordings[1][1], "seed " + std::to_string(blueStart->number));
    EXPECT_EQ(recordings[1].back(), "1 stop forfeit-blue");
}

TEST(Server, DigestsThatDifferEndTheMatchForBoth) {
    Fixture f("desync");
    Pair p = Play(f);
    EmptyPasses(p, 0, 65);
    p.blue->Send("digest 60 00000000000000aa");
    p.red->Send("digest 60 00000000000000ab");
    EXPECT_EQ(Said(*p.blue), "desync 60");
    EXPECT_EQ(Said(*p.red), "desync 60");
    EXPECT_EQ(p.blue->WaitClosed(), 1000);
    EXPECT_EQ(p.red->WaitClosed(), 1000);
    const auto recordings = f.Recordings();
    ASSERT_EQ(recordings.size(), 1u);
    EXPECT_EQ(recordings[0].back(), "60 stop desync");
}

TEST(Server, EndsThatDifferAreADesyncToo) {
    Fixture f("end-desync");
    Pair p = Play(f);
    EmptyPasses(p, 0, 10);
    p.blue->Send("end 8 0000000000000001");
    p.red->Send("end 9 0000000000000001");
    EXPECT_EQ(Said(*p.blue), "desync 8");
    EXPECT_EQ(Said(*p.red), "desync 8");
}

TEST(Server, ASideThatLeavesOrFallsSilentForfeits) {
    struct Case {
        const char* name;
        void (*leave)(Pair&);
    };
    const Case cases[] = {
        {"closes", [](Pair& p) { p.red.reset(); }},
        {"says-leave", [](Pair& p) { p.red->Send("leave"); }},
        {"falls-silent", [](Pair&) {}},  // the server's silence time is two seconds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(std::string("forfeit-") + c.name);
        Pair p = Play(f);
        EmptyPasses(p, 0, 3);
        c.leave(p);
        // Blue keeps talking; whatever red does, blue hears it has won.
        std::string heard;
        const auto until = std::chrono::steady_clock::now() + 10s;
        for (int i = 0; heard.empty() && std::chrono::steady_clock::now() < until; ++i) {
            p.blue->Send("ping " + std::to_string(i));
            const auto m = p.blue->Read(2s);
            if (!m) break;
            if (!m->starts_with("pong") && !m->starts_with("peer-rtt")) heard = *m;
            std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(heard, "ended forfeit red");
        EXPECT_EQ(p.blue->WaitClosed(), 1000);
        const auto recordings = f.Recordings();
        ASSERT_EQ(recordings.size(), 1u);
        EXPECT_EQ(recordings[0].back(), "2 stop forfeit-red");
    }
}

TEST(Server, ASideThatLeavesAfterItsEndDoesNotForfeit) {
    // Blue's game reaches the end in pass 65, says so and leaves at once; red's game is a few
    // passes behind, as lockstep lets it be, and goes on to its own end.
    constexpr const char* kEnd = "end 65 0123456789abcdef";
    struct Case {
        const char* name;
        bool blueCloses;       ///< blue's game is closed outright, not with `leave`
        const char* redThen;   ///< red's last message; nullptr: none, it only pings
        const char* redHears;  ///< the first thing red hears after blue left; nullptr: nothing
        const char* lastLine;  ///< of the server's recording
    };
    const Case cases[] = {
        {"ends agree", false, kEnd, "ended finished", "65 end 0123456789abcdef"},
        {"ends agree, blue closed", true, kEnd, "ended finished", "65 end 0123456789abcdef"},
        {"ends differ", false, "end 65 0123456789abcde0", "desync 65", "65 stop desync"},
        // Red is still there and never says its end: it has all it needs to reach it.
        {"red never ends", true, nullptr, "ended forfeit red", "65 stop forfeit-red"},
        // Red leaves before its own end: red left the match.
        {"red leaves", false, "leave", nullptr, "65 stop forfeit-red"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(std::string("end-then-leave-") + c.name);
        Pair p = Play(f);
        // Blue has sent passes up to 69, its input delay beyond its end; red up to 61.
        for (int pass = 0; pass < 70; ++pass) {
            const std::string text = "pass " + std::to_string(pass);
            p.blue->Send(text);
            ASSERT_EQ(Said(*p.red), text + " blue");
            if (pass < 62) {
                p.red->Send(text);
                ASSERT_EQ(Said(*p.blue), text + " red");
            }
        }
        p.blue->Send("digest 60 00000000000000aa");
        p.blue->Send(kEnd);
        if (c.blueCloses) {
            p.blue.reset();
        } else {
            p.blue->Send("leave");
            EXPECT_EQ(p.blue->WaitClosed(), 1000);
        }
        // Red plays its last passes, relayed to nobody, and says what the case says.
        for (int pass = 62; pass < 66; ++pass) p.red->Send("pass " + std::to_string(pass));
        p.red->Send("digest 60 00000000000000aa");
        if (c.redThen) p.red->Send(c.redThen);
        std::string heard;
        const auto until = std::chrono::steady_clock::now() + 10s;
        for (int i = 0; heard.empty() && std::chrono::steady_clock::now() < until; ++i) {
            if (!c.redThen) p.red->Send("ping " + std::to_string(i));
            const auto m = p.red->Read(2s);
            if (!m) break;
            if (!m->starts_with("pong") && !m->starts_with("peer-rtt")) heard = *m;
            if (!c.redThen) std::this_thread::sleep_for(50ms);
        }
        EXPECT_EQ(heard, c.redHears ? c.redHears : "") << "red is never told it won";
        if (heard == "ended finished") {
            EXPECT_EQ(Said(*p.red), "ended left blue");
        }
        EXPECT_EQ(p.red->WaitClosed(), 1000);
        const auto recordings = f.Recordings();
        ASSERT_EQ(recordings.size(), 1u);
        ASSERT_FALSE(recordings[0].empty());
        EXPECT_EQ(recordings[0].back(), c.lastLine);
        // Red's digest came after blue had gone: it was compared with blue's all the same.
        EXPECT_EQ(
            std::count(recordings[0].begin(), recordings[0].end(), "60 digest 00000000000000aa"),
            1);
    }
}

TEST(Server, StoppingTellsEveryPlayerAndEndsTheRecordings) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Fixture f("stopping-" + std::to_string(signal));
        Pair p = Play(f);
        EmptyPasses(p, 0, 5);
        auto waiting = f.Client();  // a host still waiting for a friend
        waiting->Send("hello 1 desktop");
        EXPECT_EQ(Said(*waiting), "welcome 1");
        waiting->Send("host");
        EXPECT_TRUE(Said(*waiting).starts_with("hosted "));
        auto greeted = f.Client();  // neither hosting nor joining yet
        greeted->Send("hello 1 page");
        EXPECT_EQ(Said(*greeted), "welcome 1");
        auto deaf = f.Client();  // reads nothing more: never answers the close
        deaf->Send("hello 1 page");
        EXPECT_EQ(Said(*deaf), "welcome 1");
        f.server->Signal(signal);
        for (TestClient* c : {p.blue.get(), p.red.get(), waiting.get(), greeted.get()}) {
            EXPECT_EQ(Said(*c), "ended server-closing");
            EXPECT_EQ(c->WaitClosed(), 1001);
        }
        // Whatever the deaf client does, the server is gone well within 10 s.
        EXPECT_EQ(f.server->Wait(10s), 0);
        const auto recordings = f.Recordings();
        ASSERT_EQ(recordings.size(), 1u);
        EXPECT_EQ(recordings[0].back(), "4 stop server-closing");
    }
}

TEST(Server, AFourthPauseIsRefused) {
    Fixture f("pauses");
    Pair p = Play(f);
    for (int pass = 0; pass < 3; ++pass) {
        p.blue->Send("pass " + std::to_string(pass) + " pause ; resume");
        EXPECT_EQ(Said(*p.red), "pass " + std::to_string(pass) + " blue pause ; resume");
    }
    p.red->Send("pass 0 pause ; resume ; pause ; resume ; pause");  // red's own three
    EXPECT_EQ(Said(*p.blue), "pass 0 red pause ; resume ; pause ; resume ; pause");
    p.blue->Send("pass 3 pause");
    EXPECT_EQ(p.blue->WaitClosed(), 1008);
    EXPECT_EQ(p.blue->CloseReason(), "a fourth pause in one match");
    EXPECT_EQ(Said(*p.red), "ended forfeit blue");
}

TEST(Server, AClientNamingTheOtherSideCommandsNothing) {
    Fixture f("other-side");
    Pair p = Play(f);
    EmptyPasses(p, 0, 2);
    // Blue tries to give red's robots an order: no message of a client names a side.
    p.blue->Send("pass 2 red order 0 10 10");
    EXPECT_EQ(p.blue->WaitClosed(), 1008);
    EXPECT_EQ(Said(*p.red), "ended forfeit blue");
    const auto recordings = f.Recordings();
    ASSERT_EQ(recordings.size(), 1u);
    for (const std::string& line : recordings[0]) {
        EXPECT_EQ(line.find("order"), std::string::npos) << line;
    }
}

TEST(Server, BrokenRulesCloseTheirConnectionAlone) {
    Fixture f("rules");
    Pair p = Play(f);
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        int code;
    };
    const std::string huge = "ping " + std::string(2000, '1');
    const Case cases[] = {
        {"garbage", {"\x01\x02 garbage"}, 1008},
        {"no hello", {"host"}, 1008},
        {"huge", {huge}, 1009},
        {"a server's message", {"hello 1 desktop", "welcome 1"}, 1008},
        {"a pass outside a match", {"hello 1 desktop", "pass 0"}, 1008},
        {"a second hello", {"hello 1 desktop", "hello 1 desktop"}, 1008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bad = f.Client();
        for (const std::string& m : c.messages) bad->Send(m);
        EXPECT_EQ(bad->WaitClosed(), c.code) << bad->Skipped();
    }
    // Fast: far more messages in a second than a game sends.
    auto fast = f.Client();
    fast->Send("hello 1 desktop");
    for (int i = 0; i < 3000; ++i) fast->Send("ping " + std::to_string(i));
    EXPECT_EQ(fast->WaitClosed(), 1008);
    EXPECT_EQ(fast->CloseReason(), "too many messages");
    // A binary frame, and bytes that are not even HTTP.
    auto binary = f.Client();
    binary->Send("hello 1 desktop", true);
    EXPECT_EQ(binary->WaitClosed(), 1008);
    {
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket raw(io);
        raw.connect({boost::asio::ip::make_address("127.0.0.1"), f.server->Port()});
        const std::string junk(5000, '\x07');
        boost::beast::error_code ec;
        boost::asio::write(raw, boost::asio::buffer(junk), ec);
        char c;
        raw.read_some(boost::asio::buffer(&c, 1), ec);  // the server hangs up
        EXPECT_TRUE(ec);
    }
    // The match beside them plays on.
    EmptyPasses(p, 0, 3);
    p.blue->Send("pass 3 order 1 2 3");
    EXPECT_EQ(Said(*p.red), "pass 3 blue order 1 2 3");
}

TEST(Server, PassesMustComeInOrderAndNotRunAhead) {
    Fixture f("order");
    Pair p = Play(f);
    p.blue->Send("pass 1");
    EXPECT_EQ(p.blue->WaitClosed(), 1008);
    EXPECT_EQ(Said(*p.red), "ended forfeit blue");

    Pair q = Play(f);
    for (int pass = 0; pass < 120; ++pass) q.blue->Send("pass " + std::to_string(pass));
    q.blue->Send("pass 120");  // red has sent none: 120 ahead is too far
    EXPECT_EQ(q.blue->WaitClosed(), 1008);
    EXPECT_EQ(q.blue->CloseReason(), "too far ahead of the other side");
}

TEST(Server, UnknownCodesAreRefusedOneTryAConnection) {
    Fixture f("codes");
    auto host = f.Client();
    host->Send("hello 1 desktop");
    Said(*host);
    host->Send("host");
    const std::string code = Said(*host).substr(7);
    // The same instance and shape, other words.
    std::string guess = code;
    guess[2] = guess[2] == 'b' ? 'd' : 'b';
    auto guesser = f.Client();
    guesser->Send("hello 1 desktop");
    Said(*guesser);
    guesser->Send("join " + guess);
    EXPECT_EQ(Said(*guesser), "refused no-such-match");
    EXPECT_EQ(guesser->WaitClosed(), 1000);
    // A code is taken once: the second to join it finds nothing.
    auto friendly = f.Client();
    friendly->Send("hello 1 desktop");
    Said(*friendly);
    friendly->Send("join " + code);
    EXPECT_TRUE(Said(*host).starts_with("start "));
    auto late = f.Client();
    late->Send("hello 1 desktop");
    Said(*late);
    late->Send("join " + code);
    EXPECT_EQ(Said(*late), "refused no-such-match");
    // Another version of the protocol is refused by name.
    auto old = f.Client();
    old->Send("hello 2 desktop");
    EXPECT_EQ(Said(*old), "refused version");
}

TEST(Server, IdleConnectionsAreClosed) {
    Fixture f("idle");
    auto quiet = f.Client();  // never says hello (the limit is two seconds here)
    EXPECT_EQ(quiet->WaitClosed(10s), 1008);
    EXPECT_EQ(quiet->CloseReason(), "no hello in time");
    // A TCP connection that never asks for anything.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket raw(io);
    raw.connect({boost::asio::ip::make_address("127.0.0.1"), f.server->Port()});
    char c;
    boost::beast::error_code ec;
    raw.read_some(boost::asio::buffer(&c, 1), ec);  // blocks until the server hangs up
    EXPECT_TRUE(ec);
}

TEST(Server, ConnectionsBeyondTheLimitAreRefused) {
    Fixture f("limit", {"--max-connections", "2"});
    auto one = f.Client();
    auto two = f.Client();
    EXPECT_THROW(TestClient(f.server->Port()), boost::system::system_error);
    one.reset();
    std::this_thread::sleep_for(200ms);
    TestClient three(f.server->Port());
    three.Send("hello 1 desktop");
    EXPECT_EQ(Said(three), "welcome 1");
}

// One HTTP request on its own connection, every wait bounded by the socket's timeout.
boost::beast::http::response<boost::beast::http::string_body> Get(
    uint16_t port, const std::string& target, const std::string& acceptEncoding = "",
    boost::beast::http::verb method = boost::beast::http::verb::get) {
    namespace http = boost::beast::http;
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    const timeval limit{5, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    http::request<http::empty_body> request{method, target, 11};
    request.set(http::field::host, "127.0.0.1");
    if (!acceptEncoding.empty()) request.set(http::field::accept_encoding, acceptEncoding);
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.skip(method == http::verb::head);
    http::read(socket, buffer, parser);
    return parser.release();
}

TEST(Server, TheSiteIsServedOverPlainHttpAndNothingOutsideIt) {
    const fs::path work = fs::path(SALVO_TEST_WORK) / "site";
    fs::remove_all(work);
    fs::create_directories(work / "site");
    std::ofstream(work / "site/index.html") << "<title>Salvo</title>";
    std::ofstream(work / "site/salvo.wasm") << "\0asm";
    std::ofstream(work / "site/salvo.js") << "plain";
    std::ofstream(work / "site/salvo.js.gz") << "zipped";
    std::ofstream(work / "secret.txt") << "secret";
    fs::create_symlink(work / "secret.txt", work / "site/link.txt");
    Fixture f("site-server", {"--site", (work / "site").string()});
    namespace http = boost::beast::http;
    struct Case {
        const char* target;
        unsigned status;
        const char* type;
        const char* body;
    };
    const Case cases[] = {
        {"/", 200, "text/html; charset=utf-8", "<title>Salvo</title>"},
        {"/index.html", 200, "text/html; charset=utf-8", "<title>Salvo</title>"},
        {"/salvo.wasm", 200, "application/wasm", "\0asm"},
        {"/salvo.js", 200, "text/javascript; charset=utf-8", "plain"},
        {"/../secret.txt", 404, nullptr, nullptr},
        {"/%2e%2e/secret.txt", 404, nullptr, nullptr},
        {"/link.txt", 404, nullptr, nullptr},
        {"/missing", 404, nullptr, nullptr},
        {"/play", 426, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto response = Get(f.server->Port(), c.target);
        EXPECT_EQ(response.result_int(), c.status);
        if (c.type) {
            EXPECT_EQ(response[http::field::content_type], c.type);
        }
        if (c.body) {
            EXPECT_EQ(response.body(), c.body);
        }
        EXPECT_EQ(response.body().find("secret"), std::string::npos);
    }
    const auto zipped = Get(f.server->Port(), "/salvo.js", "gzip, deflate");
    EXPECT_EQ(zipped.body(), "zipped");
    EXPECT_EQ(zipped[http::field::content_encoding], "gzip");
    EXPECT_EQ(zipped[http::field::content_type], "text/javascript; charset=utf-8");
    EXPECT_EQ(zipped[http::field::vary], "Accept-Encoding");
    const auto head = Get(f.server->Port(), "/salvo.js", "", http::verb::head);
    EXPECT_EQ(head.result_int(), 200u);
    EXPECT_EQ(head[http::field::content_length], "5");
    EXPECT_EQ(Get(f.server->Port(), "/", "", http::verb::post).result_int(), 405u);
    // WebSockets open at /play only.
    EXPECT_THROW(TestClient(f.server->Port(), "/index.html"), boost::system::system_error);
}

}  // namespace
}  // namespace salvo::test
