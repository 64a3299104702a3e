// The match server under load: N matches of two bot players each, on one thread, against a
// salvo-server already running. Each bot sends a pass every 1/60 s (an order every half
// second, a digest every 60 passes, as a game does), and the bench measures how long each pass
// takes from its sender to the other side (both bots live here, on one clock), whether every
// match keeps its 60 passes a second, and, from /proc, the server's processor time and memory.
//
// Usage: salvo_server_load --port PORT --server-pid PID --matches N [--seconds S]
// Prints one line of figures; status 1 when a match broke off or a bot could not connect.
#include <unistd.h>
#include <algorithm>
#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "net/protocol.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
// A sixtieth of a second rounded up to a whole microsecond: 60 passes take 1.00002 s.
constexpr auto kPass = std::chrono::microseconds(16'667);

struct Bench;

// One player's connection, driven wholly by completion handlers. Start connects and says hello,
// Read loops over incoming lines, and OnMessage moves the bot on from welcome to host or join,
// then to start, which sets Tick going. Each handler holds a shared pointer to its bot, so the bot
// outlives its pending operations. The handlers run on one thread, so the fields need no lock.
class Bot : public std::enable_shared_from_this<Bot> {
  public:
    Bot(Bench& bench, asio::io_context& io, bool host)
        : bench_(bench), ws_(io), timer_(io), host_(host) {}
    void Start(const tcp::endpoint& at);
    // The code may arrive before this bot's own welcome. It is kept in code_, and OnMessage then
    // sends the join when the welcome comes; either order sends it once.
    void Join(const std::string& code) {
        code_ = code;
        if (welcomed_) Send("join " + code_);
    }
    // A plain pointer, since shared pointers both ways would keep the pair alive for ever;
    // Bench::bots owns both.
    Bot* partner = nullptr;
    // Send times in a ring indexed by pass % 256, so an entry stands for about 4.3 s before a
    // later pass overwrites it.
    std::array<Clock::time_point, 256> sentAt{};
    int64_t received = 0;
    bool started = false;
    bool broken = false;

  private:
    void Read();
    void OnMessage(const std::string& line);
    void Send(std::string line);
    void Write();
    void Tick();

    Bench& bench_;
    websocket::stream<beast::tcp_stream> ws_;
    asio::steady_timer timer_;
    beast::flat_buffer in_;
    // The front line is the one being written and must stay in place until its write completes;
    // push_back on a deque does not move it.
    std::deque<std::string> out_;
    bool writing_ = false;
    bool host_;
    bool welcomed_ = false;
    std::string code_;
    int64_t pass_ = 0;
    Clock::time_point due_;
};

struct Bench {
    asio::io_context io;
    std::vector<std::shared_ptr<Bot>> bots;
    bool measuring = false;
    std::vector<uint32_t> latencyUs;
    // Counts bots, not matches: a match under way adds two.
    int started = 0;
    int broken = 0;
    // The fixed seed gives the same sequence of start offsets in each run.
    std::mt19937 random{12345};
};

void Bot::Start(const tcp::endpoint& at) {
    beast::get_lowest_layer(ws_).async_connect(
        at, [self = shared_from_this(), at](beast::error_code ec) {
            if (ec) {
                self->broken = true;
                ++self->bench_.broken;
                return;
            }
            beast::get_lowest_layer(self->ws_).expires_never();
            // Without this, small lines could be held back until earlier data is acknowledged, and
            // that delay would show up as relay latency.
            beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ec);
            self->ws_.async_handshake("127.0.0.1", "/play", [self](beast::error_code ec2) {
                if (ec2) {
                    self->broken = true;
                    ++self->bench_.broken;
                    return;
                }
                self->Send("hello 1 bot");
                self->Read();
            });
        });
}

// Keeps one read pending at a time: the next begins only after the line is handled and the buffer
// emptied, or the new message would be appended to the old one.
void Bot::Read() {
    ws_.async_read(in_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            // A bot already marked by an ended match or a desync is not counted again when its
            // connection closes.
            if (!self->broken) {
                self->broken = true;
                ++self->bench_.broken;
            }
            // The cancelled wait completes with an error, so Tick returns without arming itself
            // again.
            self->timer_.cancel();
            return;
        }
        self->OnMessage(beast::buffers_to_string(self->in_.data()));
        self->in_.consume(self->in_.size());
        self->Read();
    });
}

void Bot::OnMessage(const std::string& line) {
    if (line.starts_with("pass ")) {
        // "pass P SIDE ...": the partner sent P; how long ago?
        const auto space = line.find(' ', 5);
        // In "pass 128 1" the second space is at 8, so the three characters from 5 give 128.
        const int64_t pass = std::stoll(line.substr(5, space - 5));
        ++received;
        if (bench_.measuring && partner) {
            // Measured from just before the partner queued the line, so time spent in its out_
            // queue counts too.
            const auto took = Clock::now() - partner->sentAt[static_cast<std::size_t>(pass) % 256];
            bench_.latencyUs.push_back(static_cast<uint32_t>(
                std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
        }
        return;
    }
    if (line == "welcome 1") {
        welcomed_ = true;
        if (host_) {
            Send("host");
        } else if (!code_.empty()) {
            Send("join " + code_);
        }
    } else if (line.starts_with("hosted ")) {
        partner->Join(line.substr(7));
    } else if (line.starts_with("start ")) {
        started = true;
        ++bench_.started;
        // Matches start at scattered moments within a pass, as players do.
        due_ = Clock::now() + std::chrono::microseconds(bench_.random() % 16'667);
        Tick();
    } else if (line.starts_with("ended") || line.starts_with("desync")) {
        std::cerr << "salvo_server_load: a match ended: " << line << std::endl;
        broken = true;
        ++bench_.broken;
    }
}

// Waits for an absolute time and moves it on by exactly one pass, so a late wake-up does not slow
// the rate: a pass due at 100 ms but run at 105 ms is still followed by one due at 116.667 ms.
// After a longer delay the overdue passes go out one after another until the bot has caught up.
void Bot::Tick() {
    timer_.expires_at(due_);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (ec || self->broken) return;
        const int64_t pass = self->pass_++;
        std::string line = "pass " + std::to_string(pass);
        // The host orders on passes 7, 37, 67 and the guest on 22, 52, 82, so the two sides'
        // orders fall 15 passes apart.
        if (pass % 30 == (self->host_ ? 7 : 22)) line += " order 0,1,2 1200 -40";
        self->sentAt[static_cast<std::size_t>(pass) % 256] = Clock::now();
        self->Send(std::move(line));
        if (salvo::net::IsDigestPass(pass)) {
            // The text depends on the pass number alone, so both bots of a match report equal
            // digests for the same pass; a desync would count as a broken bot.
            self->Send("digest " + std::to_string(pass) + " 00000000000000" +
                       (pass % 120 == 0 ? "aa" : "bb"));
        }
        if (pass % 120 == 50) self->Send("ping " + std::to_string(pass));
        self->due_ += kPass;
        self->Tick();
    });
}

// A websocket stream allows one write at a time. A line queued during a write is sent by that
// write's handler, in order.
void Bot::Send(std::string line) {
    out_.push_back(std::move(line));
    if (!writing_) Write();
}

void Bot::Write() {
    writing_ = true;
    ws_.text(true);
    ws_.async_write(asio::buffer(out_.front()),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        self->writing_ = false;
                        if (ec) return;
                        self->out_.pop_front();
                        if (!self->out_.empty()) self->Write();
                    });
}

// /proc/PID: resident memory in kB, processor time in seconds.
long ResidentKb(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    // Reached when the status cannot be read or has no VmRSS line.
    return -1;
}

double CpuSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // The command name in parentheses may itself hold spaces or brackets, so fields are counted
    // from after the last one; the first read here is field 3.
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Seconds the process spent ready to run but waiting for a processor (the machine's other
// work): a figure taken while this is high measures the machine, not the server.
double WaitingSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double running = 0, waiting = 0;
    in >> running >> waiting;
    // The second figure is in nanoseconds.
    return waiting / 1e9;
}

// Takes the sample at rank q * (n - 1), rounded down, and turns microseconds into milliseconds: of
// 1000 samples, q = 0.99 picks index 989 and q = 1 the largest. It reorders v, which does not
// disturb later calls.
double Quantile(std::vector<uint32_t>& v, double q) {
    if (v.empty()) return 0;
    const auto at = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
    return v[at] / 1000.0;
}

void RunFor(asio::io_context& io, std::chrono::milliseconds time) {
    // A context that ran out of work stays stopped, and run_for would return at once without this.
    io.restart();
    io.run_for(time);
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0, serverPid = 0, matches = 0, seconds = 15;
    // Arguments are read in name and value pairs; an unknown name is skipped with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::stoi(argv[i + 1]);
        if (name == "--port") port = value;
        if (name == "--server-pid") serverPid = value;
        if (name == "--matches") matches = value;
        if (name == "--seconds") seconds = value;
    }
    if (port <= 0 || serverPid <= 0 || matches <= 0) {
        std::cerr
            << "usage: salvo_server_load --port PORT --server-pid PID --matches N [--seconds S]\n";
        return 2;
    }
    Bench bench;
    const tcp::endpoint at(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    // Must be read before the first bot connects, as the memory per match is the growth from here.
    const long idleKb = ResidentKb(serverPid);
    // The players come in groups of 50 matches, a few milliseconds apart.
    for (int m = 0; m < matches; ++m) {
        auto host = std::make_shared<Bot>(bench, bench.io, true);
        auto guest = std::make_shared<Bot>(bench, bench.io, false);
        // Both links are set before either bot starts, because the host's "hosted" handler uses
        // its partner unchecked.
        host->partner = guest.get();
        guest->partner = host.get();
        host->Start(at);
        guest->Start(at);
        bench.bots.push_back(host);
        bench.bots.push_back(guest);
        // Handlers run only inside RunFor, so this lets the group's connections advance before the
        // next 50 matches are added.
        if (m % 50 == 49) RunFor(bench.io, std::chrono::milliseconds(20));
    }
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (bench.started < 2 * matches && bench.broken == 0 && Clock::now() < deadline) {
        RunFor(bench.io, std::chrono::milliseconds(50));
    }
    if (bench.started < 2 * matches) {
        std::cerr << "salvo_server_load: " << bench.started / 2 << " of " << matches
                  << " matches started (" << bench.broken << " bots broken)" << std::endl;
        return 1;
    }
    RunFor(bench.io, std::chrono::seconds(2));  // settle
    const long loadedKb = ResidentKb(serverPid);
    int64_t receivedBefore = 0;
    for (const auto& b : bench.bots) receivedBefore += b->received;
    // Two sides at 60 passes a second make 120 samples a match each second; reserving them avoids
    // regrowing the vector while latencies are being taken.
    bench.latencyUs.reserve(static_cast<std::size_t>(matches) * 120 *
                            static_cast<std::size_t>(seconds));
    const double cpuBefore = CpuSeconds(serverPid);
    const double botsBefore = CpuSeconds(getpid());
    const double serverWaitBefore = WaitingSeconds(serverPid);
    const double botsWaitBefore = WaitingSeconds(getpid());
    const auto from = Clock::now();
    bench.measuring = true;
    RunFor(bench.io, std::chrono::seconds(seconds));
    bench.measuring = false;
    // The measured time, not the requested seconds, is the divisor for the rates below.
    const double wall = std::chrono::duration<double>(Clock::now() - from).count();
    const double cpu = CpuSeconds(serverPid) - cpuBefore;
    const double bots = CpuSeconds(getpid()) - botsBefore;
    const double serverWait = WaitingSeconds(serverPid) - serverWaitBefore;
    const double botsWait = WaitingSeconds(getpid()) - botsWaitBefore;
    int64_t receivedAfter = 0;
    for (const auto& b : bench.bots) receivedAfter += b->received;
    // With 100 matches, 180,000 passes received in 15 s give 12,000 a second, or 60 for each of
    // the 200 sides.
    const double passRate =
        static_cast<double>(receivedAfter - receivedBefore) / wall / (2.0 * matches);
    const double median = Quantile(bench.latencyUs, 0.5);
    const double p99 = Quantile(bench.latencyUs, 0.99);
    const double worst = Quantile(bench.latencyUs, 1.0);
    std::printf(
        "matches %d: server %.1f%% of a core, relay median %.3f ms, p99 %.3f ms, max %.1f ms, "
        "%.1f passes/s a side (60 due), memory %.1f kB a match (%ld kB idle, %ld kB loaded), "
        "server cpu %.2f us a pass relayed, bots %.1f%% of a core, waiting for a core: server "
        "%.0f%%, bots %.0f%% of the time, %d bots broken\n",
        matches, 100 * cpu / wall, median, p99, worst, passRate,
        static_cast<double>(loadedKb - idleKb) / matches, idleKb, loadedKb,
        1e6 * cpu / static_cast<double>(receivedAfter - receivedBefore), 100 * bots / wall,
        100 * serverWait / wall, 100 * botsWait / wall, bench.broken);
    return bench.broken == 0 ? 0 : 1;
}
