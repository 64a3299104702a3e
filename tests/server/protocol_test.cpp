// The message reader: a table of lines it takes (and writes back byte for byte) and lines it
// refuses; the invite codes; the site's paths; the recordings' bound.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "net/invite_code.h"
#include "net/protocol.h"
#include "server/recordings.h"
#include "server/site.h"

namespace salvo::test {
namespace {

using net::Message;

// The direction belongs to the line, because client and server messages are read by different
// functions and "pass" has a different form in each.
struct Line {
    const char* text;
    bool fromClient;
};

TEST(Protocol, GoodLinesAreReadAndWrittenBackAsTheyCame) {
    // Many rows stand on a limit: eight digits for a pass, 16-bit coordinates, 2^32 - 1 for a
    // start number and 2^64 - 1 for a ping. The digest rows use multiples of 60, while "end" takes
    // a number such as 36061 that is none.
    const Line good[] = {
        {"hello 1 desktop", true},
        {"hello 1 page", true},
        {"host", true},
        {"join a-bazo-kilu-mota-rigu-sadi-vopa", true},
        {"join zz-baba-hihi-zuzu-vovo-titi-sasa", true},
        {"pass 0", true},
        {"pass 99999999 pause", true},
        {"pass 12 order 0,1,2,3,4,5 -32768 32767", true},
        {"pass 12 order 5 0 -1 ; pause ; resume ; order 3,0 7 8", true},
        {"pass 12 order - 431 120", true},  // nobody selected: still an answer drawn
        {"digest 60 0123456789abcdef", true},
        {"digest 36000 ffffffffffffffff", true},
        {"end 0 0000000000000000", true},
        {"end 36061 00000000000000ff", true},
        {"ping 0", true},
        {"ping 18446744073709551615", true},
        {"again", true},
        {"leave", true},
        {"welcome 1", false},
        {"hosted a-bazo-kilu-mota-rigu-sadi-vopa", false},
        {"start 0 blue 600", false},
        {"start 4294967295 red 1", false},
        {"pass 3 blue", false},
        {"pass 3 red order 1 -5 5 ; resume", false},
        {"desync 60", false},
        {"pong 12", false},
        {"peer-rtt 150", false},
        {"ended finished", false},
        {"ended server-closing", false},
        {"ended forfeit red", false},
        {"ended left blue", false},
        {"refused no-such-match", false},
        {"refused version", false},
    };
    for (const Line& line : good) {
        SCOPED_TRACE(line.text);
        const net::Parsed parsed = line.fromClient ? net::ParseClientMessage(line.text)
                                                   : net::ParseServerMessage(line.text);
        // The message is dereferenced on the next line, so a refused line has to stop the test
        // here.
        ASSERT_TRUE(parsed.message) << parsed.error;
        // Getting the same bytes back means that a message has one written form. That is why the
        // reader refuses spellings such as "01" or "+1", which would come back changed.
        EXPECT_EQ(net::Format(*parsed.message), line.text);
        // The other end never takes it.
        const net::Parsed other = line.fromClient ? net::ParseServerMessage(line.text)
                                                  : net::ParseClientMessage(line.text);
        // The forms stay disjoint even where the first word is shared: "pass 3 blue" names a side
        // and is read from a server, "pass 0" names none and is read from a client.
        EXPECT_FALSE(other.message);
    }
}

TEST(Protocol, TheFieldsAreWhatTheLineSays) {
    const auto pass = net::ParseClientMessage("pass 7 order 4,2 -300 40 ; pause");
    ASSERT_TRUE(pass.message);
    EXPECT_EQ(pass.message->kind, Message::Kind::pass);
    EXPECT_EQ(pass.message->pass, 7);
    ASSERT_EQ(pass.message->commands.size(), 2u);
    // Robots keep the order in which they were written; 4,2 is not sorted into 2,4.
    EXPECT_EQ(pass.message->commands[0].robots, (std::vector<uint8_t>{4, 2}));
    EXPECT_EQ(pass.message->commands[0].x, -300);
    EXPECT_EQ(pass.message->commands[0].y, 40);
    EXPECT_EQ(pass.message->commands[1].kind, net::Command::Kind::pause);
    const auto digest = net::ParseClientMessage("digest 120 00000000000000ff");
    ASSERT_TRUE(digest.message);
    // The sixteen hexadecimal digits are read as one 64-bit number, so the leading zeros vanish in
    // the value and Format has to put them back.
    EXPECT_EQ(digest.message->digest, 0xffu);
    const auto start = net::ParseServerMessage("start 42 red 20");
    ASSERT_TRUE(start.message);
    EXPECT_EQ(start.message->number, 42u);
    EXPECT_EQ(start.message->side, net::Side::red);
    EXPECT_EQ(start.message->seconds, 20);
}

TEST(Protocol, BadLinesAreRefused) {
    const std::string tooLong = "pass 1 " + std::string(1020, 'x');
    std::string longestOrders = "pass 1";
    while (longestOrders.size() < net::kMaxMessageBytes + 10) longestOrders += " ; pause";
    // Many rows differ from a good line in a single detail: spacing, case, a second spelling of a
    // number, a value one past its range, or a robot named twice. The row with a zero byte passes
    // its length of 5, since a string built from the bare literal would end at that byte and
    // become the valid "host".
    const std::vector<std::string> bad{
        "",
        " host",
        "host ",
        "pass  1",
        "host\n",
        "host\r",
        "hello 1 desktop\x7f",
        "hello 1 d\xc3\xa9sktop",
        std::string("host\0", 5),
        "HOST",
        "hello",
        "hello 1",
        "hello one desktop",
        "hello 01 desktop",
        "hello 1 Desktop",
        "hello 1 averyveryverylongname",
        "host now",
        "join",
        "join A-BAZO-KILU-MOTA-RIGU-SADI-VOPA",  // the reader takes the written form only
        "join a-bazo-kilu-mota-rigu-sadi",
        "join a-bazo-kilu-mota-rigu-sadi-vope",  // e is no vowel of a code
        "join a bazo-kilu-mota-rigu-sadi-vopa",
        "pass",
        "pass -1",
        "pass +1",
        "pass 01",
        "pass 100000000",
        "pass 1 red",  // a client never names a side
        "pass 1 blue order 0 1 1",
        "pass 1 order",
        "pass 1 order 0 1",
        "pass 1 order 6 1 1",
        "pass 1 order 0,0 1 1",
        "pass 1 order 0,,1 1 1",
        "pass 1 order ,0 1 1",
        "pass 1 order 0, 1 1",
        "pass 1 order -,0 1 1",
        "pass 1 order -- 1 1",
        "pass 1 order 0 32768 1",
        "pass 1 order 0 1 -32769",
        "pass 1 order 0 -0 1",
        "pass 1 order 0 01 1",  // a recording's line reads it; a message writes 1 one way
        "pass 1 order 0 1.5 1",
        "pass 1 pause ;",
        "pass 1 ; pause",
        "pass 1 pause ; ; resume",
        "pass 1 pause resume",
        "pass 1 pause;resume",
        "pass 1 jump",
        tooLong,
        longestOrders,
        "digest 61 0123456789abcdef",
        "digest 0 0123456789abcdef",
        "digest 60 0123456789ABCDEF",
        "digest 60 0123456789abcde",
        "digest 60 0123456789abcdefa",
        "digest 60 0123456789abcdeg",
        "end 60",
        "ping",
        "ping 18446744073709551616",
        "ping -1",
        "again please",
        "pong 1",
    };
    for (const std::string& line : bad) {
        SCOPED_TRACE(line);
        const net::Parsed parsed = net::ParseClientMessage(line);
        EXPECT_FALSE(parsed.message);
        EXPECT_FALSE(parsed.error.empty());
        // A close frame's payload is limited to 125 bytes, two of which hold the status code,
        // leaving 123 for the reason. The bound of 120 stays below that for the longest error
        // here.
        EXPECT_LE(parsed.error.size(), 120u);  // fits a WebSocket close reason
    }
    // Server lines have limits of their own: the match length runs from 1 to 600 seconds, and
    // 4294967296 is one more than 32 bits can hold. A reason for "refused" is made of lower-case
    // words joined by single hyphens, so "a--b" and "-a" fail.
    for (const char* line :
         {"start 1 green 600", "start 1 blue 0", "start 1 blue 601", "start 4294967296 blue 1",
          "pass 1", "ended", "ended forfeit", "ended forfeit purple", "ended finished blue",
          "refused", "refused No", "refused -a", "refused a--b", "refused a b"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(net::ParseServerMessage(line).message);
    }
}

// The close reason a faulty pass earns names what is wrong with the first command that is
// wrong, as its words are read from the front: "order 1 2 ; pause" is an order whose y is ";".
TEST(Protocol, AFaultyPassIsRefusedForItsFirstFault) {
    // In "pause ; order 0 1" the first command is fine and the second is short of a word, so that
    // one is named. In "order 0 1 2 3" the order takes four words and the next, "3", is not the
    // separator, which makes it a joining fault and not a bad point.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"pass 1 jump", "pass: not a command (order, pause, resume)"},
        {"pass 1 pause ; order 0 1", "pass: an order needs robots, x and y"},
        {"pass 1 order 0,0 x 1",
         "pass: an order's robots are 0 to 5, comma-separated, none twice, or -"},
        {"pass 1 order 0 1 2,3", "pass: an order's point is two whole numbers, -32768 to 32767"},
        {"pass 1 order 1 2 ; pause",
         "pass: an order's point is two whole numbers, -32768 to 32767"},
        {"pass 1 order 0 1 2 3", "pass: commands are joined by \" ; \""},
        {"pass 1 pause ;", "pass: commands are joined by \" ; \""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The whole text is compared and not just its presence, because the reason is what the
        // other end gets to see.
        EXPECT_EQ(net::ParseClientMessage(c.line).error, c.reason);
    }
}

// One command's words, as a pass message reads them and as a recording's line does: the
// command at the front and the words it took, or the fault and the word at fault.
TEST(Protocol, ACommandsWordsAreReadTheWayTheReaderAsks) {
    using Fault = net::CommandFault::Kind;
    // The default reading is the strict one: a number has one spelling, and words after the
    // command are left for the caller, who expects " ; " there.
    constexpr net::CommandReading kMessage{};
    // A recording's line accepts "007" and "-0", but it holds one command, so leftover words count
    // as a fault.
    constexpr net::CommandReading kRecording{.paddedNumbers = true, .wholeCommand = true};
    // The two expected results. The y of 0 is chosen so that "-0" can be tried: a recording reads
    // it as 0, a message refuses it.
    net::Command pause;
    pause.kind = net::Command::Kind::pause;
    net::Command order;
    order.robots = {3, 0};
    order.x = 7;
    order.y = 0;
    // Rows with a command give the number of words it took; rows without one give 0 and the fault.
    // The two readings differ in order too: for "order 6 1 2 3" a recording finds the extra word
    // first, while a message stops at robot 6. In "0,,1" the word at fault is the empty piece
    // between the commas.
    const struct {
        std::vector<std::string_view> words;
        net::CommandReading reading;
        std::optional<net::Command> command;
        std::size_t used;
        Fault fault;
        std::string_view word;
    } cases[] = {
        {{"pause", ";", "resume"}, kMessage, pause, 1, {}, {}},
        {{"order", "3,0", "7", "0", ";"}, kMessage, order, 4, {}, {}},
        {{"order", "3,0", "007", "-0"}, kRecording, order, 4, {}, {}},
        {{"order", "3,0", "007", "0"}, kMessage, {}, 0, Fault::x, "007"},
        {{"order", "3,0", "7", "-0"}, kMessage, {}, 0, Fault::y, "-0"},
        {{"order", "3,0", "7", "32768"}, kRecording, {}, 0, Fault::y, "32768"},
        {{"pause", "now"}, kRecording, {}, 0, Fault::wordCount, "pause"},
        {{"order", "6", "1", "2", "3"}, kRecording, {}, 0, Fault::wordCount, "order"},
        {{"order", "6", "1", "2", "3"}, kMessage, {}, 0, Fault::robot, "6"},
        {{"order", "0,,1", "1", "2"}, kMessage, {}, 0, Fault::robot, ""},
        {{"order", "0,5,0", "1", "2"}, kRecording, {}, 0, Fault::robotTwice, "0"},
        {{"order", "0", "1"}, kMessage, {}, 0, Fault::wordCount, "order"},
        {{"Pause"}, kRecording, {}, 0, Fault::name, "Pause"},
    };
    for (const auto& c : cases) {
        std::string text;
        // The joined text serves the trace alone; the reader gets the separate words.
        for (const std::string_view word : c.words) text += std::string(word) + ' ';
        SCOPED_TRACE(text);
        const net::CommandRead read = net::ReadCommand(c.words, c.reading);
        EXPECT_EQ(read.command, c.command);
        EXPECT_EQ(read.words, c.used);
        // Rows that succeed leave their fault fields empty in the table, so there is nothing to
        // compare for them.
        if (c.command) continue;
        EXPECT_EQ(read.fault.kind, c.fault);
        EXPECT_EQ(read.fault.word, c.word);
    }
}

TEST(InviteCode, CarriesItsInstanceAndSeventyTwoBits) {
    // 72 bits are nine bytes, written as six groups of four letters. A syllable holds six bits,
    // four in the consonant and two in the vowel, so zeros give "ba" and ones give "zu".
    std::array<uint8_t, net::kCodeRandomBytes> zeros{}, ones{};
    ones.fill(0xff);
    EXPECT_EQ(net::MakeInviteCode("a", zeros), "a-baba-baba-baba-baba-baba-baba");
    EXPECT_EQ(net::MakeInviteCode("east", ones), "east-zuzu-zuzu-zuzu-zuzu-zuzu-zuzu");
    // Each of the 72 bits changes the code.
    std::set<std::string> codes{net::MakeInviteCode("a", zeros)};
    // Sets one bit at a time in an otherwise zero array: bit 13 is byte 1 with the value 32.
    for (std::size_t bit = 0; bit < 72; ++bit) {
        auto random = zeros;
        random[bit / 8] = static_cast<uint8_t>(1u << (bit % 8));
        const std::string code = net::MakeInviteCode("a", random);
        // A code as it is made must already be in normal form, or a typed copy would not match the
        // stored one.
        EXPECT_EQ(net::NormalizeInviteCode(code), code);
        codes.insert(code);
    }
    // The zero code and 72 others. The set drops duplicates, so a smaller count would mean that
    // some bit is lost or that two inputs share a code.
    EXPECT_EQ(codes.size(), 73u);
    EXPECT_EQ(net::InstanceOfCode("east-zuzu-zuzu-zuzu-zuzu-zuzu-zuzu"), "east");
}

TEST(InviteCode, WhatAPersonTypesBecomesTheCode) {
    const std::string code = "a-bazo-kilu-mota-rigu-sadi-vopa";
    // Capitals, spaces, underscores and runs of mixed separators reduce to lower case with single
    // hyphens, and blanks at either end are dropped.
    for (const char* typed :
         {"a-bazo-kilu-mota-rigu-sadi-vopa", "A BAZO KILU MOTA RIGU SADI VOPA",
          " a  bazo_kilu-mota - rigu sadi vopa ", "a-Bazo-Kilu-Mota-Rigu-Sadi-Vopa"}) {
        EXPECT_EQ(net::NormalizeInviteCode(typed), code) << typed;
    }
    // Forgiveness ends at the structure: six groups of two syllables, letters that exist in the
    // code's alphabet ("cola" has a c) and a valid instance name of at most 16 letters. A line
    // break is not treated as a separator.
    for (const char* typed :
         {"", "a", "a-bazo-kilu-mota-rigu-sadi", "a-bazo-kilu-mota-rigu-sadi-vopa-x",
          "a-bazo-kilu-mota-rigu-sadi-vop", "a-bazo-kilu-mota-rigu-sadi-vopaa",
          "1-bazo-kilu-mota-rigu-sadi-vopa", "a-bazo-kilu-mota-rigu-sadi-cola",
          "a-bazo-kilu-mota-rigu-sadi-vopa\n", "abcdefghijklmnopq-bazo-kilu-mota-rigu-sadi-vopa"}) {
        EXPECT_FALSE(net::NormalizeInviteCode(typed)) << typed;
    }
}

namespace fs = std::filesystem;

TEST(InviteCode, AGameHostingOnItsNetworkIsFoundFromItsCode) {
    using salvo::net::LanServer;
    // Includes all zeros and all ones, where a lost leading zero or a sign extension would break
    // the round trip.
    for (const LanServer server : {LanServer{0xC0A80105u, 7460}, LanServer{0, 0},
                                   LanServer{0xFFFFFFFFu, 65535}, LanServer{0x7F000001u, 41633}}) {
        const std::string name = salvo::net::LanInstance(server);
        EXPECT_TRUE(salvo::net::IsInstanceName(name)) << name;
        // The name carries the address and port themselves, so the server is recovered from the
        // code without asking anyone.
        EXPECT_EQ(salvo::net::LanServerOfInstance(name), server) << name;
        // A friend types it in capitals among the words: still the same server.
        const auto code = salvo::net::NormalizeInviteCode(name + " BAZO KILU MOTA RIGU SADI VOPA");
        // The optional is dereferenced next, so a refused code must end the test here.
        ASSERT_TRUE(code);
        EXPECT_EQ(salvo::net::LanServerOfInstance(salvo::net::InstanceOfCode(*code)), server);
    }
    // Address and port make 48 bits, which are eight syllables or 16 letters. The port 7460 is
    // 0x1D24; its last twelve bits, 110100 100100, give "ta" and "na". Names of 15 or 17 letters,
    // or with a final x, therefore hold no address.
    EXPECT_EQ(salvo::net::LanInstance({0xC0A80105u, 7460}), "safomabibihitana");
    EXPECT_EQ(salvo::net::DottedAddress(0xC0A80105u), "192.168.1.5");
    // A server's own name is no address: its games name it with --server.
    for (const char* name :
         {"a", "europe", "safomabibihitan", "safomabibihitanaa", "safomabibihitanx"})
        EXPECT_FALSE(salvo::net::LanServerOfInstance(name)) << name;
}

TEST(Site, PathsStayInsideTheFolder) {
    const fs::path work = fs::path(SALVO_TEST_WORK) / "site-unit";
    // Files left by an earlier run would blur the results, and creating a link fails when its name
    // is taken, so the folder starts empty.
    fs::remove_all(work);
    fs::create_directories(work / "site/sub");
    fs::create_directories(work / "site/.hidden");
    for (const char* name : {"site/index.html", "site/sub/index.html", "site/game.wasm",
                             "site/.hidden/x", "site/.env", "secret.txt"}) {
        std::ofstream(work / name) << "x";
    }
    // Two links tell the rule apart: one leads out of the site and must be refused, the other
    // stays inside and is served as the file it points to.
    fs::create_symlink(work / "secret.txt", work / "site/leak.txt");
    fs::create_symlink(work / "site/game.wasm", work / "site/inside.wasm");
    // Results are compared with paths below this root, and they have links resolved. If the work
    // folder itself were reached through a link, an unresolved root would never match.
    const fs::path root = fs::canonical(work / "site");
    struct Case {
        const char* target;
        const char* file;  ///< relative to the site; empty: refused
    };
    // Query and fragment are cut off, doubled slashes collapse, and percent codes are decoded
    // before the path is judged: "%2E%2E%2F" is refused just like "../". Names starting with a
    // dot, a zero byte, a backslash, broken percent codes and a missing leading slash are refused
    // too. A folder is served through its index when the target ends in a slash.
    const Case cases[] = {
        {"/", "index.html"},
        {"/index.html", "index.html"},
        {"/index.html?x=1#y", "index.html"},
        {"/sub/", "sub/index.html"},
        {"//sub//index.html", "sub/index.html"},
        {"/game%2Ewasm", "game.wasm"},
        {"/inside.wasm", "game.wasm"},
        {"/sub", ""},
        {"/../secret.txt", ""},
        {"/sub/../../secret.txt", ""},
        {"/%2e%2e/secret.txt", ""},
        {"/%2E%2E%2Fsecret.txt", ""},
        {"/leak.txt", ""},
        {"/.env", ""},
        {"/.hidden/x", ""},
        {"/index.html%00.png", ""},
        {"/sub%5C..%5Cindex.html", ""},
        {"/%zz", ""},
        {"/%2", ""},
        {"index.html", ""},
        {"/missing.html", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const auto file = server::ResolveSiteFile(root, c.target);
        if (*c.file) {
            ASSERT_TRUE(file);
            // For inside.wasm this expects game.wasm, the link's target, so the content type and
            // the zipped copy would be looked up by the real name.
            EXPECT_EQ(*file, root / c.file);
        } else {
            EXPECT_FALSE(file);
        }
    }
    // Extensions are matched without regard to case, and the type comes from the name alone, as
    // none of these files is opened.
    EXPECT_EQ(server::ContentTypeOf("a/game.WASM"), "application/wasm");
    EXPECT_EQ(server::ContentTypeOf("index.html"), "text/html; charset=utf-8");
    EXPECT_EQ(server::ContentTypeOf("salvo.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(server::ContentTypeOf("salvo.data"), "application/octet-stream");
    // The header is a list with optional weights, and "*" covers gzip when it is not named.
    for (const char* yes : {"gzip", "deflate, gzip", "GZIP;q=0.5", "br, *"}) {
        EXPECT_TRUE(server::AcceptsGzip(yes)) << yes;
    }
    // A weight of zero means "not acceptable" however it is written, so finding the word gzip is
    // not enough; "x-gzip" must not match as a part either.
    for (const char* no : {"", "deflate", "gzip;q=0", "gzip; q=0.000", "x-gzip"}) {
        EXPECT_FALSE(server::AcceptsGzip(no)) << no;
    }
}

TEST(Site, AGzipCopyOlderThanItsFileIsNotSent) {
    const fs::path folder = fs::path(SALVO_TEST_WORK) / "site-gzip";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "salvo.wasm") << "new program";
    std::ofstream(folder / "salvo.wasm.gz") << "old program, zipped";
    // The copy's times are set relative to the file's own, so the result does not depend on the
    // clock or on how fast the two were written.
    const auto now = fs::last_write_time(folder / "salvo.wasm");
    // The program rebuilt after its copy was made, the copy made after, and made with it.
    fs::last_write_time(folder / "salvo.wasm.gz", now - std::chrono::seconds(5));
    EXPECT_FALSE(server::GzipCopyIsFresh(folder / "salvo.wasm", folder / "salvo.wasm.gz"));
    fs::last_write_time(folder / "salvo.wasm.gz", now + std::chrono::seconds(5));
    EXPECT_TRUE(server::GzipCopyIsFresh(folder / "salvo.wasm", folder / "salvo.wasm.gz"));
    fs::last_write_time(folder / "salvo.wasm.gz", now);
    // Equal times count as fresh: a copy made within the same clock step, or given its file's
    // time, would otherwise go unused.
    EXPECT_TRUE(server::GzipCopyIsFresh(folder / "salvo.wasm", folder / "salvo.wasm.gz"));
    // A missing copy gives false and no exception, so a caller can fall back to the plain file.
    EXPECT_FALSE(server::GzipCopyIsFresh(folder / "salvo.wasm", folder / "missing.gz"));
}

TEST(Recordings, TheOldestGoFirstPastTheBound) {
    const fs::path folder = fs::path(SALVO_TEST_WORK) / "recordings-bound";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Neither file belongs to the store named "a", so they must survive and stay out of its total.
    std::ofstream(folder / "notes.txt") << std::string(5000, 'n');  // not a recording
    std::ofstream(folder / "b-1.rec") << std::string(5000, 'b');    // another server's
    std::ostringstream log;
    {
        // 1 MB bound; each recording here is about 300 kB.
        server::RecordingStore store(folder, "a", 1 << 20, log);
        // Prepare comes before Open; in the second run below it is also what takes stock of the
        // folder.
        ASSERT_TRUE(store.Prepare());
        // At roughly 299,000 bytes each, three recordings fit under 1,048,576 and four do not.
        // Seeds 1 and 2 have to go, leaving 3, 4 and 5. Each recording leaves scope before the
        // next is opened.
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            auto recording = store.Open(seed, 600);
            ASSERT_TRUE(recording);
            for (int pass = 0; pass < 10000; ++pass) {
                recording->Line(std::to_string(pass) + " blue order 0 1 1 ; pause");
            }
            recording->Line("10000 end 0000000000000000");
        }
        EXPECT_LE(store.TotalBytes(), 1u << 20);
    }
    std::vector<std::string> seeds;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("a-")) continue;
        std::ifstream in(entry.path());
        std::string line;
        // The first line is the format's header and the second the seed, which identifies the
        // match without relying on how the file is named.
        std::getline(in, line);
        EXPECT_EQ(line, "salvo-recording 3");
        std::getline(in, line);
        seeds.push_back(line);
    }
    // A directory is listed in no fixed order, so the seeds are sorted before the comparison.
    std::sort(seeds.begin(), seeds.end());
    EXPECT_EQ(seeds, (std::vector<std::string>{"seed 3", "seed 4", "seed 5"}));
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder / "b-1.rec"));
    // A new run counts what the last one left and keeps to the bound.
    server::RecordingStore again(folder, "a", 700 << 10, log);
    // The bound is now 716,800 bytes, room for two of the three files. No recording is opened
    // here, so Prepare itself has to remove the surplus.
    ASSERT_TRUE(again.Prepare());
    EXPECT_LE(again.TotalBytes(), 700u << 10);
    // A store that ignored the files of the last run would report 0 and satisfy the bound by
    // accident.
    EXPECT_GT(again.TotalBytes(), 0u);
}

}  // namespace
}  // namespace salvo::test
