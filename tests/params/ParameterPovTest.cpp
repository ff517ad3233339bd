// The POV-Ray declaration of a track: its form, and its value at many times, evaluated by
// a small interpreter here and once by POV-Ray itself.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "core/NumberFormat.h"
#include "core/PovText.h"
#include "tests/params/ParamTestSupport.h"
#include "tests/support/TestSupport.h"

// Compares the text ExportPovRay writes for a track with the track's own ValueAt, in two ways.
// RunDeclaration walks the directives line by line for one t0, hands each expression to Expression
// and returns the declared variable, which ExpectSameValue then checks. The last test instead puts
// the whole PovTracks table into one scene, runs povray as a child process and parses the values
// out of its log. Both ways use the same tracks and the same 50 times, j / 49, so 0 and 1 are
// included. environ is needed because posix_spawnp takes the child's environment as an argument.
extern char** environ;

using paramtest::KeySpec;
using paramtest::MakeTrack;

namespace {

// Arithmetic with + - * /, unary minus, parentheses, numbers and variables.
class Expression {
public:
    // The text is copied, so a temporary from substr is fine, but the map is held by reference and
    // must outlive the object. One object serves one evaluation, since pos_ and ok_ are not reset.
    Expression(const std::string& text, const std::map<std::string, double>& vars) : s_(text), vars_(vars) {}

    double Evaluate(bool& ok) {
        // Sum stops at the first character it cannot use, so anything left over marks the text as
        // malformed: "1 )" returns 1 with ok false.
        const double v = Sum();
        Skip();
        ok = ok_ && pos_ == s_.size();
        return v;
    }

private:
    void Skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Folds from the left, so 5 - 2 - 1 is 2 and not 4. Taking a whole Product as each operand
    // gives * and / their precedence: 1 + 2* rate at rate 0.5 is 2.
    double Sum() {
        double v = Product();
        for (;;) {
            Skip();
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) {
                const char op = s_[pos_++];
                const double r = Product();
                v = op == '+' ? v + r : v - r;
            } else {
                return v;
            }
        }
    }
    double Product() {
        double v = Unary();
        for (;;) {
            Skip();
            if (pos_ < s_.size() && (s_[pos_] == '*' || s_[pos_] == '/')) {
                const char op = s_[pos_++];
                const double r = Unary();
                v = op == '*' ? v * r : v / r;
            } else {
                return v;
            }
        }
    }
    // The minus binds to the next operand alone, which lets the exported "+ -3*rate" read as plus
    // (-3)*rate.
    double Unary() {
        Skip();
        if (pos_ < s_.size() && s_[pos_] == '-') {
            ++pos_;
            return -Unary();
        }
        if (pos_ < s_.size() && s_[pos_] == '(') {
            ++pos_;
            const double v = Sum();
            Skip();
            if (pos_ < s_.size() && s_[pos_] == ')') ++pos_; else ok_ = false;
            return v;
        }
        // Names are tried before numbers, so a stray nan or inf in the text is looked up as a
        // variable, is not found and fails the expression.
        if (pos_ < s_.size() && (std::isalpha(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) {
            std::size_t end = pos_;
            while (end < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[end])) || s_[end] == '_')) ++end;
            const auto it = vars_.find(s_.substr(pos_, end - pos_));
            pos_ = end;
            if (it == vars_.end()) {
                ok_ = false;
                return 0;
            }
            return it->second;
        }
        double v = 0;
        std::size_t used = 0;
        if (!numfmt::ParseDouble(s_.c_str() + pos_, v, &used)) {
            ok_ = false;
            return 0;
        }
        pos_ += used;
        return v;
    }

    std::string s_;
    const std::map<std::string, double>& vars_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Strips blanks and tabs, so the tab-indented #declare lines inside a branch match the same
// prefixes as unindented ones.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Runs the directives of a declaration (#if/#elseif/#else/#end without nesting, #declare)
// with t0 given; returns the declared variable. Fails the test on anything else.
double RunDeclaration(const std::string& text, const std::string& name, double t0) {
    std::map<std::string, double> vars{{"t0", t0}};
    // taken means a branch of the current chain has already matched; active means the lines now
    // being read count. Outside a chain active stays true, so a plain #declare runs.
    bool inChain = false, taken = false, active = true;
    // Accepts just the form "(lhs <= rhs)", and evaluates both sides with the variables declared
    // so far.
    const auto condition = [&](const std::string& rest) {
        bool ok = false;
        const std::string inside = Trim(rest);
        EXPECT_TRUE(inside.size() > 2 && inside.front() == '(' && inside.back() == ')') << rest;
        const std::string body = inside.substr(1, inside.size() - 2);
        const auto le = body.find("<=");
        EXPECT_NE(le, std::string::npos) << rest;
        const double lhs = Expression(body.substr(0, le), vars).Evaluate(ok);
        EXPECT_TRUE(ok) << rest;
        const double rhs = Expression(body.substr(le + 2), vars).Evaluate(ok);
        EXPECT_TRUE(ok) << rest;
        return lhs <= rhs;
    };
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.rfind("#if ", 0) == 0) {
            EXPECT_FALSE(inChain) << "nested #if";
            inChain = true;
            taken = active = condition(t.substr(4));
        } else if (t.rfind("#elseif ", 0) == 0) {
            EXPECT_TRUE(inChain);
            // Later conditions are often true as well: with limits 0.25 and 0.75, t0 = 0.2 meets
            // both. Testing taken first keeps the second branch from overwriting the first one's
            // value.
            active = !taken && condition(t.substr(8));
            taken = taken || active;
        } else if (t == "#else") {
            EXPECT_TRUE(inChain);
            active = !taken;
            taken = true;
        } else if (t == "#end") {
            EXPECT_TRUE(inChain);
            inChain = false;
            active = true;
        } else if (t.rfind("#declare ", 0) == 0) {
            const auto eq = t.find(" = ");
            EXPECT_NE(eq, std::string::npos) << t;
            EXPECT_EQ(t.back(), ';') << t;
            // The form of a declaration is checked in skipped branches too, but its expression is
            // evaluated just when the branch is active, so it takes a t0 in each segment to check
            // them all.
            if (!active) continue;
            const std::string var = t.substr(9, eq - 9);
            bool ok = false;
            // Drops the " = " before the expression and the semicolon after it: in "#declare v =
            // -1;" eq is 10 and the size 16, so two characters from index 13 remain, "-1".
            vars[var] = Expression(t.substr(eq + 3, t.size() - eq - 4), vars).Evaluate(ok);
            EXPECT_TRUE(ok) << t;
        } else {
            ADD_FAILURE() << "unexpected line: " << line;
        }
    }
    EXPECT_FALSE(inChain) << "missing #end";
    const auto it = vars.find(name);
    EXPECT_NE(it, vars.end()) << name << " not declared at t0 = " << t0;
    // NAN makes the caller's tolerance check fail as well, because no comparison with it is true.
    return it == vars.end() ? NAN : it->second;
}

// One row of the table shared by both comparisons; a period of 0 means the values do not wrap.
struct PovTrack {
    const char* what;
    std::vector<KeySpec> keys;
    int period;
};

const std::vector<PovTrack>& PovTracks() {
    // Inner keys avoid multiples of 1/49 (0.35 * 49 is 17.15), so no sample falls on the jump of a
    // step key. Keep this in mind when adding tracks or changing the number of samples. The bare
    // type 7 in the mixed track makes both sides agree on an unnamed type number too.
    static const std::vector<PovTrack> tracks = {
        {"LINEAR", {{0.1, 2}, {0.35, -4}, {0.6, 7.25}, {0.85, 1}}, 0},
        {"HERMITE_AUTO", {{0.0, 1, KEY_HERMITE_AUTO}, {0.35, -3, KEY_HERMITE_AUTO}, {0.6, 5, KEY_HERMITE_AUTO}, {1.0, 0}}, 0},
        {"HERMITE_SEMIAUTO", {{0.1, 0, KEY_HERMITE_SEMIAUTO, 0, 0.3}, {0.35, 4, KEY_HERMITE_SEMIAUTO, 0, 1.7},
                              {0.85, -1, KEY_HERMITE_SEMIAUTO, 0, 0.5}}, 0},
        {"HERMITE", {{0.1, 1, KEY_HERMITE, 12.5}, {0.6, 2, KEY_HERMITE, -3}, {0.85, 1.5, KEY_HERMITE, 0.25}}, 0},
        {"STEP", {{0.1, 3, KEY_STEP}, {0.35, 1, KEY_STEP}, {0.6, 8, KEY_STEP}, {0.85, 2, KEY_STEP}}, 0},
        {"mixed types", {{0.0, 1, KEY_STEP}, {0.35, 2, KEY_HERMITE_AUTO}, {0.6, 1, 7}, {1.0, 3, KEY_HERMITE, 2}}, 0},
        {"angle", {{0.1, 350, KEY_LINEAR}, {0.35, 10, KEY_HERMITE_AUTO}, {0.6, 340, KEY_HERMITE_AUTO}, {0.85, 20}}, 360},
        {"awkward numbers", {{1.0 / 3, 1e-7}, {2.0 / 3, 123456789.123, KEY_HERMITE_AUTO}, {0.9, -0.1}}, 0},
    };
    return tracks;
}

// Equal, or for an angle equal up to whole turns.
void ExpectSameValue(double pov, double track, int period, const std::string& where) {
    double difference = pov - track;
    // std::remainder gives the distance to the nearest whole turn, at most half a period either
    // way. A result just under 360 against 0 leaves a tiny negative number, where fmod would leave
    // nearly 360.
    if (period > 0) difference = std::remainder(difference, period);
    EXPECT_LE(std::fabs(difference), 1e-9 * (1 + std::fabs(track))) << where << ": pov " << pov << " track " << track;
}

TEST(ParameterPov, DeclarationEqualsValueAtFiftyTimesPerType) {
    for (const PovTrack& spec : PovTracks()) {
        Parameter_cls track = MakeTrack(spec.keys, spec.period);
        const std::string text = track.ExportPovRay("Obj x");
        for (int j = 0; j < 50; ++j) {
            const double t0 = j / 49.0;
            ExpectSameValue(RunDeclaration(text, "Obj_x", t0), track.ValueAt(t0), spec.period,
                            std::string(spec.what) + " at " + std::to_string(t0));
        }
    }
}

// The numbers can be checked by hand. In the last case the slope 2 over a width of 0.5 gives the
// rate coefficient 1; the rise of 2 then gives 3*2 - 2*1 = 4 and -2*2 + 1 = -3. At rate 1 the sum
// is 1 + 1 + 4 - 3 = 3, the second key's value.
TEST(ParameterPov, Form) {
    // One key, or not animated: a single declaration.
    EXPECT_EQ(MakeTrack({{0.3, 2.5}}).ExportPovRay("Camera_Path_x"), "#declare Camera_Path_x = 2.5;\n");
    Parameter_cls still = MakeTrack({{0.0, -1}, {1, 4}});
    // With animation off the first key's value, -1, is declared and the second key plays no part.
    still.timeDepend.value = false;
    EXPECT_EQ(still.ExportPovRay("v"), "#declare v = -1;\n");
    // No keys at all: still a valid declaration.
    EXPECT_EQ(MakeTrack({}).ExportPovRay("v"), "#declare v = 0;\n");

    // First key at 0 and last at 1: no hold block before, no #else after.
    EXPECT_EQ(MakeTrack({{0.0, 1}, {0.5, 3, KEY_STEP}, {1.0, 2}}).ExportPovRay("v"),
              "#if (t0 <= 0.5)\n"
              "\t#declare rate = (t0 - 0)/0.5;\n"
              "\t#declare v = 1 + 2* rate;\n"
              "#elseif (t0 <= 1)\n"
              "\t#declare rate = (t0 - 0.5)/0.5;\n"
              "\t#declare v = 3;\n"
              "#end\n");
    // Keys inside: a hold block before and an #else after.
    EXPECT_EQ(MakeTrack({{0.25, 1, KEY_HERMITE, 2}, {0.75, 3, KEY_HERMITE, 0}}).ExportPovRay("v"),
              "#if (t0 <= 0.25)\n"
              "\t#declare v = 1;\n"
              "#elseif (t0 <= 0.75)\n"
              "\t#declare rate = (t0 - 0.25)/0.5;\n"
              "\t#declare v = 1 + 1*rate + 4*rate*rate + -3*rate*rate*rate;\n"
              "#else\n"
              "\t#declare v = 3;\n"
              "#end\n");
}

// Each unusable character becomes its own underscore, without merging runs: the three characters
// between 1 and Rot give three. A leading digit gets an underscore in front, and an empty name
// still yields an identifier.
TEST(ParameterPov, NamesBecomeIdentifiers) {
    EXPECT_EQ(PovIdentifier("Camera Path x"), "Camera_Path_x");
    EXPECT_EQ(PovIdentifier("Light(1) \"Rot\";"), "Light_1___Rot__");
    EXPECT_EQ(PovIdentifier("3D x"), "_3D_x");
    EXPECT_EQ(PovIdentifier(""), "_");
    EXPECT_EQ(PovNumber(0.1), "0.1");
    EXPECT_EQ(PovNumber(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(PovNumber(NAN), "0");
}

// POV-Ray itself evaluates every declaration at 50 times and prints the values.
TEST(ParameterPov, PovRayAgrees) {
    if (std::system("command -v povray >/dev/null 2>&1") != 0) GTEST_SKIP() << "povray is not installed";
    tv3test::TempDir dir;
    std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
                        "camera { location <0,0,-1> look_at <0,0,0> }\n";
    const auto& tracks = PovTracks();
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        // The name is already a valid identifier, so the #debug line below can use it unchanged.
        const std::string name = "track" + std::to_string(k);
        // Numbers in POV-Ray are floating point, so i / 49 is a fraction here, matching i / 49.0
        // on the C++ side.
        scene += "#declare i = 0;\n#while (i < 50)\n#declare t0 = i / 49;\n";
        scene += MakeTrack(tracks[k].keys, tracks[k].period).ExportPovRay(name);
        // Prints lines such as "V 3 17 value": track index, time index, then the value with 15
        // decimals, enough for the 1e-9 tolerance.
        scene += "#debug concat(\"V " + std::to_string(k) + " \", str(i, 0, 0), \" \", str(" + name +
                 ", 0, 15), \"\\n\")\n#declare i = i + 1;\n#end\n";
    }
    ASSERT_TRUE(tv3test::WriteAll(dir.File("scene.pov"), scene));

    const std::string log = dir.File("povray.log");
    const std::string input = "+I" + dir.File("scene.pov");
    const std::string output = "+O" + dir.File("scene.png");
    // The image is irrelevant, so it is tiny and not displayed; +GD keeps the debug stream on,
    // which carries the values.
    std::vector<std::string> args = {"povray", input, output, "+W8", "+H8", "-D", "-V", "+GD", "+WT1"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change until the last spawn. The list
    // has to end with a null pointer.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int status = 0;
    // A second try: on a loaded machine POV-Ray can give up waiting for its render thread
    // to start.
    for (int attempt = 0; attempt < 2; ++attempt) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output must go to the log before standard error is duplicated from it, or
        // errors would follow the test's own output. O_TRUNC drops a failed first attempt's lines,
        // so they are not counted twice.
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "povray", &actions, nullptr, argv.data(), environ);
        // Destroyed before the assertions, which return from the test at once when they fail.
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) break;
    }
    const std::string printed = tv3test::ReadAll(log);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;

    std::istringstream lines(printed);
    std::string line;
    int seen = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string tag;
        std::size_t k = 0;
        int i = 0;
        double value = 0;
        // The log also holds POV-Ray's own messages; a line that does not parse as a tagged value
        // is skipped.
        if (!(fields >> tag >> k >> i >> value) || tag != "V" || k >= tracks.size()) continue;
        const Parameter_cls track = MakeTrack(tracks[k].keys, tracks[k].period);
        const double expected = track.ValueAt(i / 49.0);
        double difference = value - expected;
        if (tracks[k].period > 0) difference = std::remainder(difference, tracks[k].period);
        EXPECT_LE(std::fabs(difference), 1e-9 * (1 + std::fabs(expected)))
            << tracks[k].what << " at " << i << ": povray " << value << " track " << expected;
        ++seen;
    }
    // Guards against missing or repeated output: 8 tracks at 50 times make 400 lines. Without this
    // count a log with no values would pass.
    EXPECT_EQ(seen, static_cast<int>(50 * tracks.size())) << printed;
}

}  // namespace
