/*
 * Reads and writes the text lines that a game and the server exchange. Both parse functions go
 * through ParseFrom: Split cuts the line into words, kGrammar gives the kind and who may send it,
 * and Read checks the words and fills a Message. Format goes the other way with the same table.
 * Commands have a path of their own: ReadCommand reads one, and CommandWords repeats it for `pass`
 * lines and for ParseCommands. Input that breaks a rule comes back as a reason in text, and
 * numbers, codes and digests are accepted in one spelling only.
 */
#include "net/protocol.h"

#include <array>
#include <charconv>
#include <utility>

#include "net/invite_code.h"

namespace salvo::net {
namespace {

using Kind = Message::Kind;

// The words of a line: split at single spaces. An empty word (a leading, trailing or doubled
// space) or a byte outside printable ASCII refuses the line.
struct Words {
    // Views into the line that was split, so that line must outlive them.
    std::vector<std::string_view> list;
    // Empty when the split worked; callers test it before they use the list.
    std::string error;
};

Words Split(std::string_view line) {
    Words words;
    if (line.empty()) {
        words.error = "empty message";
        return words;
    }
    if (line.size() > kMaxMessageBytes) {
        words.error = "message too long";
        return words;
    }
    for (char c : line) {
        // '!' to '~' is printable ASCII without the space, so tabs, line ends and bytes above 126
        // are refused here.
        if (c != ' ' && (c < '!' || c > '~')) {
            words.error = "a byte that is not printable ASCII";
            return words;
        }
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        const std::string_view word = line.substr(
            start, space == std::string_view::npos ? std::string_view::npos : space - start);
        // A space at the end leaves `start` at the line's length, where substr gives an empty word
        // instead of throwing, so it is caught here like a leading or doubled one.
        if (word.empty()) {
            words.error = "an empty word (spaces are single, none at the ends)";
            words.list.clear();
            return words;
        }
        words.list.push_back(word);
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return words;
}

// A whole number written one way only: decimal digits, no sign, no leading zero.
std::optional<uint64_t> Unsigned(std::string_view word, uint64_t max) {
    // The largest 64-bit number has 20 digits. "0" passes, "007" does not.
    if (word.empty() || word.size() > 20 || (word.size() > 1 && word[0] == '0')) return {};
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that is no digit, so "12a" is caught by the end
    // pointer; a 20-digit number too large for 64 bits is caught by the error code.
    if (ec != std::errc{} || end != word.data() + word.size() || value > max) return {};
    return value;
}

// The same with an optional minus sign ("-0" is not a way to write 0).
std::optional<int64_t> Signed(std::string_view word, int64_t min, int64_t max) {
    const bool negative = !word.empty() && word[0] == '-';
    const std::string_view digits = negative ? word.substr(1) : word;
    // The bound of 2^62 lets the magnitude fit int64_t with either sign, so the cast and the
    // negation below cannot overflow.
    const auto magnitude = Unsigned(digits, uint64_t{1} << 62);
    if (!magnitude || (negative && *magnitude == 0)) return {};
    const int64_t value =
        negative ? -static_cast<int64_t>(*magnitude) : static_cast<int64_t>(*magnitude);
    if (value < min || value > max) return {};
    return value;
}

// Takes exactly what DigestHex writes: all 16 digits, leading zeros included, in lower case.
// Capitals are refused, so a digest has one spelling.
std::optional<uint64_t> Hex16(std::string_view word) {
    if (word.size() != 16) return {};
    uint64_t value = 0;
    for (char c : word) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return {};
        }
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return value;
}

bool LowerWord(std::string_view word, std::size_t maxLetters) {
    if (word.empty() || word.size() > maxLetters) return false;
    for (char c : word) {
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

// "no-such-match": letters a-z joined by single dashes, up to 32 bytes.
bool ReasonWord(std::string_view word) {
    // Refusing a dash at the front here is also what lets the loop look at word[i - 1]: when it
    // meets a dash, i is at least 1.
    if (word.empty() || word.size() > 32 || word.front() == '-' || word.back() == '-') return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c == '-' ? word[i - 1] == '-' : (c < 'a' || c > 'z')) return false;
    }
    return true;
}

std::optional<Side> SideWord(std::string_view word) {
    if (word == "blue") return Side::blue;
    if (word == "red") return Side::red;
    return {};
}

// "0,3,5": one to six robots, each 0 to 5, none twice; "-": none. The fault names the first
// robot that is none (the text between two commas) or is named twice.
std::optional<std::vector<uint8_t>> Robots(std::string_view word, CommandFault* fault) {
    std::vector<uint8_t> robots;
    if (word == "-") return robots;
    // One flag for each robot; the digit check in the loop keeps the index within it.
    std::array<bool, kRobotsPerSide> named{};
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = word.find(',', at);
        const std::string_view robot =
            word.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        // The text between two commas must be one digit, so "0,,3", "0," and "10" all end here.
        if (robot.size() != 1 || robot[0] < '0' || robot[0] >= '0' + kRobotsPerSide) {
            *fault = {CommandFault::Kind::robot, robot};
            return {};
        }
        const auto index = static_cast<uint8_t>(robot[0] - '0');
        if (named[index]) {
            *fault = {CommandFault::Kind::robotTwice, robot};
            return {};
        }
        named[index] = true;
        // The order written is kept: "3,0" gives 3, then 0.
        robots.push_back(index);
        if (comma == std::string_view::npos) return robots;
        at = comma + 1;
    }
}

// A point's coordinate: one way to write it, or (paddedNumbers) any plain decimal that
// std::from_chars reads whole, zeros before the digits and "-0" too.
std::optional<int32_t> Coordinate(std::string_view word, bool padded) {
    // The strict way refuses "007" and "-0"; the padded one reads them as 7 and 0.
    if (!padded) {
        const auto value = Signed(word, INT16_MIN, INT16_MAX);
        if (!value) return {};
        return static_cast<int32_t>(*value);
    }
    // Parsing into 16 bits lets from_chars do the range check: 40000 comes back as an error, not
    // as a wrapped value.
    int16_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc{} || stop != end) return {};
    return value;
}

// The protocol's reason for each fault: short, and with no words of the line in it.
std::string_view Reason(CommandFault::Kind kind) {
    switch (kind) {
        case CommandFault::Kind::name:
            return "not a command (order, pause, resume)";
        case CommandFault::Kind::wordCount:
            return "an order needs robots, x and y";
        case CommandFault::Kind::robot:
        case CommandFault::Kind::robotTwice:
            return "an order's robots are 0 to 5, comma-separated, none twice, or -";
        case CommandFault::Kind::x:
        case CommandFault::Kind::y:
            return "an order's point is two whole numbers, -32768 to 32767";
    }
    return "not a command";
}

// Commands joined by " ; " words: each read from where the one before it ended.
std::optional<std::vector<Command>> CommandWords(std::span<const std::string_view> words,
                                                 std::string* error) {
    std::vector<Command> commands;
    std::size_t at = 0;
    // No words at all gives an empty list, not a fault: a pass without commands is valid.
    while (at < words.size()) {
        // The span runs to the end of the line, so it may hold later commands too; read.words
        // tells how many words belong to this one.
        CommandRead read = ReadCommand(words.subspan(at), {});
        if (!read.command) {
            *error = Reason(read.fault.kind);
            return {};
        }
        commands.push_back(std::move(*read.command));
        // For "order 0,3 10 20 ; pause", `at` goes from 0 to 4, finds the ";" there, moves to 5,
        // reads the pause and ends at 6.
        at += read.words;
        if (at == words.size()) break;
        // A ";" must have a command after it, so one at the end of the line is refused.
        if (words[at] != ";" || at + 1 == words.size()) {
            *error = "commands are joined by \" ; \"";
            return {};
        }
        ++at;
    }
    return commands;
}

struct Grammar {
    std::string_view name;
    Kind kind;
    // Who may send it. ParseFrom makes an exception for `pass`, which both sides send.
    bool fromClient;
};

// Used in both directions: ParseFrom looks up the name, NameOf the kind. A new kind needs a row
// here as well as a case in Read and in Format. The size must match the rows, as a larger one
// would leave rows with an empty name at the end.
constexpr std::array<Grammar, 17> kGrammar{{
    {"hello", Kind::hello, true},
    {"host", Kind::host, true},
    {"join", Kind::join, true},
    {"pass", Kind::pass, true},
    {"digest", Kind::digest, true},
    {"end", Kind::end, true},
    {"ping", Kind::ping, true},
    {"again", Kind::again, true},
    {"leave", Kind::leave, true},
    {"welcome", Kind::welcome, false},
    {"hosted", Kind::hosted, false},
    {"start", Kind::start, false},
    {"desync", Kind::desync, false},
    {"pong", Kind::pong, false},
    {"peer-rtt", Kind::peerRtt, false},
    {"ended", Kind::ended, false},
    {"refused", Kind::refused, false},
}};

std::string_view NameOf(Kind kind) {
    for (const Grammar& g : kGrammar) {
        if (g.kind == kind) return g.name;
    }
    return "?";
}

Parsed Refuse(std::string error) {
    return Parsed{std::nullopt, std::move(error)};
}

// The words after the message's name, for each kind. `fromServer`: `pass` carries the side.
Parsed Read(Kind kind, const std::vector<std::string_view>& w, bool fromServer) {
    Message m;
    m.kind = kind;
    // The message's own name is counted, so count(1) means a name with nothing after it.
    const std::size_t n = w.size();
    auto count = [&](std::size_t words) { return n == words; };
    const std::string_view name = NameOf(kind);
    const std::string wrongCount = std::string(name) + ": wrong number of words";
    switch (kind) {
        case Kind::host:
        case Kind::again:
        case Kind::leave:
            if (!count(1)) return Refuse(wrongCount);
            break;
        case Kind::hello: {
            if (!count(3)) return Refuse(wrongCount);
            const auto version = Unsigned(w[1], 999999);
            if (!version) return Refuse("hello: the version is a whole number");
            if (!LowerWord(w[2], 16)) return Refuse("hello: the client is 1 to 16 letters a-z");
            m.number = *version;
            m.text = w[2];
            break;
        }
        case Kind::join:
        case Kind::hosted: {
            if (!count(2)) return Refuse(wrongCount);
            const auto code = NormalizeInviteCode(w[1]);
            // NormalizeInviteCode forgives capitals and underscores, but the protocol does not: a
            // code that normalizing would change is refused, so one code never travels in two
            // spellings.
            if (!code || *code != w[1]) return Refuse(std::string(name) + ": not a code");
            m.text = w[1];
            break;
        }
        case Kind::pass: {
            // Where the commands begin: "pass 12 pause" from a client, "pass 12 blue pause" from
            // the server.
            const std::size_t head = fromServer ? 3 : 2;
            if (n < head) return Refuse(wrongCount);
            const auto pass = Unsigned(w[1], kMaxPass);
            if (!pass) return Refuse("pass: the pass is a whole number up to 99999999");
            m.pass = static_cast<int64_t>(*pass);
            // From a client the side stays unset, and Format then leaves it out again.
            if (fromServer) {
                m.side = SideWord(w[2]);
                if (!m.side) return Refuse("pass: the side is blue or red");
            }
            std::string error;
            auto commands = CommandWords(std::span(w).subspan(head), &error);
            if (!commands) return Refuse("pass: " + error);
            m.commands = std::move(*commands);
            break;
        }
        case Kind::digest:
        case Kind::end: {
            if (!count(3)) return Refuse(wrongCount);
            const auto pass = Unsigned(w[1], kMaxPass);
            const auto digest = Hex16(w[2]);
            if (!pass) return Refuse(std::string(name) + ": the pass is a whole number");
            // `end` may name any pass up to kMaxPass; only `digest` is held to the passes
            // IsDigestPass allows.
            if (kind == Kind::digest && !IsDigestPass(static_cast<int64_t>(*pass))) {
                return Refuse("digest: the pass is a multiple of 60");
            }
            if (!digest) return Refuse(std::string(name) + ": 16 hex digits a-f");
            m.pass = static_cast<int64_t>(*pass);
            m.digest = *digest;
            break;
        }
        case Kind::ping:
        case Kind::pong:
        case Kind::welcome:
        case Kind::peerRtt: {
            if (!count(2)) return Refuse(wrongCount);
            // Any 64-bit value passes, since these four kinds share one shape and nothing here
            // depends on what the number means.
            const auto number = Unsigned(w[1], UINT64_MAX);
            if (!number) return Refuse(std::string(name) + ": a whole number");
            m.number = *number;
            break;
        }
        case Kind::start: {
            if (!count(4)) return Refuse(wrongCount);
            const auto seed = Unsigned(w[1], UINT32_MAX);
            m.side = SideWord(w[2]);
            const auto seconds = Unsigned(w[3], kMatchSecondsMax);
            // Unsigned has an upper limit only, so a length of zero needs its own test. The side
            // is already stored in `m` by now, but a refusal drops `m` whole.
            if (!seed || !m.side || !seconds || *seconds == 0) {
                return Refuse("start: a seed, blue or red, and 1 to 600 seconds");
            }
            m.number = *seed;
            m.seconds = static_cast<int>(*seconds);
            break;
        }
        case Kind::desync: {
            if (!count(2)) return Refuse(wrongCount);
            const auto pass = Unsigned(w[1], kMaxPass);
            if (!pass) return Refuse("desync: the pass is a whole number");
            m.pass = static_cast<int64_t>(*pass);
            break;
        }
        case Kind::ended: {
            // The word decides whether a side must follow: "ended finished blue" and "ended left"
            // match neither form and are refused.
            if (n == 2 && (w[1] == "finished" || w[1] == "server-closing")) {
                m.text = w[1];
                break;
            }
            if (n == 3 && (w[1] == "forfeit" || w[1] == "left") && SideWord(w[2])) {
                m.text = w[1];
                m.side = SideWord(w[2]);
                break;
            }
            return Refuse("ended: finished, server-closing, forfeit SIDE or left SIDE");
        }
        case Kind::refused: {
            // Only the shape of the reason is checked, so a reason word this reader does not know
            // still parses.
            if (!count(2) || !ReasonWord(w[1])) {
                return Refuse("refused: one word of letters a-z and dashes");
            }
            m.text = w[1];
            break;
        }
    }
    return Parsed{std::move(m), {}};
}

Parsed ParseFrom(std::string_view line, bool fromClient) {
    Words words = Split(line);
    if (!words.error.empty()) return Refuse(words.error);
    for (const Grammar& g : kGrammar) {
        // Split gave no error, so there is at least one word. The match is exact: "Hello" is no
        // message.
        if (g.name == words.list[0]) {
            // `pass` goes both ways: from the server it names the side that sent it.
            if (g.fromClient != fromClient && g.kind != Kind::pass) {
                return Refuse(fromClient ? "a message only the server sends"
                                         : "a message only a client sends");
            }
            return Read(g.kind, words.list, !fromClient);
        }
    }
    return Refuse("not a message of this protocol");
}

void AppendNumber(std::string& out, int64_t value) {
    out += std::to_string(value);
}

}  // namespace

// The same words that SideWord reads; change them together.
std::string_view SideName(Side side) {
    return side == Side::blue ? "blue" : "red";
}
Side Other(Side side) {
    return side == Side::blue ? Side::red : Side::blue;
}

Parsed ParseClientMessage(std::string_view line) {
    return ParseFrom(line, true);
}
Parsed ParseServerMessage(std::string_view line) {
    return ParseFrom(line, false);
}

// `error` may be null, in which case the reason is dropped.
std::optional<std::vector<Command>> ParseCommands(std::string_view text, std::string* error) {
    std::string ignored;
    std::string& why = error ? *error : ignored;
    // Split would call empty text an error, yet it is what FormatCommands writes for no commands.
    if (text.empty()) return std::vector<Command>{};
    Words words = Split(text);
    if (!words.error.empty()) {
        why = words.error;
        return {};
    }
    return CommandWords(words.list, &why);
}

// Reads one command from the front of the words. On success `command` is set and `words` says how
// many were used, 1 or 4; on a fault `command` stays empty and `fault` names the first thing
// wrong, checked in the order name, word count, robots, x, y.
CommandRead ReadCommand(std::span<const std::string_view> words, CommandReading reading) {
    CommandRead read;
    const std::string_view name = words.empty() ? std::string_view() : words[0];
    // Returns a copy of `read` while its command is still unset, which is how callers recognise a
    // fault.
    const auto fault = [&](CommandFault::Kind kind, std::string_view word) {
        read.fault = {kind, word};
        return read;
    };
    if (name == "pause" || name == "resume") {
        if (reading.wholeCommand && words.size() != 1)
            return fault(CommandFault::Kind::wordCount, name);
        Command command;
        command.kind = name == "pause" ? Command::Kind::pause : Command::Kind::resume;
        read.command = std::move(command);
        read.words = 1;
        return read;
    }
    if (name != "order") return fault(CommandFault::Kind::name, name);
    // Extra words are a fault only when the caller says the words are one whole command; otherwise
    // they may belong to the next one.
    if (words.size() < 4 || (reading.wholeCommand && words.size() != 4))
        return fault(CommandFault::Kind::wordCount, name);
    // Nothing below sets the kind, so this relies on a new Command being an order.
    Command order;
    // Robots writes its own fault straight into `read`, so the return below needs no call to the
    // lambda.
    auto robots = Robots(words[1], &read.fault);
    if (!robots) return read;
    const auto x = Coordinate(words[2], reading.paddedNumbers);
    if (!x) return fault(CommandFault::Kind::x, words[2]);
    const auto y = Coordinate(words[3], reading.paddedNumbers);
    if (!y) return fault(CommandFault::Kind::y, words[3]);
    order.robots = std::move(*robots);
    order.x = *x;
    order.y = *y;
    read.command = std::move(order);
    read.words = 4;
    return read;
}

// Writes what CommandWords reads back. No commands give an empty string.
std::string FormatCommands(const std::vector<Command>& commands) {
    std::string out;
    for (const Command& c : commands) {
        if (!out.empty()) out += " ; ";
        switch (c.kind) {
            case Command::Kind::pause:
                out += "pause";
                break;
            case Command::Kind::resume:
                out += "resume";
                break;
            case Command::Kind::order:
                out += "order ";
                // Without the dash, two spaces would meet here and Split would refuse the line.
                if (c.robots.empty()) out += '-';
                for (std::size_t i = 0; i < c.robots.size(); ++i) {
                    if (i > 0) out += ',';
                    // One character for each robot, so the numbers must stay below 10; Robots
                    // accepts only those below kRobotsPerSide.
                    out += static_cast<char>('0' + c.robots[i]);
                }
                out += ' ';
                AppendNumber(out, c.x);
                out += ' ';
                AppendNumber(out, c.y);
                break;
        }
    }
    return out;
}

std::string DigestHex(uint64_t digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(16, '0');
    // Fills from the right, lowest four bits first, so a small digest keeps its leading zeros:
    // 0x1f becomes fourteen zeros and "1f", the 16 digits Hex16 asks for.
    for (int i = 15; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kHex[digest & 0xf];
        digest >>= 4;
    }
    return out;
}

// Writes the fields the kind uses and checks none of them: a message with a field out of range
// becomes a line that the parser refuses.
std::string Format(const Message& m) {
    std::string out(NameOf(m.kind));
    auto word = [&out](std::string_view w) {
        out += ' ';
        out += w;
    };
    auto number = [&word](uint64_t v) { word(std::to_string(v)); };
    switch (m.kind) {
        case Kind::host:
        case Kind::again:
        case Kind::leave:
            break;
        case Kind::hello:
            number(m.number);
            word(m.text);
            break;
        case Kind::join:
        case Kind::hosted:
        case Kind::refused:
            word(m.text);
            break;
        case Kind::pass:
            // The cast means a negative pass would be written as a huge number, so the pass must
            // be 0 or more.
            number(static_cast<uint64_t>(m.pass));
            if (m.side) word(SideName(*m.side));
            // The commands bring their own inner spaces and so count as several words when read.
            // An empty list must add nothing, or the line would end in a space.
            if (!m.commands.empty()) word(FormatCommands(m.commands));
            break;
        case Kind::digest:
        case Kind::end:
            number(static_cast<uint64_t>(m.pass));
            word(DigestHex(m.digest));
            break;
        case Kind::ping:
        case Kind::pong:
        case Kind::welcome:
        case Kind::peerRtt:
            number(m.number);
            break;
        case Kind::start:
            number(m.number);
            // A start without a side is written as blue, so the line keeps its four words.
            word(SideName(m.side.value_or(Side::blue)));
            number(static_cast<uint64_t>(m.seconds));
            break;
        case Kind::desync:
            number(static_cast<uint64_t>(m.pass));
            break;
        case Kind::ended:
            word(m.text);
            // The parser wants a side after "forfeit" and "left" and refuses one after the other
            // two, so the sender must set it to suit the text.
            if (m.side) word(SideName(*m.side));
            break;
    }
    return out;
}

}  // namespace salvo::net
