// The recordings of a network match: each game writes the match it stepped in the match
// server's format, and every such recording (blue's, red's, the server's) replays with every
// digest equal, or says where it breaks off or goes another way.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "match/command_text.h"
#include "net/pass_clock.h"
#include "net/protocol.h"
#include "platform/events/event_filter.h"
#include "platform/events/scripted_event_pump.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "recording/network_recording.h"
#include "recording/recording_reader.h"
#include "replay/replay.h"
#include "replay/state_digest.h"
#include "shell/form1.h"
#include "test_support.h"

namespace salvo::test {
namespace {

using recording::NetworkRecorder;

/// An append that keeps what it is given, counting the batches.
struct Kept {
    std::string text;
    int batches = 0;
    std::optional<std::string> failWith;  ///< the next append fails for this reason
    // The returned function holds a pointer to this object, so a Kept must outlive the recorder it
    // feeds and stay at the same address.
    std::function<std::optional<std::string>(std::string_view)> Append() {
        return [this](std::string_view lines) -> std::optional<std::string> {
            // Emptying the reason as it is returned makes one append fail and the next one
            // succeed. The failed batch is neither kept nor counted.
            if (failWith) return std::exchange(failWith, std::nullopt);
            text += lines;
            ++batches;
            return std::nullopt;
        };
    }
};

TEST(NetworkRecorderTest, WritesTheServersLinesWithItsOwnSide) {
    Kept out;
    NetworkRecorder recorder(out.Append(), 2718281828u, 20, Side::Enemy);
    EXPECT_EQ(out.text, "salvo-recording 3\nseed 2718281828\nversus red\nmatch-seconds 20\n")
        << "the head goes at once";
    // Digest lines come at multiples of 60 after pass 0, so the 0xdead handed in at passes 0, 1
    // and 59 must not show up in the text. Pass 1, which has no commands either, leaves no line at
    // all.
    recorder.Pass(0, "order 0,1 800 640", "", 0xdead);
    recorder.Pass(1, "", "", 0xdead);
    recorder.Pass(59, "pause", "order - 10 -4 ; resume", 0xdead);
    EXPECT_EQ(out.batches, 1) << "passes wait for the next digest";
    // Pass 60 completes the batch: the waiting lines of passes 0 and 59 go out together with its
    // own command and digest.
    recorder.Pass(60, "", "resume", 0xaa);
    EXPECT_EQ(out.batches, 2);
    recorder.Pass(120, "", "", 0x0123456789abcdef);
    // The end carries its own digest at whatever pass it falls on, here 121, which is no multiple
    // of 60.
    recorder.End(121, 0xbeef);
    recorder.Pass(122, "pause", "", 0);  // nothing after the last line
    EXPECT_EQ(out.text,
              "salvo-recording 3\nseed 2718281828\nversus red\nmatch-seconds 20\n"
              "0 blue order 0,1 800 640\n"
              "59 blue pause\n"
              "59 red order - 10 -4 ; resume\n"
              "60 red resume\n"
              "60 digest 00000000000000aa\n"
              "120 digest 0123456789abcdef\n"
              "121 end 000000000000beef\n");
    EXPECT_FALSE(recorder.Failure());
}

TEST(NetworkRecorderTest, StopsWithAWordTheReplayReadsAndNeverBeforeItsLastPass) {
    const std::string head = "salvo-recording 3\nseed 7\nversus blue\nmatch-seconds 600\n";
    struct Case {
        std::string why;
        int64_t pass;
        std::string last;
    };
    // Each case stops after passes 60 and 61 were recorded, so the stop line bears the larger of
    // 61 and the pass given: 70 stays 70, while 3 becomes 61. A smaller number would put the stop
    // line behind commands of a later pass.
    const Case cases[] = {
        {"forfeit-blue", 70, "70 stop forfeit-blue\n"},
        {"forfeit-red", 65, "65 stop forfeit-red\n"},
        {"desync", 60, "61 stop desync\n"},
        {"server-closing", 3, "61 stop server-closing\n"},  // passes up to 61 are written
        {"connection-lost", 61, "61 stop connection-lost\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Kept out;
        NetworkRecorder recorder(out.Append(), 7, 600, Side::Player);
        recorder.Pass(60, "", "", 1);
        recorder.Pass(61, "pause", "", 1);
        recorder.Stop(c.pass, c.why);
        // The pause of pass 61 was still waiting for a later digest, so Stop has to write it out
        // before its own line.
        EXPECT_EQ(out.text, head + "60 digest 0000000000000001\n61 blue pause\n" + c.last);
        // The text also goes through the reader, which ties the endings the recorder writes to
        // those the reader knows. A stop line makes the recording complete rather than cut.
        std::istringstream in(out.text);
        const recording::Recording read = recording::ReadRecording(in);
        EXPECT_FALSE(read.cut);
        EXPECT_EQ(read.items.back().kind, recording::RecordedItem::Kind::Stop);
    }
    Kept out;
    NetworkRecorder recorder(out.Append(), 7, 600, Side::Player);
    EXPECT_THROW(recorder.Stop(5, "display-lost"), std::invalid_argument)
        << "a game's own ending, which no network recording holds";
    EXPECT_THROW(recorder.Stop(5, "forfeit-green"), std::invalid_argument);
}

TEST(NetworkRecorderTest, AFailedWriteEndsTheFileWithALineSayingSo) {
    Kept out;
    NetworkRecorder recorder(out.Append(), 7, 600, Side::Player);
    recorder.Pass(59, "pause", "", 0);
    // The batch of pass 60 holds the pause of pass 59, the resume and the digest, and is lost as a
    // whole. The stop line then goes out by a second append, which works because Kept fails just
    // once.
    out.failWith = "No space left on device";
    recorder.Pass(60, "resume", "", 0);
    ASSERT_TRUE(recorder.Failure());
    EXPECT_EQ(*recorder.Failure(), "No space left on device");
    // After the failure the recorder adds nothing more, so neither this digest nor the end follows
    // the stop line.
    recorder.Pass(120, "", "", 0);
    recorder.End(130, 0);
    EXPECT_EQ(out.text,
              "salvo-recording 3\nseed 7\nversus blue\nmatch-seconds 600\n60 stop write-failed\n");
}

TEST(NetworkRecordingReaderTest, ReadsTheVersusLineAndRefusesWhatANetworkMatchLacks) {
    const auto read = [](const std::string& text) {
        std::istringstream in(text);
        return recording::ReadRecording(in);
    };
    // Gives the reader's complaint, or an empty text if the reader accepted the recording. No
    // expected message can be found in an empty text, so an accepted recording fails its case.
    const auto refusal = [&](const std::string& text) -> std::string {
        try {
            read(text);
        } catch (const recording::RecordingError& e) {
            return e.what();
        }
        return "";
    };
    const std::string v3 = "salvo-recording 3\nseed 7\n";
    const std::string tail =
        "match-seconds 20\n5 blue pause\n5 red resume\n60 digest "
        "00000000000000aa\n61 stop forfeit-red\n";
    struct Seen {
        std::string line;
        std::optional<Side> view;
    };
    // A bare "versus" gives blue's view, just as "versus blue" does. Without the line the view
    // stays empty, and the body holds what a network match's recording may not: a title line and a
    // digest at pass 0.
    for (const Seen& c : {Seen{"versus\n", Side::Player}, Seen{"versus blue\n", Side::Player},
                          Seen{"versus red\n", Side::Enemy}, Seen{"", std::nullopt}}) {
        SCOPED_TRACE(c.line);
        const std::string body = c.line.empty() ? "title start\n0 digest 00000000000000aa\n"
                                                  "5 blue pause\n5 stop network-match\n"
                                                : tail;
        const recording::Recording r = read(v3 + c.line + body);
        EXPECT_EQ(r.versus, c.view);
        EXPECT_FALSE(r.cut);
    }
    struct Refused {
        std::string text;
        std::string says;
    };
    const std::string head = v3 + "versus red\n";
    // Within a pass blue's line comes before red's, with one line for each side. The digest of
    // pass 60 must stand before anything that follows it, be it a command at 61 or an end at 60
    // itself. Endings belong to one kind of recording: "network-match" is refused after a "versus"
    // line, "forfeit-red" without one.
    const Refused cases[] = {
        {"salvo-recording 2\nseed 7\nversus\n", "bad pass \"versus\""},
        {v3 + "versus green\n", "expected \"versus\", \"versus blue\" or \"versus red\""},
        {v3 + "versus\nversus\n", "a second \"versus\" line"},
        {v3 + "match-seconds 20\nversus\n", "\"versus\" after \"match-seconds\""},
        {head + "title start\n", "has no title"},
        {head + "3 clock 16\n", "no clock readings"},
        {head + "3 camera 0 0\n", "\"camera\" has no place in a network match's recording"},
        {head + "3 red pause\n3 blue resume\n", "a line of blue after red's in pass 3"},
        {head + "3 blue pause\n3 blue resume\n", "a line of blue after its own in pass 3"},
        {head + "61 blue pause\n", "the digest of pass 60 is missing"},
        {head + "0 digest 00000000000000aa\n", "a digest at pass 0 where none belongs"},
        {head + "60 end 00000000000000aa\n", "the digest of pass 60 is missing"},
        {head + "30 end 00000000000000aa hangup\n", "unknown ending \"hangup\""},
        {head + "30 stop display-lost\n", "unknown ending \"display-lost\""},
        {head + "30 stop network-match\n", "unknown ending \"network-match\""},
        {v3 + "title start\n0 digest 00000000000000aa\n5 stop forfeit-red\n",
         "unknown ending \"forfeit-red\""},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NE(refusal(c.text).find(c.says), std::string::npos) << refusal(c.text);
    }
}

// ---- two games in lockstep ---------------------------------------------------------------

/// What both games send each other: each side's commands of each pass, as the protocol's text.
struct Wire {
    // Guards `sent`, which both game threads read and fill. The `gone` flags are atomic because
    // they are read after the lock is released.
    std::mutex mutex;
    // An entry with an empty text says that the side has no commands for that pass. A missing
    // entry says that the pass was not sent yet, and makes the other side wait.
    std::map<int64_t, std::string> sent[2];
    std::atomic<bool> gone[2] = {false, false};  ///< that side steps no more
};

int Index(Side side) {
    return side == Side::Player ? 0 : 1;
}

/// One game's end of the wire: it sends its player's commands ahead by an input delay that
/// changes as it goes, steps a pass once both sides' are here, and sometimes is not due yet.
/// Its player gives random orders and pauses and resumes the match now and then.
class WireSource final : public LockstepSource {
  public:
    WireSource(Wire& wire, Side local, net::PassClock& clock, uint32_t seed)
        : wire_(wire), local_(local), clock_(clock), rng_(seed), player_(seed + 10) {}

    // Must be called before the first NextPass: Play, Stepped and Ended use these pointers without
    // a check.
    void Watch(Form1& form, NetworkRecorder& recorder) {
        form_ = &form;
        recorder_ = &recorder;
    }

    // An empty result means that the pass is not due yet or that this source has finished. While
    // waiting, the same pass is tried again at the next call, as `next_` moves on only when a pass
    // is handed out.
    std::optional<LockstepPass> NextPass() override {
        if (Finished()) return std::nullopt;
        const int64_t pass = next_;
        Play(pass);
        const int me = Index(local_);
        std::unique_lock lock(wire_.mutex);
        if (Chance(80)) delay_ = 1 + static_cast<int>(rng_() % 6);
        // Sends each pass up to pass + delay_ once and in order. Waiting commands go with the
        // first pass sent and the rest go empty. With a delay of 3, pass 0 sends 0 to 3 and pass 1
        // sends 4, so an order given at pass 1 acts at pass 4. If the delay then drops from 6 to 2
        // with pass 15 already sent, nothing goes out before pass 14, and new commands wait in
        // `given_`.
        for (; nextToSend_ <= pass + delay_; ++nextToSend_) {
            wire_.sent[me][nextToSend_] = CommandsText(given_);
            given_.clear();
        }
        const auto theirs = wire_.sent[1 - me].find(pass);
        const bool missing = theirs == wire_.sent[1 - me].end();
        // The chance is drawn only when the other side's text is here, so the number of draws from
        // `rng_` hangs on the timing of the threads. The player's choices therefore come from a
        // generator of their own.
        if (missing || Chance(40)) {
            // Released before the sleep, or the other thread could not send the very pass this one
            // is waiting for.
            lock.unlock();
            ++waits_;
            // A pass of the other's that will never come: it ended before this one, or hung.
            if (!stuck_ && missing &&
                (wire_.gone[1 - me] || std::chrono::steady_clock::now() > deadline_)) {
                stuck_ = true;  // the other game steps no more: the two went apart
                // Marks this side as gone too, so that the other game gives up as well if it waits
                // for a pass of ours, instead of sitting out its deadline.
                wire_.gone[me] = true;
                form_->LockstepOver("the other game steps no more");  // the window stops
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            return std::nullopt;
        }
        // Our own text is there because the delay is at least 1, so the loop above has sent beyond
        // this pass. Both texts are copied under the lock, since the other thread may be adding to
        // its map.
        texts_[me] = wire_.sent[me].at(pass);
        texts_[1 - me] = theirs->second;
        lock.unlock();
        clock_.AtPass(pass);
        ++next_;
        // Even this player's own commands are read back from their text, so both games step
        // exactly what went over the wire, blue's side first.
        return LockstepPass{pass, ReadCommands(texts_[0], Side::Player),
                            ReadCommands(texts_[1], Side::Enemy)};
    }
    std::string Waiting() const override { return "the other player"; }
    bool Give(const Command& command) override {
        given_.push_back(command);
        return true;
    }
    bool Behind() const override { return false; }
    void Stepped(int64_t pass) override {
        // `texts_` still holds the commands of this pass, because NextPass overwrites them only
        // when it hands out the next one.
        const uint64_t digest = headless::MatchDigest(form_->match);
        recorder_->Pass(pass, texts_[0], texts_[1], digest);
        if (net::IsDigestPass(pass)) digests[pass] = digest;
    }
    void Ended(int64_t pass) override {
        const uint64_t digest = headless::MatchDigest(form_->match);
        recorder_->End(pass, digest);
        digests[pass] = digest;
        endPass = pass;
        // Frees the other game from waiting for a pass beyond this end, as it would if the two
        // matches had gone apart.
        wire_.gone[Index(local_)] = true;
    }
    void Again() override {}
    void Leave() override {}

    bool Finished() const { return endPass || stuck_; }
    bool Stuck() const { return stuck_; }

    std::map<int64_t, uint64_t> digests;  ///< every 60th pass's and the end's
    std::optional<int64_t> endPass;
    int64_t pauses = 0, resumes = 0, orders = 0, waits_ = 0;

  private:
    bool Chance(unsigned oneIn) { return rng_() % oneIn == 0; }

    /// The player, once at each pass the window is about to step: random orders, and a pause
    /// at two passes of its own, which the other player resumes a little later.
    void Play(int64_t pass) {
        // NextPass comes back to the same pass while it waits. Drawing again each time would make
        // the player's choices depend on the timing of the threads.
        if (pass == played_) return;
        played_ = pass;
        std::uniform_int_distribution<int> coordinate(0, 2399);
        if (player_() % 25 == 0) {
            Order order{local_,
                        {},
                        static_cast<int16_t>(coordinate(player_)),
                        static_cast<int16_t>(coordinate(player_))};
            for (int16_t robot = 0; robot <= kLastRobot; ++robot)
                if (player_() % 2 == 0) order.robots.push_back(robot);
            Give(order);
            ++orders;
        }
        const bool paused = form_->Paused();
        // Cleared on the change from standing to running, not whenever the match runs: a pause
        // acts some passes after it is given, and until then the match still runs with this flag
        // set.
        if (wasPaused_ && !paused) pausedLast_ = false;  // resumed
        wasPaused_ = paused;
        standing_ = paused ? standing_ + 1 : 0;
        // Blue pauses at passes 100 and 500, red at 300 and 700, all within the 720 running passes
        // of a 12-second match. As each resumes the other's pauses, both sides come to two pauses
        // and two resumes.
        const int64_t first = local_ == Side::Player ? 100 : 300;
        if (!paused && (pass == first || pass == first + 400)) {
            Give(Pause{local_});
            ++pauses;
            pausedLast_ = true;
        }
        // Equality gives one resume for each pause: the match stands a little longer until the
        // resume acts, and `standing_` counts on to 41 and beyond.
        if (standing_ == 40 && !pausedLast_) {
            Give(Resume{local_});
            ++resumes;
        }
    }

    Wire& wire_;
    Side local_;
    net::PassClock& clock_;
    std::mt19937 rng_;     ///< the wire's: the delay, a pass not due yet
    std::mt19937 player_;  ///< the player's, once a pass whatever the wire does
    int64_t played_ = -1;
    int64_t standing_ = 0;     ///< passes the match has stood, as this player saw it
    bool pausedLast_ = false;  ///< this player's own pause stands: the other resumes it
    bool wasPaused_ = false;
    Form1* form_ = nullptr;
    NetworkRecorder* recorder_ = nullptr;
    int64_t next_ = 0;
    int64_t nextToSend_ = 0;
    int delay_ = 3;
    std::vector<Command> given_;
    std::string texts_[2];
    bool stuck_ = false;
    std::chrono::steady_clock::time_point deadline_ =
        std::chrono::steady_clock::now() + std::chrono::seconds(600);  // the sanitizers are slow
};

/// The network match begins at the first pump of the title, as the game's own filter does it.
class MatchStarter final : public platform::EventFilter {
  public:
    std::function<void()> begin;
    void Pumped() override {
        // The function is taken out before it runs, so the match begins once even if beginning it
        // pumps again.
        if (begin) std::exchange(begin, nullptr)();
    }
    bool Pass(const platform::Notification&) override { return true; }
};

constexpr uint32_t kSeed = 424242;
constexpr int kSeconds = 12;

/// One of the two games, on the headless platform, with a wrapped clock of its own.
struct NetworkGame {
    // The scripted pump asks the form for its pass number through `this`, because the form is
    // declared last and does not exist yet. Nothing may ask for that number before construction is
    // done.
    NetworkGame(Wire& wire, Side side, uint32_t machineMs)
        : clock(machine),
          source(wire, side, clock, side == Side::Player ? 1u : 2u),
          recorder(out.Append(), kSeed, kSeconds, side),
          scripted(machine, [this] { return form.PassNumber(); }),
          pump(clock, scripted, {&starter}),
          random(99 + machineMs),  // whatever each drew before, the match draws from the seed
          form({display, pump, clock, random, sound, music}, AssetDir()) {
        // Red's machine clock starts an hour ahead of blue's, so a match that leaned on machine
        // time would differ between the two games.
        machine.Advance(machineMs);
        source.Watch(form, recorder);
        starter.begin = [this, side] {
            clock.BeginMatch();
            form.BeginLockstepMatch(source, kSeed, kSeconds, side);
        };
        form.playerLoop.on = true;
    }

    // The match begins inside the pumping, through the starter. The source is asked before each
    // wait, so the loop ends once the match is over or stuck, even if the form has not unloaded
    // itself.
    void Play() {
        form.Load();
        form.Paint();
        while (!form.Unloaded()) {
            if (source.Finished()) {
                form.Unload();
                break;
            }
            pump.WaitForEvents();
            pump.DoEvents();
        }
    }

    platform::ManualClock machine;
    net::PassClock clock;
    Kept out;
    WireSource source;
    NetworkRecorder recorder;
    platform::MemoryDisplay display;
    platform::ScriptedEventPump scripted;
    MatchStarter starter;
    platform::FilteredEventPump pump;
    platform::Random random;
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    Form1 form;
};

struct Replayed {
    headless::ReplayOutcome outcome;
    Side view = Side::Player;
    std::string said;
};

Replayed Replay(const std::string& text) {
    std::istringstream in(text);
    Replayed r;
    r.outcome = headless::ReplayMatch(in, AssetDir(),
                                      [&](const Form1& form) { r.view = form.LocalSide(); });
    r.said = headless::DescribeOutcome(r.outcome);
    return r;
}

/// The head and the lines of passes up to `pass`.
std::string UpToPass(const std::string& text, int64_t pass) {
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (!std::isdigit(static_cast<unsigned char>(line[0])) || std::stoll(line) <= pass)
            kept += line + '\n';
    return kept;
}

class TwoGamesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The wire lives only while the games play. Both sources keep a reference to it
        // afterwards, so the tests may read their results but must not step them again.
        Wire wire;
        blue_ = new NetworkGame(wire, Side::Player, 0);
        red_ = new NetworkGame(wire, Side::Enemy, 3'600'000);
        // The games have to run at the same time: one alone would stand at the first pass for want
        // of the other's commands. The join below makes red's results complete before a test reads
        // them.
        std::thread redThread([] { red_->Play(); });
        blue_->Play();
        redThread.join();
    }
    static void TearDownTestSuite() {
        delete blue_;
        delete red_;
    }
    static NetworkGame* blue_;
    static NetworkGame* red_;
};
NetworkGame* TwoGamesTest::blue_ = nullptr;
NetworkGame* TwoGamesTest::red_ = nullptr;

TEST_F(TwoGamesTest, BothGamesPlayTheSameMatchAndRecordItAlike) {
    const WireSource& b = blue_->source;
    const WireSource& r = red_->source;
    ASSERT_FALSE(b.Stuck() || r.Stuck()) << "the games went apart";
    ASSERT_TRUE(b.endPass && r.endPass);
    EXPECT_EQ(*b.endPass, *r.endPass);
    EXPECT_EQ(b.digests, r.digests);
    EXPECT_GT(*b.endPass, kSeconds * 60) << "the pauses held the clock";
    // What the players did: orders, and pauses and resumes from both sides.
    for (const WireSource* s : {&b, &r}) {
        EXPECT_GT(s->orders, 10);
        EXPECT_EQ(s->pauses, 2);
        EXPECT_EQ(s->resumes, 2);
        EXPECT_GT(s->waits_, 0);
    }
    const std::string& blueText = blue_->out.text;
    const std::string& redText = red_->out.text;
    EXPECT_NE(blueText.find("\nversus blue\n"), std::string::npos);
    std::string asBlue = redText;
    // The 12 is the length of "\nversus red\n" with both line breaks, so the rest of red's text
    // stays as it was for the comparison.
    asBlue.replace(asBlue.find("\nversus red\n"), 12, "\nversus blue\n");
    EXPECT_EQ(asBlue, blueText) << "the two files differ only in the side";
    EXPECT_NE(blueText.find(" blue pause"), std::string::npos);
    EXPECT_NE(blueText.find(" red pause"), std::string::npos);
    const std::string last =
        std::to_string(*b.endPass) + " end " + net::DigestHex(b.digests.at(*b.endPass)) + "\n";
    EXPECT_TRUE(blueText.ends_with(last)) << "the last line: " << last;
}

TEST_F(TwoGamesTest, EveryRecordingOfTheMatchReplaysWithEveryDigestEqual) {
    // The server's recording names no side. It is made here from blue's text by shortening the 13
    // characters of its "versus blue" line.
    std::string server = blue_->out.text;
    server.replace(server.find("\nversus blue\n"), 13, "\nversus\n");
    const struct {
        const char* name;
        std::string text;
        Side view;
    } cases[] = {
        {"blue's", blue_->out.text, Side::Player},
        {"red's", red_->out.text, Side::Enemy},
        {"the server's", server, Side::Player},
    };
    const int64_t end = *blue_->source.endPass;
    // Passes count from 0, and the digests are those at multiples of 60 plus the one of the end.
    // An end at pass 1000 gives 1001 passes and 16 + 1 = 17 digests.
    const std::string expected = "replay matched: " + std::to_string(end + 1) + " passes, " +
                                 std::to_string(end / 60 + 1) + " digests equal";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Replayed r = Replay(c.text);
        EXPECT_EQ(r.said, expected);
        EXPECT_EQ(r.view, c.view) << "the replay shows the recorded side's view";
        EXPECT_FALSE(r.outcome.stoppedAt);
    }
}

TEST_F(TwoGamesTest, AReplayFindsADamagedDigestAtItsPass) {
    std::string text = red_->out.text;
    // The leading line break keeps a line such as "1240 digest" from matching. The text searched
    // for is 12 characters long, so line + 12 is the first digit of the digest.
    const size_t line = text.find("\n240 digest ");
    ASSERT_NE(line, std::string::npos);
    char& digit = text[line + 12];
    digit = digit == '0' ? '1' : '0';
    const Replayed r = Replay(text);
    ASSERT_TRUE(r.outcome.difference);
    EXPECT_EQ(r.outcome.difference->pass, 240);
    EXPECT_NE(r.said.find("the state differs from the recording's digest (recording line"),
              std::string::npos)
        << r.said;
    // The digests of passes 60, 120 and 180 were equal before the damaged one.
    EXPECT_EQ(r.outcome.digests, 3u);

    // A pass's commands taken away: the match goes another way at the next digest at latest.
    std::string missing = blue_->out.text;
    // Takes the first order after the digest of pass 300 and erases its whole line with the line
    // break. Everything up to that digest is unchanged, so the difference must show later than
    // pass 300.
    const size_t order = missing.find(" order ", missing.find("\n300 digest"));
    ASSERT_NE(order, std::string::npos);
    const size_t from = missing.rfind('\n', order) + 1;
    missing.erase(from, missing.find('\n', order) + 1 - from);
    const Replayed m = Replay(missing);
    ASSERT_TRUE(m.outcome.difference) << m.said;
    EXPECT_GT(m.outcome.difference->pass, 300);
}

TEST_F(TwoGamesTest, ARecordingCutShortOrStoppedReplaysUpToWhereItStops) {
    const std::string& whole = blue_->out.text;
    // Broken off in the middle of a line after the digest of pass 360.
    const size_t cut = whole.find("\n420 digest ") + 6;
    const Replayed c = Replay(whole.substr(0, cut));
    EXPECT_FALSE(c.outcome.difference) << c.said;
    // The replay goes back to the last complete digest. Passes 361 to 419 are not replayed, even
    // where their commands stand in the text, which leaves passes 0 to 360 and the digests of 60
    // to 360.
    EXPECT_EQ(c.said, "the recording stops at pass 360: 361 passes replayed, 6 digests equal");

    // Stopped after pass 400: blue left.
    const Replayed s = Replay(UpToPass(whole, 400) + "400 stop forfeit-blue\n");
    EXPECT_FALSE(s.outcome.difference) << s.said;
    EXPECT_EQ(s.said, "the recording stops at pass 400: 401 passes replayed, 6 digests equal");
    ASSERT_TRUE(s.outcome.summary.last);
    EXPECT_EQ(s.outcome.summary.last->ending, recording::Ending::ForfeitBlue);
}

}  // namespace
}  // namespace salvo::test
