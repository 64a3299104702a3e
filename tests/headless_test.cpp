/*
 * Checks the headless runner from its text inputs to the files it writes. ParseScript is fed
 * in-memory streams and must give ScriptLines in file order or a ScriptError naming the line, and
 * ParseOptions turns arguments into Options or throws UsageError. The RunnerTest cases join the
 * two: they play whole games through Run and judge them by exit status, the text on the error
 * stream, and the state, trace and picture files left in a temporary folder. Status 0 is a
 * finished run, 1 a game that could not start, and 2 a script that could not be used. Trace lines
 * are one JSON object per pass, while the state shows only how the run ended.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "headless/runner.h"
#include "headless/script.h"
#include "test_support.h"

namespace salvo::headless {
namespace {

using Type = platform::Notification::Type;

// Nine lines give seven entries, because the comment line and the blank one leave nothing behind
// and a trailing comment is cut off its event.
TEST(ScriptTest, ReadsEveryEventKind) {
    std::istringstream in(
        "# a comment line\n"
        "title key 32\n"
        "\n"
        "3 keydown 27   # trailing comment\n"
        "3 keypress 27\n"
        "4 move 639 10.5\n"
        "5 down 2 1 320 200\n"
        "6 up 1 0 100 120\n"
        "6 click\n");
    const std::vector<ScriptLine> s = ParseScript(in);
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[0].pass, kTitlePass);
    EXPECT_EQ(s[0].event.type, Type::Key);
    EXPECT_EQ(s[0].event.code, 32);
    EXPECT_EQ(s[1].event.type, Type::KeyDown);
    EXPECT_EQ(s[2].event.type, Type::KeyPress);
    EXPECT_EQ(s[3].event.type, Type::Move);
    EXPECT_EQ(s[3].event.x, 639);
    EXPECT_EQ(s[3].event.y, 10.5);
    EXPECT_EQ(s[4].pass, 5);
    // The arguments of "down" and "up" run button, modifiers, x, y, so "2 1 320 200" puts 2 in
    // code and 1 in shift.
    EXPECT_EQ(s[4].event.code, 2);
    EXPECT_EQ(s[4].event.shift, 1);
    EXPECT_EQ(s[4].event.x, 320);
    EXPECT_EQ(s[5].event.type, Type::Up);
    EXPECT_EQ(s[6].event.type, Type::Click);
}

TEST(ScriptTest, MalformedLinesNameTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"x key 32", "script line 1: bad pass"},
        {"-1 key 32", "script line 1: negative pass"},
        {"\n2", "script line 2: missing event"},
        {"2 jump", "script line 1: unknown event \"jump\""},
        {"2 key", "script line 1: \"key\" takes 1 arguments"},
        {"2 down 1 0 5", "takes 4 arguments"},
        {"2 move 1 2 3", "takes 2 arguments"},
        {"2 key 40000", "code out of range"},
        {"2 move a 2", "bad x"},
        {"2 move nan 2", "x is not a finite number"},
        {"2 down 1 0 5 inf", "y is not a finite number"},
        {"2 down 3 0 5 5", "button 3 is not 1, 2 or 4"},
        {"2 up 0 0 5 5", "button 0"},
        {"2 down 1 8 5 5", "modifiers 8 are not a sum of 1, 2 and 4"},
        {"2 up 4 -1 5 5", "modifiers -1"},
        {"title order red 10 10 0", "script line 1: no orders on the title"},
        {"2 order red 10 10", "\"order\" takes a side, x, y and at least one robot"},
        {"2 order green 10 10 0", "side \"green\" is not blue or red"},
        {"2 order red 10 10 6", "robot \"6\" is not 0 to 5"},
        {"2 order red 10 10 -1", "robot \"-1\" is not 0 to 5"},
        {"2 order blue -1 10 0", "the order's point lies outside the world"},
        {"2 order blue 10 40000 0", "y out of range"},
        {"2 order blue 10.5 10 0", "bad x \"10.5\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        try {
            ParseScript(in);
            // Reached only when ParseScript did not throw. It records the failure and lets the
            // loop go on to the remaining cases; an exception of another type is not caught here
            // and fails the whole test.
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Red is Side::Enemy and blue is Side::Player. The robots stay in the order the line names them,
// and an x of 2599 is still accepted, where OrdersTheGameCannotTakeAreRefused shows 2600 being
// turned down.
TEST(ScriptTest, OrdersNameASideAPointOfTheWorldAndTheRobots) {
    std::istringstream in(
        "40 order red 1500 1600 0 2\n"
        "3 click\n"
        "7 order blue 2599 0 5 4 3 2 1 0  # all six, last first\n");
    const std::vector<ScriptLine> s = ParseScript(in);
    ASSERT_EQ(s.size(), 3u);
    ASSERT_TRUE(s[0].order.has_value());
    EXPECT_EQ(s[0].pass, 40);
    EXPECT_EQ(s[0].order->side, Side::Enemy);
    EXPECT_EQ(s[0].order->x, 1500);
    EXPECT_EQ(s[0].order->y, 1600);
    EXPECT_EQ(s[0].order->robots, (std::vector<int16_t>{0, 2}));
    // Only order lines fill the optional, so a reader of ScriptLine has to test it before using
    // it.
    EXPECT_FALSE(s[1].order.has_value());
    ASSERT_TRUE(s[2].order.has_value());
    EXPECT_EQ(s[2].order->side, Side::Player);
    EXPECT_EQ(s[2].order->robots, (std::vector<int16_t>{5, 4, 3, 2, 1, 0}));
}

// A quoted token is cut after 60 bytes and followed by its full length, so even a script with a
// gigantic word gives a short message. Control bytes and bytes beyond ASCII appear as \x and two
// hex digits, and quotes and backslashes get a backslash, which keeps raw terminal sequences out
// of the output.
TEST(ScriptTest, BadTokensAreQuotedShortAndEscaped) {
    const std::string huge(10'000'000, '9');
    const struct {
        const char* name;
        // A std::string rather than a C string, since one case holds a NUL: its length of 8 is
        // passed explicitly, being the seven characters of "2 key 3" and the NUL that would
        // otherwise end the text.
        std::string text;
        std::string message;  ///< the whole message
    } cases[] = {
        {"a number of ten million digits", "2 key " + huge,
         "script line 1: code out of range: \"" + huge.substr(0, 60) + "\"... (10000000 bytes)"},
        {"a pass of ten million digits", huge + " click",
         "script line 1: pass out of range: \"" + huge.substr(0, 60) + "\"... (10000000 bytes)"},
        {"a long event name", "2 " + std::string(70, 'x'),
         "script line 1: unknown event \"" + std::string(60, 'x') + "\"... (70 bytes)"},
        {"a NUL byte", std::string("2 key 3\0", 8), "script line 1: bad code \"3\\x00\""},
        {"an escape and a byte beyond ASCII", "2 move \x1B[2J\xFF 1",
         "script line 1: bad x \"\\x1B[2J\\xFF\""},
        {"a quote and a backslash as the event", "2 a\"\\",
         "script line 1: unknown event \"a\\\"\\\\\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        try {
            ParseScript(in);
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            // Compared whole, not searched as in MalformedLinesNameTheLine, so that anything
            // printed beyond the shortened quote would fail.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ScriptTest, LinesEndWithCrLfOrCrLfAlike) {
    for (const std::string end : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        // The last line has no ending at all and must still be read as the third entry.
        std::istringstream in("title key 32" + end + "# note" + end + end + "3 click" + end +
                              "4 move 1 2");
        const std::vector<ScriptLine> s = ParseScript(in);
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(s[1].pass, 3);
        EXPECT_EQ(s[2].event.y, 2);
        std::istringstream bad("1 click" + end + "2 click" + end + end + "4 jump" + end);
        try {
            ParseScript(bad);
            ADD_FAILURE() << "accepted";
        } catch (const ScriptError& e) {
            EXPECT_STREQ(e.what(), "script line 4: unknown event \"jump\"");
        }
    }
}

// Size alone never makes a number malformed here: values too small for a float or double become 0,
// and huge ones are held at the screen's edge. The exponent counts together with the digits, so
// "0.0000001e10" is 1000 and ends at 639, while "0.001e3" is 1.
TEST(ScriptTest, AnyNumberOfTheGrammarIsAPosition) {
    const struct {
        const char* word;
        float x;
    } cases[] = {
        {"1e-50", 0},    {"-1e-50", 0},
        {"0.5e-400", 0}, {"100e-1", 10},
        {"1e2", 100},    {"1e400", 639},
        {"-1e400", 0},   {"0.0000001e10", 639},
        {"0.001e3", 1},  {"12.5", 12.5f},
        {"1E-45", 0},    {"00000000000000000000000000000000000000000000000001e1", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        std::istringstream in(std::string("1 move ") + c.word + " 5");
        const std::vector<ScriptLine> s = ParseScript(in);
        ASSERT_EQ(s.size(), 1u);
        // The comparison allows a few units in the last place, so "1E-45" passes whether it is
        // read as 0 or as the smallest subnormal float.
        EXPECT_FLOAT_EQ(s[0].event.x, c.x);
    }
}

// The pointer is clamped to 0 to 639 and 0 to 479, so 639.5 also comes back as 639. Order points
// are treated differently: one outside the world is an error, not moved to the edge.
TEST(ScriptTest, PointsOutsideTheScreenAreHeldAtItsEdges) {
    std::istringstream in(
        "1 move 700 -5\n"
        "2 down 4 7 -0.5 480\n"
        "3 up 2 0 639.5 479.5\n");
    const std::vector<ScriptLine> s = ParseScript(in);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].event.x, 639);
    EXPECT_EQ(s[0].event.y, 0);
    EXPECT_EQ(s[1].event.x, 0);
    EXPECT_EQ(s[1].event.y, 479);
    EXPECT_EQ(s[1].event.shift, 7) << "Shift, Ctrl and Alt together";
    EXPECT_EQ(s[2].event.x, 639);
    EXPECT_EQ(s[2].event.y, 479);
}

TEST(OptionsTest, ParsesTheInterfaceAndRejectsBadArguments) {
    // The second argument is the assets folder used when the arguments name none. "--png" may be
    // repeated, and each use adds a pass and file pair in the order given.
    const Options o = ParseOptions(
        {"--seed", "9", "--ms-per-pass", "20", "--passes", "5", "--png", "title:t.png", "--png",
         "3:p.png", "--trace", "t.jsonl", "--trace-every", "2", "--state", "s.json"},
        "/bin");
    EXPECT_EQ(o.assets, "/bin");
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.msPerPass, 20u);
    EXPECT_EQ(o.passes, 5);
    ASSERT_EQ(o.pngs.size(), 2u);
    EXPECT_EQ(o.pngs[0].pass, kTitlePass);
    EXPECT_EQ(o.pngs[1].pass, 3);
    EXPECT_EQ(o.traceEvery, 2);
    // These cover a missing value, values out of range, a picture without a file or with a pass
    // that is no number, an unknown side, an unknown option, and "--replay" together with
    // "--versus", each of which is fine on its own terms but not with the other.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--passes"},
                                               {"--passes", "-1"},
                                               {"--ms-per-pass", "0"},
                                               {"--png", "3"},
                                               {"--png", "x:y.png"},
                                               {"--versus", "green"},
                                               {"--versus"},
                                               {"--replay", "r.rec", "--versus", "red"},
                                               {"--bogus"}}) {
        EXPECT_THROW(ParseOptions(bad, "/bin"), UsageError) << bad[0];
    }
}

TEST(OptionsTest, VersusNamesTheSideSeenAndPlayed) {
    EXPECT_FALSE(ParseOptions({}, "/bin").versus.has_value()) << "against the computer";
    EXPECT_EQ(ParseOptions({"--versus", "blue"}, "/bin").versus, Side::Player);
    EXPECT_EQ(ParseOptions({"--versus", "red"}, "/bin").versus, Side::Enemy);
}

// GoogleTest builds a new fixture for each test, so err starts empty in each one. Within a test it
// keeps growing, and loops that compare it whole must empty it before every run.
class RunnerTest : public ::testing::Test {
  protected:
    // Goes through ParseOptions as a command line would, with the test assets as the default
    // folder. A UsageError is not caught, so mistyped arguments fail the test instead of giving a
    // status.
    int RunWith(std::vector<std::string> args) {
        Options o = ParseOptions(args, test::AssetDir());
        return headless::Run(o, err);
    }
    nlohmann::json ReadJson(const std::filesystem::path& file) {
        std::ifstream in(file);
        // If the run wrote no file the stream yields nothing and parse throws, so a missing output
        // fails the test rather than reading as empty state.
        return nlohmann::json::parse(in);
    }
    test::TempDir dir{"salvo-headless"};
    std::ostringstream err;
};

TEST_F(RunnerTest, AScriptThatCannotBeUsedIsNamedWithItsLineOrTheSystemsReason) {
    const std::string bad = (dir.path() / "bad.txt").string();
    test::WriteFile(bad, "2 keydown 27\n3 jump\n");
    const std::string missing = (dir.path() / "missing.txt").string();
    struct Case {
        std::string script;
        std::string said;
    };
    const Case cases[] = {
        {bad, "salvo-headless: " + bad + ": script line 2: unknown event \"jump\"\n"},
        {missing,
         "salvo-headless: cannot read the script " + missing + ": No such file or directory\n"},
        {dir.path().string(),
         "salvo-headless: cannot read the script " + dir.path().string() + ": it is a folder\n"},
    };
    for (const Case& c : cases) {
        // Without this the previous case's message would still stand in front of the new one and
        // the exact comparison would fail.
        err.str("");
        EXPECT_EQ(RunWith({"--script", c.script}), 2);
        EXPECT_EQ(err.str(), c.said);
    }
}

TEST_F(RunnerTest, WritesPicturesStateAndTrace) {
    const auto p = [&](const char* f) { return (dir.path() / f).string(); };
    test::WriteFile(dir.path() / "script.txt", "2 keydown 27\n");
    // Ten passes are allowed, but Esc at pass 2 stops the game first. Both pictures are asked for
    // before that point, on the title and at pass 1.
    ASSERT_EQ(
        RunWith({"--passes", "10", "--script", p("script.txt"), "--png", "title:" + p("t.png"),
                 "--png", "1:" + p("p1.png"), "--state", p("s.json"), "--trace", p("t.jsonl")}),
        0)
        << err.str();
    for (const char* png : {"t.png", "p1.png"}) {
        SDL_Surface* picture = IMG_Load(p(png).c_str());
        ASSERT_NE(picture, nullptr) << png;
        EXPECT_EQ(picture->w, 640);
        EXPECT_EQ(picture->h, 480);
        SDL_FreeSurface(picture);
    }
    const nlohmann::json state = ReadJson(p("s.json"));
    EXPECT_EQ(state["pass"], 2) << "Esc at pass 2 ends the run";
    EXPECT_EQ(state["running"], false);
    EXPECT_EQ(state["clockMinutes"], 0);
    EXPECT_EQ(state["SelectedUnit"], -1);
    ASSERT_EQ(state["Bases"].size(), 5u);
    EXPECT_EQ(state["Bases"][0]["Owner"], 0);
    EXPECT_EQ(state["PlayerRobots"].size(), 6u);
    EXPECT_EQ(state["EnemyRobots"].size(), 6u);

    std::ifstream trace(p("t.jsonl"));
    int lines = 0;
    // The counter doubles as the pass number expected on each line, so a skipped or repeated pass
    // fails. Passes 0, 1 and 2 make three lines, the one in which Esc arrives included.
    for (std::string line; std::getline(trace, line); ++lines)
        EXPECT_EQ(nlohmann::json::parse(line)["pass"], lines);
    EXPECT_EQ(lines, 3);
}

TEST_F(RunnerTest, StateFollowsTheMouseSelectionOrdersAndCamera) {
    const auto p = [&](const char* f) { return (dir.path() / f).string(); };
    // Player robot 0 starts at (180, 180): click it, send it to (500, 200), then push the
    // pointer against the right edge from pass 10 on.
    test::WriteFile(dir.path() / "script.txt",
                    "0 move 180 150\n1 down 1 0 180 150\n1 up 1 0 180 150\n1 click\n"
                    "2 move 500 200\n3 down 2 0 500 200\n3 up 2 0 500 200\n3 click\n"
                    "10 move 900 300\n");
    ASSERT_EQ(RunWith({"--passes", "14", "--script", p("script.txt"), "--trace", p("t.jsonl")}), 0)
        << err.str();
    std::vector<nlohmann::json> passes;
    std::ifstream trace(p("t.jsonl"));
    for (std::string line; std::getline(trace, line);)
        passes.push_back(nlohmann::json::parse(line));
    // Passes 0 to 13 give one line each, so an index into the vector is the pass number. The
    // assertion also keeps the lookups below within bounds.
    ASSERT_EQ(passes.size(), 14u);
    EXPECT_EQ(passes[0]["SelectedUnit"], -1);
    EXPECT_EQ(passes[1]["SelectedUnit"], 0);
    EXPECT_EQ(passes[2]["mouseX"], 500);
    EXPECT_EQ(passes[2]["messageText"], "");
    EXPECT_NE(passes[3]["messageText"], "");
    EXPECT_EQ(passes[3]["messageVisible"], true);
    // The camera has not moved yet, so the screen point of the click and the world point of the
    // order are the same.
    EXPECT_EQ(passes[3]["PlayerRobots"][0]["OrderX"], 500);
    EXPECT_EQ(passes[3]["PlayerRobots"][0]["OrderY"], 200);
    EXPECT_EQ(passes[10]["mouseX"], 639) << "held at the screen's edge";
    EXPECT_EQ(passes[10]["ScrollX"], 0);
    // The pointer reaches the edge at pass 10, whose own line still shows 0. The three passes
    // after it scroll 150 in all, an average of 50 a pass.
    EXPECT_EQ(passes[13]["ScrollX"], 150);
    EXPECT_EQ(passes[13]["ScrollY"], 0);
}

TEST_F(RunnerTest, VersusAsRedWithTheOtherSidesOrdersInTheScript) {
    const auto p = [&](const char* f) { return (dir.path() / f).string(); };
    // Red's camera starts at (1850, 1900): red robot 5 stands at (2280, 2150), on the screen
    // at (430, 250). Click it, send it to screen point (100, 120); blue's player sends blue
    // robots 1 and 2 to (1000, 900).
    test::WriteFile(dir.path() / "script.txt",
                    "1 down 1 0 430 220\n1 up 1 0 430 220\n1 click\n"
                    "2 move 100 120\n3 down 2 0 100 120\n3 up 2 0 100 120\n3 click\n"
                    "4 order blue 1000 900 1 2\n");
    // Six passes are numbered 0 to 5, which leaves the order of pass 4 time to show in the final
    // state.
    ASSERT_EQ(RunWith({"--versus", "red", "--passes", "6", "--script", p("script.txt"), "--state",
                       p("s.json")}),
              0)
        << err.str();
    const nlohmann::json s = ReadJson(p("s.json"));
    EXPECT_EQ(s["ScrollX"], 1850);
    EXPECT_EQ(s["ScrollY"], 1900);
    EXPECT_EQ(s["SelectedUnit"], 5);
    // A click is turned into a world point by adding the camera: 1850 + 100 = 1950 and 1900 + 120
    // = 2020. The blue orders checked next come from script lines, which give world points
    // directly and ignore the camera.
    EXPECT_EQ(s["EnemyRobots"][5]["OrderX"], 1950);
    EXPECT_EQ(s["EnemyRobots"][5]["OrderY"], 2020);
    for (int i : {1, 2}) {
        EXPECT_EQ(s["PlayerRobots"][i]["OrderX"], 1000);
        EXPECT_EQ(s["PlayerRobots"][i]["OrderY"], 900);
    }
    for (int i : {0, 3, 4, 5}) EXPECT_EQ(s["PlayerRobots"][i]["OrderX"], 0);
    // With two players nobody but the script commands red, so the robots that were not clicked
    // keep an order of 0.
    for (int i : {0, 1, 2, 3, 4}) EXPECT_EQ(s["EnemyRobots"][i]["OrderX"], 0) << "no errands";
}

// Both lines are well formed and pass the parser; it is the run that refuses them, which is why
// the messages carry no script line number. The first has a good point but lacks the option, the
// second has the option but an x one past the last allowed.
TEST_F(RunnerTest, OrdersTheGameCannotTakeAreRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        std::string said;
    };
    const Case cases[] = {
        {{},
         "4 order red 1000 900 1\n",
         "salvo-headless: orders for red need --versus: the computer commands red\n"},
        {{"--versus", "blue"},
         "4 order red 2600 900 1\n",
         "salvo-headless: the order to (2600, 900) lies outside the world\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        err.str("");
        test::WriteFile(dir.path() / "script.txt", c.script);
        std::vector<std::string> args = c.args;
        // "--script" has to come last in this list because its path is appended straight after the
        // loop.
        for (const char* a : {"--passes", "6", "--script"}) args.push_back(a);
        args.push_back((dir.path() / "script.txt").string());
        EXPECT_EQ(RunWith(args), 2);
        EXPECT_EQ(err.str(), c.said);
    }
}

TEST_F(RunnerTest, RunsTheClockByTheMillisecondsPerPass) {
    const std::string state = (dir.path() / "s.json").string();
    // 130 passes of 50 ms are 6500 ms of game time, hence the bounds of 6 and 7 seconds below.
    // Passes count from 0, so the last is 129.
    ASSERT_EQ(RunWith({"--passes", "130", "--ms-per-pass", "50", "--state", state}), 0)
        << err.str();
    const nlohmann::json s = ReadJson(state);
    EXPECT_EQ(s["pass"], 129);
    EXPECT_GE(s["clockSeconds"], 6);  // 130 passes of 50 ms after the title
    EXPECT_LE(s["clockSeconds"], 7);
}

TEST_F(RunnerTest, SameSeedSameWorld) {
    const auto bases = [&](const char* seed) {
        const std::string state = (dir.path() / (std::string(seed) + ".json")).string();
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value
        // and cannot be used in a lambda that returns one. Both runs with seed 4 write the same
        // file, which is harmless as each result is read before the lambda returns.
        EXPECT_EQ(RunWith({"--passes", "1", "--seed", seed, "--state", state}), 0) << err.str();
        return ReadJson(state)["Bases"];
    };
    EXPECT_EQ(bases("4"), bases("4"));
    EXPECT_NE(bases("4"), bases("5"));
}

// The only title event moves the pointer, which does not start a match. The run must still finish
// by itself with status 0, and a pass of -1 shows that no pass was played.
TEST_F(RunnerTest, ScriptThatStaysOnTheTitleEndsTheRunThere) {
    test::WriteFile(dir.path() / "stay.txt", "title move 10 10\n");
    const std::string state = (dir.path() / "s.json").string();
    ASSERT_EQ(RunWith({"--script", (dir.path() / "stay.txt").string(), "--state", state}), 0)
        << err.str();
    EXPECT_EQ(ReadJson(state)["pass"], -1);
}

TEST_F(RunnerTest, BadScriptIsStatusTwo) {
    test::WriteFile(dir.path() / "bad.txt", "1 key 32\n2 fly\n");
    EXPECT_EQ(RunWith({"--script", (dir.path() / "bad.txt").string()}), 2);
    EXPECT_NE(err.str().find("script line 2"), std::string::npos) << err.str();
}

TEST_F(RunnerTest, GameThatCannotStartIsStatusOneNamingTheFile) {
    // Builds a complete set of assets first, so that the file removed afterwards is the only thing
    // absent. The iterator does not descend into folders, which is why Audio is copied separately.
    for (const auto& entry : std::filesystem::directory_iterator(test::AssetDir()))
        if (entry.path().extension() == ".bmp" || entry.path().filename() == "map1.txt")
            std::filesystem::copy(entry.path(), dir.path() / entry.path().filename());
    std::filesystem::copy(test::AssetDir() / "Audio", dir.path() / "Audio",
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.path() / "smblock.bmp");
    Options o = ParseOptions({"--passes", "3"}, dir.path());
    // Calls Run directly, since RunWith would point the game at the intact assets.
    EXPECT_EQ(headless::Run(o, err), 1);
    EXPECT_NE(err.str().find("smblock.bmp"), std::string::npos) << err.str();

    test::WriteFile(dir.path() / "map1.txt", "20,20\r\n" + std::string(21, '0') + "\r\n");
    // A separate stream, so that the text of the first failure cannot take part in the second
    // check.
    std::ostringstream mapErr;
    EXPECT_EQ(headless::Run(o, mapErr), 1);
    EXPECT_NE(mapErr.str().find("map1.txt, line 2"), std::string::npos) << mapErr.str();
}

}  // namespace
}  // namespace salvo::headless
