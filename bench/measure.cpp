// `make bench` and `make bench-peers`: runs the engine's benchmarks and the
// programs themselves, checks the budgets, prints one table, and writes the
// same figures as JSON.
//
//   crossroads_measure bench [--runs N] [--out FILE]   the game, its budgets, the floor
//   crossroads_measure peers [--runs N] [--out FILE]   the same minimal level in every peer
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "paired.h"
#include "process.h"

namespace cr::bench {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// ---- where things are -------------------------------------------------------

struct Paths {
    // The upper-case names are macros the build defines. Members initialise in declaration order
    // and later ones are joined onto earlier ones, so source must stay first and bench_content
    // ahead of sprite.
    fs::path source = CROSSROADS_SOURCE_DIR;
    fs::path bench_bin = CROSSROADS_BENCH_BIN;
    fs::path game_bin = CROSSROADS_BIN;
    fs::path floor_bin = CROSSROADS_FLOOR_BIN;  // empty where SDL2 was not found
    fs::path bench_content = source / "bench/peers/crossroads";
    fs::path sprite = bench_content / "sprites/bench_walker.svg";
    // Present only once a web build has been made; web_gzipped returns no value without it, and
    // the budget then counts as not measured.
    fs::path web = source / "build/web";
    // Left empty here and filled by main from find_font. Empty means no font was found, which
    // marks both the game's window and the floor as missing.
    fs::path font;
};

// A non-empty CROSSROADS_FONT wins and is taken as given; otherwise the first of the two usual
// install places that exists. The empty path means none, and callers test for it with empty().
fs::path find_font() {
    if (const char* f = std::getenv("CROSSROADS_FONT"); f && *f) return f;
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (fs::exists(f)) return f;
    return {};
}

// Runs the command through the shell and returns its standard output. The exit status is dropped
// and a pipe that cannot open gives an empty string, so a caller sees failure only as text that is
// not there. Standard error is not collected unless the command redirects it.
std::string capture(const std::string& command) {
    std::string out;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        // Appends by the count read, not as a C string, so short reads and zero bytes come through
        // intact; a read of 0 ends the loop.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Makes a path one shell word. Single quotes switch off every special character but the quote
// itself, which has to close the string, stand escaped, and open it again: it's becomes 'it'\''s'.
std::string quoted(const fs::path& p) {
    std::string out = "'";
    for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// ---- the table --------------------------------------------------------------

// Rows of columns, with headings between groups of rows. Widths count
// characters, not bytes: the table holds µ and ×.
class Table {
public:
    explicit Table(std::vector<std::string> columns) : columns_(std::move(columns)) {}
    // A heading is a row with one cell. It runs across the whole table, so print leaves it out
    // when it works out the column widths.
    void heading(std::string title) { rows_.push_back({{std::move(title)}, Kind::Heading}); }
    void row(std::vector<std::string> cells) { rows_.push_back({std::move(cells), Kind::Cells}); }
    // A first cell, then a line of text that no column's width is set by.
    void note(std::string what, std::string text) { rows_.push_back({{std::move(what), std::move(text)}, Kind::Note}); }
    // Shorthand for the four-column table of the bench command: what, figure, budget, verdict. The
    // tables of the peers command have more columns and pass a vector instead.
    void row(std::string what, std::string figure, std::string budget = {}, std::string verdict = {}) {
        row({std::move(what), std::move(figure), std::move(budget), std::move(verdict)});
    }
    // Goes over the rows twice: first to find each column's widest cell, then to print, since no
    // line can be padded before every row has been seen.
    void print(const std::string& title) const {
        std::vector<std::size_t> w;
        for (const auto& c : columns_) w.push_back(width(c));
        // A note counts only towards the first column. It has to count there: the printing below
        // subtracts the note's width from w[0] in unsigned arithmetic, which would wrap round if
        // w[0] were the smaller.
        for (const Row& r : rows_)
            for (std::size_t i = 0; i < r.cells.size() && i < w.size(); ++i)
                if (r.kind == Kind::Cells || (r.kind == Kind::Note && i == 0)) w[i] = std::max(w[i], width(r.cells[i]));
        // The length of the rules above and below, with two spaces after each column: widths of 10
        // and 6 give 12 + 8 = 20.
        std::size_t total = 0;
        for (std::size_t x : w) total += x + 2;
        fmt::print("\n{}\n{}\n", title, std::string(total, '='));
        line(columns_, w);
        for (const Row& r : rows_) {
            // The dashes fill the heading out to the rule's length. The 4 is the leading "-- " and
            // the space after the title: with a total of 40 and a title of 10, 26 dashes follow. A
            // title too long for that gets none, as the unsigned difference would wrap.
            if (r.kind == Kind::Heading)
                fmt::print("-- {} {}\n", r.cells[0],
                           std::string(total > width(r.cells[0]) + 4 ? total - width(r.cells[0]) - 4 : 0, '-'));
            else if (r.kind == Kind::Note)
                fmt::print("{}{}  {}\n", r.cells[0], std::string(w[0] - width(r.cells[0]), ' '), r.cells[1]);
            else line(r.cells, w);
        }
        fmt::print("{}\n", std::string(total, '='));
    }

private:
    enum class Kind { Heading, Cells, Note };
    // The kind fixes how the cells are read: a heading has one, a note has two, and a Cells row is
    // matched to the columns by position.
    struct Row {
        std::vector<std::string> cells;
        Kind kind;
    };
    // Counts the bytes that do not begin with the bits 10, which in UTF-8 mark the continuation of
    // a character. "µs" is three bytes, one of them a continuation, so its width is 2.
    static std::size_t width(const std::string& s) {
        std::size_t n = 0;
        for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    }
    // Lays one row out on the widths. A row shorter than the columns is filled with blanks and
    // cells past the last column are dropped; the spaces at the end of the line are trimmed off.
    static void line(const std::vector<std::string>& cells, const std::vector<std::size_t>& w) {
        std::string out;
        for (std::size_t i = 0; i < w.size(); ++i) {
            const std::string cell = i < cells.size() ? cells[i] : "";
            out += cell + std::string(w[i] > width(cell) ? w[i] - width(cell) : 0, ' ') + "  ";
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        fmt::print("{}\n", out);
    }
    std::vector<std::string> columns_;
    std::vector<Row> rows_;
};

const char* verdict(bool pass) { return pass ? "ok" : "OVER"; }

// Picks the largest unit that keeps the figure at 1 or above: 1234 ns prints as "1.2 µs". The unit
// is chosen before rounding, so 999.96 ns prints as "1000.0 ns".
std::string time_text(double ns) {
    if (ns < 1e3) return fmt::format("{:.1f} ns", ns);
    if (ns < 1e6) return fmt::format("{:.1f} µs", ns / 1e3);
    if (ns < 1e9) return fmt::format("{:.1f} ms", ns / 1e6);
    return fmt::format("{:.2f} s", ns / 1e9);
}

Json ratio_json(const Ratio& r) {
    return {{"ratio", r.mid}, {"ci95_low", r.lo}, {"ci95_high", r.hi}, {"pairs", r.pairs}};
}

// ---- the budgets ------------------------------------------------------------

struct Budgets {
    // Both methods below add exactly one entry here, so the number of budgets kept is the list's
    // size less over and unmeasured. The closing line of bench_command relies on that.
    Json list = Json::array();
    int over = 0;
    int unmeasured = 0;

    // Records one budget in the table and in the JSON. The figure and budget are text for a
    // reader; value and limit are the same in numbers, both in the given unit. The caller decides
    // pass, because the comparison differs: most budgets are upper limits, the crowd's frame rate
    // is a lower one.
    void check(Table& table, const std::string& what, const std::string& figure, const std::string& budget, bool pass,
               double value, double limit, const char* unit) {
        table.row(what, figure, budget, verdict(pass));
        list.push_back({{"budget", what},
                        {"figure", figure},
                        {"value", value},
                        {"limit", limit},
                        {"unit", unit},
                        {"within", pass}});
        over += pass ? 0 : 1;
    }
    // For a budget whose program or tool could not run. Its "within" is null, not false, and it
    // does not add to over, so a machine without a display or a web build does not fail the
    // command for that.
    void not_measured(Table& table, const std::string& what, const std::string& why, const std::string& budget) {
        table.row(what, why, budget, "-");
        list.push_back({{"budget", what}, {"figure", why}, {"within", nullptr}});
        ++unmeasured;
    }
};

// ---- the engine's benchmarks ------------------------------------------------

struct Bench {
    std::string name;
    double ns = 0;  // per iteration, CPU time (routes: real time)
    // The benchmark's own counters by name, such as allocs_per_frame. A benchmark sets just those
    // it has, so readers look for a key before they take it.
    std::map<std::string, double> counters;
    std::string label;
    // Empty unless the benchmark reported an error.
    std::string error;
};

// Runs the benchmark program once with every benchmark in it and reads the results back from a
// JSON file. The figures go through a file so that the console report can be thrown away, and the
// process id in its name keeps two runs at once apart.
std::vector<Bench> run_benchmarks(const Paths& paths) {
    const fs::path out = fs::temp_directory_path() / fmt::format("crossroads-bench-{}.json", ::getpid());
    fmt::print(stderr, "measuring the engine ({})...\n", paths.bench_bin.filename().string());
    const std::string command =
        fmt::format("{} --benchmark_min_time=0.1 --benchmark_out={} --benchmark_out_format=json >/dev/null",
                    quoted(paths.bench_bin), quoted(out));
    // The exit status is checked before the file is opened, so a crashed program is reported by
    // its path and not as a JSON parse error. main catches the exception and exits with 1.
    if (std::system(command.c_str()) != 0) throw std::runtime_error(paths.bench_bin.string() + " failed");
    std::ifstream in(out);
    const Json j = Json::parse(in);
    fs::remove(out);
    std::vector<Bench> all;
    // How many nanoseconds each unit holds, so 2.5 with "us" becomes 2500. A unit that is not
    // listed makes at() throw, which is better than a figure in the wrong scale.
    static const std::map<std::string, double> kPerNs{{"ns", 1}, {"us", 1e3}, {"ms", 1e6}, {"s", 1e9}};
    for (const Json& b : j.at("benchmarks")) {
        Bench x;
        x.name = b.at("name").get<std::string>();
        const double scale = kPerNs.at(b.value("time_unit", "ns"));
        // Google Benchmark puts "real_time" in the name of a benchmark that is timed by the wall
        // clock. For those CPU time would be the wrong measure, so the name decides which field is
        // read.
        const bool real = x.name.find("real_time") != std::string::npos;
        x.ns = b.value(real ? "real_time" : "cpu_time", 0.0) * scale;
        x.label = b.value("label", "");
        x.error = b.value("error_message", "");
        // The library writes user counters as plain members beside its own fields, with nothing to
        // mark them. So each number that is not one of the known fields is taken for a counter. An
        // unknown built-in number would land there too, but does no harm, as counters are looked
        // up by name.
        for (const auto& [key, value] : b.items())
            if (value.is_number() &&
                !std::set<std::string>{"family_index", "per_family_instance_index", "run_name", "repetitions",
                                       "repetition_index", "threads", "iterations", "real_time", "cpu_time"}
                     .count(key))
                x.counters[key] = value.get<double>();
        all.push_back(std::move(x));
    }
    return all;
}

// Splits at each separator and keeps empty parts: "a//b" gives "a", "" and "b". There is one part
// more than there are separators, even for an empty string, so callers may read parts[0] without a
// check.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    for (char c : s) {
        if (c == sep) {
            out.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    out.push_back(part);
    return out;
}

// Turns the benchmark results into table rows, budgets and JSON. Each block picks its benchmarks
// out of the whole list by the first part of the name, with the scene or variant in the parts
// after it, so a benchmark renamed in the engine has to be renamed here too.
void engine_figures(const std::vector<Bench>& all, Table& table, Budgets& budgets, Json& json) {
    // One frame of every level, in both states, and its steady allocations.
    table.heading("one frame of each scene (nothing due) and heap allocations per steady frame");
    struct Level {
        // By state name. The pointers lead into the list passed to engine_figures, which is
        // constant and outlives this map.
        std::map<std::string, const Bench*> states;
    };
    // A map, so that scenes come out in the order of their names, whatever order the benchmarks
    // ran in. The filter below takes names of exactly three parts: family, scene and state.
    std::map<std::string, Level> levels;
    for (const Bench& b : all)
        if (const auto parts = split(b.name, '/');
            (parts[0] == "BM_LevelFrame" || parts[0] == "BM_SceneFrame") && parts.size() == 3)
            levels[parts[1]].states[parts[2]] = &b;
    Json frames = Json::array();
    // The worst figures over all scenes and states. The budgets below are checked on these, while
    // the rows show where each scene stands.
    double worst_ns = 0, worst_allocs = 0;
    std::string worst_at;
    for (const auto& [name, level] : levels) {
        std::string figure;
        bool pass = true;
        for (const auto& [state, b] : level.states) {
            const double allocs = b->counters.count("allocs_per_frame") ? b->counters.at("allocs_per_frame") : 0;
            figure += fmt::format("{}{} {} ({:g} allocs)", figure.empty() ? "" : ", ", time_text(b->ns), state, allocs);
            // A scene passes only if every one of its states does, and each state must meet both
            // limits: 800 ns with one allocation fails the row just as 1200 ns with none does.
            pass = pass && b->ns < 1000 && allocs == 0;
            if (b->ns > worst_ns) {
                worst_ns = b->ns;
                worst_at = name + " " + state;
            }
            worst_allocs = std::max(worst_allocs, allocs);
            frames.push_back(
                {{"scene", name},
                 {"state", state},
                 {"ns", b->ns},
                 {"allocs_per_frame", allocs},
                 {"steady_frames", b->counters.count("steady_frames") ? b->counters.at("steady_frames") : 0},
                 {"found", b->label}});
        }
        // This verdict is only shown. A slow scene counts once towards the exit status, through
        // the two budgets after the loop, not once more for its row.
        table.row(name, figure, "< 1 µs, 0 allocs", verdict(pass));
    }
    json["level_frames"] = frames;
    budgets.check(table, "a frame of any scene, nothing due",
                  fmt::format("{} at most ({})", time_text(worst_ns), worst_at), "< 1 µs", worst_ns < 1000, worst_ns,
                  1000, "ns");
    budgets.check(table, "heap allocations per steady frame",
                  fmt::format("{:g} at most, over {} scenes: levels counting and waiting, the rest settled",
                              worst_allocs, levels.size()),
                  "0", worst_allocs == 0, worst_allocs, 0, "allocations");

    // Waiting work must not cost more as there is more of it.
    table.heading("waiting work: one frame, and starting a sequence");
    Json waiting = Json::object();
    for (const char* kind : {"BM_FrameWithWaitingSequences", "BM_FrameWithWaitingAnimators"}) {
        // Keyed by number, not by text, so that the first entry is the smallest count and the last
        // the largest. As text, "1000" would sort before "200" and the growth below would compare
        // the wrong pair.
        std::map<int, double> by_count;
        for (const Bench& b : all)
            if (const auto parts = split(b.name, '/'); parts[0] == kind) by_count[std::stoi(parts[1])] = b.ns;
        // A kind with no results adds neither a row nor a budget.
        if (by_count.empty()) continue;
        const bool sequences = std::string(kind).find("Sequences") != std::string::npos;
        std::string figure;
        Json j = Json::object();
        for (const auto& [n, ns] : by_count) {
            figure += fmt::format("{}{}: {}", figure.empty() ? "" : ", ", n, time_text(ns));
            j[std::to_string(n)] = ns;
        }
        waiting[sequences ? "sequences" : "animators"] = j;
        // The time at the largest count over the time at the smallest. With 50 ns at 10 and 60 ns
        // at 10000 the growth is 1.20×, within the limit of 2. Counts in between are shown but do
        // not enter the ratio.
        const double growth = by_count.rbegin()->second / by_count.begin()->second;
        budgets.check(table, sequences ? "frame with sequence instances waiting" : "frame with animators waiting",
                      fmt::format("{} ({:.2f}× from {} to {})", figure, growth, by_count.begin()->first,
                                  by_count.rbegin()->first),
                      "does not grow (< 2×)", growth < 2, growth, 2, "ratio");
    }
    json["waiting"] = waiting;

    // Frames with work due, a 60th of a second each: what a frame costs when
    // it has something to do.
    table.heading("frames with work due, at a real frame time (1/60 s)");
    Json due = Json::object();
    double worst_due = 0;
    std::string worst_due_at;
    for (const Bench& b : all) {
        const auto parts = split(b.name, '/');
        if (parts[0] != "BM_DueFrame" || parts.size() < 2) continue;
        // Allocations are reported here but not judged: a frame with work due may allocate, and
        // its budget is on time alone. The table shows the count only where the benchmark has one.
        const double allocs = b.counters.count("allocs_per_frame") ? b.counters.at("allocs_per_frame") : 0;
        table.row(parts[1],
                  fmt::format("{}{}{}", time_text(b.ns),
                              b.counters.count("allocs_per_frame") ? fmt::format(" ({:g} allocs)", allocs) : "",
                              b.label.empty() ? "" : ", " + b.label),
                  "< 1 µs", verdict(b.ns < 1000));
        due[parts[1]] = {{"ns", b.ns}, {"allocs_per_frame", allocs}};
        // Strictly greater, so the first of equal times gives its name to the budget line.
        if (b.ns > worst_due) {
            worst_due = b.ns;
            worst_due_at = parts[1];
        }
    }
    json["due_frames"] = due;
    // Without this test an empty set of benchmarks would leave the worst time at 0 and pass the
    // budget.
    if (due.empty()) budgets.not_measured(table, "a frame with work due", "no BM_DueFrame benchmarks ran", "< 1 µs");
    else
        budgets.check(table, "a frame with work due",
                      fmt::format("{} at most ({})", time_text(worst_due), worst_due_at), "< 1 µs", worst_due < 1000,
                      worst_due, 1000, "ns");
    Json starts = Json::object();
    for (const Bench& b : all) {
        const auto parts = split(b.name, '/');
        if (parts[0] != "start_sequence") continue;
        // The one variant matched by name is a first step that runs to its end; any other is
        // described as a step followed by a wait.
        table.row("start a sequence: " +
                      std::string(parts[1] == "first_step_to_its_end" ? "a step to its end" : "a step, then a wait"),
                  fmt::format("{} ({:g} allocation)", time_text(b.ns),
                              b.counters.count("allocs_per_start") ? b.counters.at("allocs_per_start") : 0));
        starts[parts[1]] = {{"ns", b.ns},
                            {"allocs", b.counters.count("allocs_per_start") ? b.counters.at("allocs_per_start") : 0}};
    }
    json["start_sequence"] = starts;

    // Loading each scene: parse, bind, scene start.
    table.heading("loading each scene of the content (parse, bind, scene start)");
    Json loads = Json::array();
    double worst_load = 0;
    std::string worst_scene;
    for (const Bench& b : all) {
        const auto parts = split(b.name, '/');
        if (parts[0] != "BM_LoadScene") continue;
        const double bytes = b.counters.count("bytes") ? b.counters.at("bytes") : 0;
        // KB here means 1000 bytes, and the limit of 1e6 ns is 1 ms. A benchmark that reported an
        // error shows ERROR in place of a verdict, since its time says nothing about loading.
        table.row(parts[1], fmt::format("{} ({:.1f} KB)", time_text(b.ns), bytes / 1e3), "< 1 ms",
                  b.error.empty() ? verdict(b.ns < 1e6) : "ERROR");
        loads.push_back({{"scene", parts[1]}, {"ns", b.ns}, {"bytes", bytes}});
        if (b.ns > worst_load) {
            worst_load = b.ns;
            worst_scene = parts[1];
        }
    }
    json["scene_loads"] = loads;
    budgets.check(table, "any scene loads", fmt::format("{} at most ({})", time_text(worst_load), worst_scene),
                  "< 1 ms", worst_load < 1e6, worst_load, 1e6, "ns");

    // The whole game in virtual time.
    table.heading("the whole game in virtual time: every route, 60 frames a second");
    for (const Bench& b : all) {
        if (split(b.name, '/')[0] != "BM_AllRoutes") continue;
        // A counter's value, or 0 where the benchmark did not set it. It refers to the current b,
        // so it must not be kept beyond this pass of the loop.
        const auto c = [&](const char* k) { return b.counters.count(k) ? b.counters.at(k) : 0.0; };
        table.row("routes through the story", fmt::format("{:.0f} routes, {:.0f} frames, {:.1f} h of play", c("routes"),
                                                          c("frames"), c("game_s") / 3600));
        table.row("simulated play", fmt::format("{:.2f} million frames a second", c("frames_per_s") / 1e6));
        // Speed alone is not enough: a run in 1.2 s with one route lost is still over budget. The
        // label is printed with the number of lost routes.
        const bool arrived = c("routes_lost") == 0;
        budgets.check(table, "every route of the story played",
                      fmt::format("{}{}", time_text(b.ns),
                                  arrived ? "" : fmt::format(", {:g} lost: {}", c("routes_lost"), b.label)),
                      "< 2 s", b.ns < 2e9 && arrived, b.ns / 1e9, 2, "s");
        // Times are written in seconds here, unlike the nanoseconds of the sections above.
        json["routes"] = {{"routes", c("routes")},
                          {"frames", c("frames")},
                          {"game_s", c("game_s")},
                          {"wall_s", b.ns / 1e9},
                          {"frames_per_s", c("frames_per_s")},
                          {"routes_lost", c("routes_lost")}};
    }
}

// ---- the programs -----------------------------------------------------------

struct Contender {
    // Shown in the tables and used as the key in the peers' JSON, so it must be unique. The peers
    // command also tells the floor from the others by the name's first word, "floor".
    std::string name;
    std::string missing;  // why it cannot run; empty when it can
    // Builds a new plan on each call, so measure can add its timeout and sampling stretch without
    // touching later runs. It must not be called while missing is set, because peer leaves it
    // empty for a program that is not installed.
    std::function<RunPlan(bool idle)> plan;
    // The drawing frame: the walker walking, every frame drawn; none for a
    // program that is not measured drawing.
    std::function<RunPlan()> walk = {};
};

struct Figures {
    // The first three are filled together by normal runs, so one index means one run in all of
    // them. idle_cpu is filled by the idle runs and can have a different length.
    std::vector<double> first_ms, rss_mib, pss_mib, idle_cpu;
    // Why the first failed run failed; later failures only add to the count. It can be set while
    // measured() is true, when some runs failed and others did not.
    std::string problem;
    int failed = 0;
    Json runs = Json::array();
    // Looks at the normal runs only; a contender with nothing but idle runs does not count as
    // measured.
    bool measured() const { return !first_ms.empty(); }
};

constexpr double kNormalQuit_s = 1.5;  // the panel at 0.5 s, then 1.0 s more
constexpr double kIdleQuit_s = 5.5;    // the panel at 0.5 s, then 5 s of waiting for a tap
// The stretch over which CPU is sampled. It has to lie inside the idle run, after the panel has
// appeared at 0.5 s and before the program quits at 5.5 s, so these move together with
// kIdleQuit_s.
constexpr double kIdleFrom_s = 1.0, kIdleTo_s = 5.0;

// The window playing a scene for the drawing frame's stretch, with its stats.
RunPlan walking_window(const Paths& paths, const fs::path& content, const std::string& scene) {
    // Plays for kIdleQuit_s, the length of an idle run, because CPU is sampled over the same
    // stretch.
    RunPlan s;
    // --stats is what makes the window report its "draws" count. frames_drawn looks for it in the
    // output, and the run counts as failed without it.
    s.argv = {paths.game_bin.string(),        "play",   scene, "--content", content.string(), "--seconds",
              fmt::format("{}", kIdleQuit_s), "--stats"};
    // SDL's dummy audio driver opens no sound device, so the figures do not depend on the machine
    // having one.
    s.env = {"SDL_AUDIODRIVER=dummy", "CROSSROADS_FONT=" + paths.font.string()};
    return s;
}

// Asks the program itself by looking for the word in its help text. Standard error is merged in,
// so it does not matter which of the two streams the help is printed on.
bool has_play_command(const Paths& paths) {
    return capture(quoted(paths.game_bin) + " --help 2>&1").find("play") != std::string::npos;
}

// Index 0 in both commands: everything else is compared with this contender. Its missing text is
// set to the first obstacle found, and the plans are filled in regardless, since callers test
// missing before they use them.
Contender crossroads_window(const Paths& paths) {
    Contender c{"Crossroads", {}, {}};
    if (!has_play_command(paths)) c.missing = "not built (no `crossroads play`: the window front end has not landed)";
    else if (paths.font.empty()) c.missing = "no DejaVuSans.ttf (install fonts-dejavu-core)";
    // Takes a copy of paths, because the Contender is stored in a vector and called long after
    // this function's argument may be gone.
    c.plan = [paths](bool idle) {
        RunPlan s;
        s.argv = {paths.game_bin.string(),
                  "play",
                  "Bench",
                  "--content",
                  paths.bench_content.string(),
                  "--seconds",
                  fmt::format("{}", idle ? kIdleQuit_s : kNormalQuit_s),
                  "--stats"};
        s.env = {"SDL_AUDIODRIVER=dummy", "CROSSROADS_FONT=" + paths.font.string()};
        return s;
    };
    c.walk = [paths] { return walking_window(paths, paths.bench_content, "Walking"); };
    return c;
}

// The smallest program that shows the same picture, as a measure of what SDL2 itself costs. It
// takes the sprite and font as plain arguments and gets no run length: --idle or --walk selects
// the variant.
Contender floor_program(const Paths& paths) {
    Contender c{"floor (bare SDL2)", {}, {}};
    if (paths.floor_bin.empty() || !fs::exists(paths.floor_bin)) c.missing = "not built (no SDL2 development files)";
    else if (paths.font.empty()) c.missing = "no DejaVuSans.ttf (install fonts-dejavu-core)";
    c.plan = [paths](bool idle) {
        RunPlan s;
        s.argv = {paths.floor_bin.string(), paths.sprite.string(), paths.font.string()};
        if (idle) s.argv.push_back("--idle");
        s.env = {"SDL_AUDIODRIVER=dummy"};
        return s;
    };
    c.walk = [paths] {
        RunPlan s;
        s.argv = {paths.floor_bin.string(), paths.sprite.string(), paths.font.string(), "--walk"};
        s.env = {"SDL_AUDIODRIVER=dummy"};
        return s;
    };
    return c;
}

// The line of a program's output that says why it stopped: its last error,
// else its last line.
std::string why_from(const std::string& output) {
    // Both are overwritten as lines go by, so the last match stands. From the lines "loading",
    // "Error: no file" and "bye" the result is " (Error: no file)"; without the middle line it
    // would be " (bye)".
    std::string last, error;
    for (const std::string& l : split(output, '\n')) {
        if (l.find_first_not_of(" \t") == std::string::npos) continue;
        last = l;
        if (l.find("Error") != std::string::npos || l.find("error") != std::string::npos) error = l;
    }
    // Indentation is cut off and the text is held to 120 bytes, so that it fits on a table line.
    // The leading space and brackets let callers append the result to a problem as it is; output
    // with nothing but blank lines gives an empty string.
    std::string why = error.empty() ? last : error;
    why.erase(0, why.find_first_not_of(" \t"));
    if (why.size() > 120) why = why.substr(0, 120) + "...";
    return why.empty() ? "" : " (" + why + ")";
}

// Runs one contender once and files the result in f. A failed run is kept in the JSON list with
// its reason but adds nothing to the figures, so the medians are over runs that finished.
void measure(const Contender& c, bool idle, Figures& f) {
    RunPlan plan = c.plan(idle);
    // Far above the longest planned run of 5.5 s, so only a program that hangs should reach it.
    plan.timeout_s = 90;
    // Sampling is asked for only in the idle variant: a normal run ends at 1.5 s, well before the
    // stretch would.
    if (idle) {
        plan.idle_from_s = kIdleFrom_s;
        plan.idle_to_s = kIdleTo_s;
    }
    const RunResult r = run_measured(plan);
    Json run = {{"variant", idle ? "idle" : "normal"}, {"ok", r.ok}};
    if (!r.ok) {
        ++f.failed;
        if (f.problem.empty()) f.problem = r.problem + why_from(r.output);
        run["problem"] = r.problem;
        f.runs.push_back(run);
        return;
    }
    run["first_frame_ms"] = r.first_frame_ms;
    run["peak_rss_mib"] = r.peak_rss_mib;
    run["peak_pss_mib"] = r.peak_pss_mib;
    // An idle run's start time and memory go into the JSON but not into the lists for the medians.
    // Those lists stay with the normal runs, so that only runs of the same length are compared.
    if (idle) {
        f.idle_cpu.push_back(r.idle_cpu_percent.value_or(0));
        run["idle_cpu_percent"] = r.idle_cpu_percent.value_or(0);
    } else {
        f.first_ms.push_back(r.first_frame_ms);
        f.rss_mib.push_back(r.peak_rss_mib);
        f.pss_mib.push_back(r.peak_pss_mib);
    }
    f.runs.push_back(run);
}

// Every contender that can run, `runs` times each, taking turns, so that a
// busy moment of the machine falls on all of them alike; one run of each
// first, not counted, so that every one starts from a warm disk cache.
std::vector<Figures> measure_all(const std::vector<Contender>& all, int runs, int idle_runs) {
    // One entry for each contender, in the same order, even for those that cannot run; callers
    // rely on figures[i] belonging to all[i]. An entry for a missing contender stays empty.
    std::vector<Figures> figures(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].missing.empty()) {
            fmt::print(stderr, "  {}: a first run, not counted...\n", all[i].name);
            // Filled and thrown away, so that neither the figures nor a failure of the first run
            // is kept.
            Figures warm;
            measure(all[i], false, warm);
        }
    // Idle runs share the first rounds. With 5 runs and 2 idle runs there are five rounds: in the
    // first two each contender runs normally and then idle, in the last three only normally.
    for (int k = 0; k < std::max(runs, idle_runs); ++k) {
        fmt::print(stderr, "  round {} of {}...\n", k + 1, std::max(runs, idle_runs));
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!all[i].missing.empty()) continue;
            if (k < runs) measure(all[i], false, figures[i]);
            if (k < idle_runs) measure(all[i], true, figures[i]);
        }
    }
    return figures;
}

// ---- the drawing frame ------------------------------------------------------

// What a program costs drawing every frame: CPU of the whole process tree
// over the stretch from 1 s to 5 s after its first frame, per frame drawn
// (frames drawn as it says at its exit, over its time from the first frame).
struct Drawing {
    // Filled together, one entry for each run that succeeded. cpu is the percentage of one core
    // over the sampled stretch, from which us_per_frame is worked out.
    std::vector<double> us_per_frame, fps, cpu;
    std::string problem;
    Json runs = Json::array();
    bool measured() const { return !us_per_frame.empty(); }
};

// The frames a program says it drew: the window's stats ("draws":N), or a
// line "frames-drawn N" (the floor, the peers).
std::optional<double> frames_drawn(const std::string& output) {
    // Searches from the end, so that the last report counts if a program prints several. atof
    // stops at the first character that is not part of a number, so "draws":240, gives 240. No
    // value at all means that neither key was found, which is not the same as 0 frames.
    for (const char* key : {"\"draws\":", "frames-drawn "})
        if (const auto at = output.rfind(key); at != std::string::npos)
            return std::atof(output.c_str() + at + std::strlen(key));
    return std::nullopt;
}

// One drawing run. The caller must have checked that the contender has a walk, as calling an empty
// std::function throws.
void measure_drawing(const Contender& c, Drawing& d) {
    RunPlan plan = c.walk();
    plan.timeout_s = 90;
    plan.idle_from_s = kIdleFrom_s;
    plan.idle_to_s = kIdleTo_s;
    const RunResult r = run_measured(plan);
    const auto frames = frames_drawn(r.output);
    // The time from the first frame to the exit, in seconds. The start-up is taken off because no
    // frames are drawn in it and it would lower the frame rate.
    const double drawing_s = r.wall_s - r.first_frame_ms / 1e3;
    // Past this test both divisions below are sound: frames and drawing time are above zero, and
    // so is the frame rate made from them.
    if (!r.ok || !r.idle_cpu_percent || !frames || *frames <= 0 || drawing_s <= 0) {
        const std::string why = r.ok ? "no count of frames drawn in its output" : r.problem + why_from(r.output);
        if (d.problem.empty()) d.problem = why;
        d.runs.push_back({{"ok", false}, {"problem", why}});
        return;
    }
    const double fps = *frames / drawing_s;
    // CPU time used in a second, shared among the frames of a second. With 300 frames in 5 s the
    // rate is 60; at 12 % of a core that is 120000 µs a second, or 2000 µs a frame.
    const double us = *r.idle_cpu_percent / 100 * 1e6 / fps;
    d.us_per_frame.push_back(us);
    d.fps.push_back(fps);
    d.cpu.push_back(*r.idle_cpu_percent);
    d.runs.push_back(
        {{"ok", true}, {"cpu_us_per_frame", us}, {"frames_per_s", fps}, {"cpu_percent", *r.idle_cpu_percent}});
}

// Every contender that walks, `runs` times, taking turns.
std::vector<Drawing> measure_all_drawing(const std::vector<Contender>& all, int runs) {
    // As in measure_all, out[i] belongs to all[i]. A contender that is missing or has no walk
    // keeps an empty entry, whose measured() is false.
    std::vector<Drawing> out(all.size());
    for (int k = 0; k < runs; ++k) {
        fmt::print(stderr, "  drawing, round {} of {}...\n", k + 1, runs);
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].missing.empty() && all[i].walk) measure_drawing(all[i], out[i]);
    }
    return out;
}

// The medians with every single run beside them. A "problem" here means that at least one run
// failed, not that there are no figures.
Json drawing_json(const Drawing& d) {
    Json j = {{"cpu_us_per_frame", median(d.us_per_frame)},
              {"frames_per_s", median(d.fps)},
              {"cpu_percent", median(d.cpu)},
              {"runs", d.runs}};
    if (!d.problem.empty()) j["problem"] = d.problem;
    return j;
}

std::string drawing_text(const Drawing& d) {
    return fmt::format("{:.0f} µs of CPU a frame ({:.1f} % of a core at {:.1f} frames a second)",
                       median(d.us_per_frame), median(d.cpu), median(d.fps));
}

// The drawing frame to the floor's: at or below it within the paired
// runs' confidence interval (its bottom at most 1×), and the whole interval
// within 10 % of it, so that a wide interval never passes.
bool drawing_within_floor(const Ratio& r) { return r.measured() && r.lo <= 1 && r.hi <= 1.1; }
constexpr const char* kDrawingFloorBudget = "≤ 1× in its CI, all of it ≤ 1.1×";

Json figures_json(const Figures& f) {
    Json j = {{"first_frame_ms", median(f.first_ms)},
              {"peak_rss_mib", median(f.rss_mib)},
              {"peak_pss_mib", median(f.pss_mib)},
              {"idle_cpu_percent", median(f.idle_cpu)},
              {"runs", f.runs}};
    if (!f.problem.empty()) j["problem"] = f.problem;
    return j;
}

// Strips into a temporary file, so the game binary itself keeps its symbols. No value means that
// strip failed or is not installed.
std::optional<double> stripped_size(const Paths& paths) {
    const fs::path out = fs::temp_directory_path() / fmt::format("crossroads-stripped-{}", ::getpid());
    const std::string command = fmt::format("strip -o {} {} 2>/dev/null", quoted(out), quoted(paths.game_bin));
    if (std::system(command.c_str()) != 0) return std::nullopt;
    const auto size = static_cast<double>(fs::file_size(out));
    fs::remove(out);
    return size;
}

// A file's size as a server sends it, gzipped.
double gzipped_bytes(const fs::path& file) {
    // Compresses at gzip's highest level and counts the bytes, without writing a file.
    return std::atof(capture(fmt::format("gzip -9c {} | wc -c", quoted(file))).c_str());
}

// What a browser downloads at the first start, each file gzipped: the files
// the build's first-start.txt lists (the program, the menu and chapter 1)
// with the service worker and the manifest, or every file of a build
// without the list.
std::optional<double> web_gzipped(const Paths& paths, Json& files) {
    // The error_code forms report trouble here instead of throwing, so a folder that does not
    // exist simply means there is no web build.
    std::error_code ec;
    if (!fs::is_directory(paths.web, ec)) return std::nullopt;
    double total = 0;
    std::vector<fs::path> all;
    // The condition is the stream itself: true when the list could be opened. Its lines are paths
    // relative to the web folder, and blank ones are skipped.
    if (std::ifstream list(paths.web / "first-start.txt"); list) {
        for (std::string line; std::getline(list, line);)
            if (!line.empty()) all.push_back(paths.web / line);
        // The app's own two, fetched with the page.
        for (const char* f : {"sw.js", "manifest.webmanifest"})
            if (fs::is_regular_file(paths.web / f, ec)) all.push_back(paths.web / f);
    } else {
        for (const auto& e : fs::recursive_directory_iterator(paths.web, ec))
            if (e.is_regular_file()) all.push_back(e.path());
    }
    // Directories are listed in no fixed order. Ordered JSON keeps the order of insertion, so
    // sorting here keeps the written file the same from run to run.
    std::sort(all.begin(), all.end());
    for (const auto& file : all) {
        const double size = gzipped_bytes(file);
        files[fs::relative(file, paths.web).string()] = size;
        total += size;
    }
    // No files found counts as no build, so the caller reports it as not measured and not as 0
    // bytes.
    return all.empty() ? std::nullopt : std::optional<double>(total);
}

// A hundred times Lvl_5_i's objects on the screen at once, every one moving
// (bench/crowd_content.py writes the scene): the window must hold 60 frames
// a second drawing it.
constexpr double kCrowdFps = 59;  // 60 a second held, within a frame's rounding over the stretch

// Generates the crowd's content in a temporary folder, plays it in the window and checks the frame
// rate. It needs a display that is already running, which is why bench_command calls it only after
// the window has been measured.
void crowd_figures(const Paths& paths, int runs, Table& table, Budgets& budgets, Json& json) {
    const std::string what = "window holds 60 fps, 100 × Lvl_5_i's objects moving";
    const std::string budget = fmt::format("≥ {:g} frames a second", kCrowdFps);
    const fs::path dir = fs::temp_directory_path() / fmt::format("crossroads-crowd-{}", ::getpid());
    const std::string make =
        fmt::format("python3 {} {} {} --copies 100 >/dev/null", quoted(paths.source / "bench/crowd_content.py"),
                    quoted(paths.source / "content"), quoted(dir));
    if (std::system(make.c_str()) != 0) {
        budgets.not_measured(table, what, "bench/crowd_content.py failed", budget);
        return;
    }
    // The bench's own ads.json goes in last and replaces one the script may have written.
    fs::copy_file(paths.bench_content / "ads.json", dir / "ads.json", fs::copy_options::overwrite_existing);
    Contender crowd{"crowd", {}, {}};
    // paths is held by reference and dir by copy. The reference is good because this contender
    // does not leave the function.
    crowd.walk = [&paths, dir] { return walking_window(paths, dir, "Crowd"); };
    fmt::print(stderr, "  the crowd scene...\n");
    // A third of the runs but at least three: 5 runs give 3, 12 give 4. The entry is copied out
    // because the returned vector ends with this statement.
    const Drawing d = measure_all_drawing({crowd}, std::max(3, runs / 3))[0];
    // Removed before the result is looked at, so the folder goes whether or not the runs
    // succeeded.
    fs::remove_all(dir);
    if (!d.measured()) {
        budgets.not_measured(table, what, d.problem, budget);
        return;
    }
    const double fps = median(d.fps);
    budgets.check(table, what, drawing_text(d), budget, fps >= kCrowdFps, fps, kCrowdFps, "frames a second");
    json["crowd_drawing"] = drawing_json(d);
}

// Runs the engine's benchmarks first, then the whole programs, then the file sizes, adding to one
// table, one list of budgets and one JSON object on the way. Returns 1 if any budget is over.
int bench_command(const Paths& paths, int runs, const fs::path& out) {
    Table table({"what", "figure", "budget", ""});
    Budgets budgets;
    Json json;
    // The load average is read before anything is measured, so that it shows how busy the machine
    // already was and not the load of the benchmarks.
    json["machine"] = {{"cores", ::sysconf(_SC_NPROCESSORS_ONLN)},
                       {"load_average", capture("cut -d' ' -f1-3 /proc/loadavg 2>/dev/null | tr -d '\\n'")}};
    engine_figures(run_benchmarks(paths), table, budgets, json);

    // The whole process.
    fmt::print(stderr, "measuring the programs...\n");
    table.heading("the whole process: the bench's minimal level (bench/peers/crossroads)");
    Figures headless;
    // Refers to paths by reference and ignores the idle flag, as there is no window that could
    // wait. It is measured without a warm-up run and needs no display.
    const Contender headless_run{"headless", {}, [&](bool) {
                                     RunPlan s;
                                     s.argv = {paths.game_bin.string(),
                                               "run",
                                               "--content",
                                               paths.bench_content.string(),
                                               "--scene",
                                               "Bench",
                                               "--frames",
                                               "1"};
                                     // This program has no window whose first frame could be
                                     // watched for. It plays one frame and exits, so its exit is
                                     // taken as the moment of the first frame.
                                     s.exit_is_first_frame = true;
                                     return s;
                                 }};
    for (int k = 0; k < runs; ++k) measure(headless_run, false, headless);
    if (headless.measured()) {
        table.row("headless: start to first frame (and exit)", fmt::format("{:.1f} ms", median(headless.first_ms)));
        table.row("headless: peak resident memory", fmt::format("{:.1f} MiB", median(headless.rss_mib)));
    } else {
        table.row("headless", headless.problem);
    }
    json["headless"] = figures_json(headless);

    // The order is used below: 0 is the game, 1 the floor.
    const std::vector<Contender> window{crossroads_window(paths), floor_program(paths)};
    // Started only if both programs can run, and declared at this level so that it stays up until
    // the function ends: the drawing runs further down need it too.
    std::optional<VirtualDisplay> display;
    // Sized before anything runs, so that the references to game and floor below are good even
    // when nothing was measured.
    std::vector<Figures> figures(window.size());
    if (window[0].missing.empty() && window[1].missing.empty()) {
        display.emplace();
        // Half as many idle runs, since each takes several seconds longer, but at least two: 5
        // runs give 2, 1 gives 2.
        if (display->ok()) figures = measure_all(window, runs, std::max(2, runs / 2));
    }
    const Figures& game = figures[0];
    const Figures& floor = figures[1];
    // The first reason, in the order in which things can go wrong. Empty means that both programs
    // were measured, and this one string is what the later blocks test.
    const std::string why_not = !window[0].missing.empty()   ? window[0].missing
                                : !window[1].missing.empty() ? "no floor: " + window[1].missing
                                : display && !display->ok()  ? display->problem()
                                : !game.measured()           ? "the window did not run: " + game.problem
                                : !floor.measured()          ? "the floor did not run: " + floor.problem
                                                             : "";
    if (why_not.empty()) {
        const double first = median(game.first_ms), first_floor = median(floor.first_ms);
        const double rss = median(game.rss_mib), rss_floor = median(floor.rss_mib);
        const double pss = median(game.pss_mib), pss_floor = median(floor.pss_mib);
        const double cpu = median(game.idle_cpu), cpu_floor = median(floor.idle_cpu);
        table.row("window under Xvfb: start to first frame",
                  fmt::format("{:.0f} ms (floor {:.0f} ms)", first, first_floor));
        // Resident memory counts in full what is shared with every other
        // program (SDL, the C library, the software GL stack); the
        // proportional set size divides it among them.
        table.row("window under Xvfb: peak memory",
                  fmt::format("{:.1f} MiB PSS, {:.1f} MiB RSS (floor {:.1f} MiB PSS, {:.1f} MiB RSS)", pss, rss,
                              pss_floor, rss_floor));
        // The game's figure over the floor's, so above 1 the game is the slower or the larger. It
        // is made from the runs themselves, not from the medians shown above, because both
        // programs ran in the same rounds.
        const Ratio first_r = paired_ratio(game.first_ms, floor.first_ms);
        const Ratio pss_r = paired_ratio(game.pss_mib, floor.pss_mib);
        const Ratio rss_r = paired_ratio(game.rss_mib, floor.rss_mib);
        // Judged by the top of the confidence interval: a middle of 1.05 with a top of 1.12 is
        // over. The value written to the JSON is that top too, so it can be compared with the
        // limit.
        budgets.check(table, "window start to first frame, to the floor", first_r.text(), "≤ 1.1×, all its CI",
                      first_r.measured() && first_r.hi <= 1.1, first_r.hi, 1.1, "ratio (CI's top)");
        budgets.check(table, "window peak memory (PSS), to the floor", pss_r.text(), "≤ 1.1×, all its CI",
                      pss_r.measured() && pss_r.hi <= 1.1, pss_r.hi, 1.1, "ratio (CI's top)");
        table.row("window peak memory (RSS), to the floor", rss_r.text(), "(shown beside PSS)");
        json["window_to_floor"] = {
            {"first_frame", ratio_json(first_r)}, {"peak_pss", ratio_json(pss_r)}, {"peak_rss", ratio_json(rss_r)}};
        // An absolute limit: the floor's figure is shown for comparison but does not enter the
        // verdict.
        budgets.check(table, "window idle CPU, waiting for an answer",
                      fmt::format("{:.2f} % of a core (floor {:.2f} %)", cpu, cpu_floor), "< 1 %", cpu < 1, cpu, 1,
                      "percent of a core");
    } else {
        // The same names and budget texts as in the branch above, so that an entry can be matched
        // between a run with a display and one without.
        for (const char* b : {"window start to first frame, to the floor", "window peak memory (PSS), to the floor"})
            budgets.not_measured(table, b, why_not, "≤ 1.1×, all its CI");
        budgets.not_measured(table, "window idle CPU, waiting for an answer", why_not, "< 1 %");
    }
    // Written even when there was nothing to measure; the runs and the problem then tell what
    // happened.
    json["window"] = figures_json(game);
    json["floor"] = figures_json(floor);

    // A drawing frame in the window: the walker walking, so that every frame
    // is drawn, beside the floor drawing the same walk.
    if (why_not.empty()) {
        const std::vector<Drawing> drawing = measure_all_drawing(window, runs);
        const Drawing& ours = drawing[0];
        const Drawing& bare = drawing[1];
        if (ours.measured() && bare.measured()) {
            table.row("window drawing frame, walker walking", drawing_text(ours));
            table.row("the floor drawing the same walk", drawing_text(bare));
            const Ratio r = paired_ratio(ours.us_per_frame, bare.us_per_frame);
            budgets.check(table, "window drawing frame, to the floor's", r.text(), kDrawingFloorBudget,
                          drawing_within_floor(r), r.hi, 1.1, "ratio (CI's top)");
            json["window_drawing"] = drawing_json(ours);
            json["floor_drawing"] = drawing_json(bare);
            // Has to follow the assignment of drawing_json, which replaces the whole object and
            // would drop this member.
            json["window_drawing"]["to_the_floor"] = ratio_json(r);
        } else {
            budgets.not_measured(table, "window drawing frame, to the floor's",
                                 !ours.measured() ? "the window: " + ours.problem : "the floor: " + bare.problem,
                                 kDrawingFloorBudget);
        }
        crowd_figures(paths, runs, table, budgets, json);
    } else {
        budgets.not_measured(table, "window drawing frame, to the floor's", why_not, kDrawingFloorBudget);
    }

    if (const auto size = stripped_size(paths)) {
        budgets.check(table, "stripped binary", fmt::format("{:.2f} MB", *size / 1e6), "< 5 MB", *size < 5e6,
                      *size / 1e6, 5, "MB");
        json["stripped_binary_bytes"] = *size;
    } else {
        budgets.not_measured(table, "stripped binary", "strip failed", "< 5 MB");
    }
    // Filled by the call on the next line, one entry for each file, so its size is the number of
    // files in the budget's text.
    Json web_files = Json::object();
    if (const auto web = web_gzipped(paths, web_files)) {
        // The budget is the first start's: what the page fetches before its
        // first scene shows (scripts/web-sizes.sh prints the same); the
        // other chapters, the icons and the other sounds come after it.
        budgets.check(table, "web build's first start, gzipped",
                      fmt::format("{:.1f} KB in {} files", *web / 1e3, web_files.size()), "< 150 KB", *web < 150e3,
                      *web / 1e3, 150, "KB");
        json["web_first_start_gzipped_bytes"] = *web;
        // Every sound of the game, fetched as the player comes near it.
        double sounds = 0;
        int sound_files = 0;
        std::error_code ec;
        // Only the files directly in the folder, each gzipped on its own as a server would send
        // it.
        for (const auto& e : fs::directory_iterator(paths.web / "sounds", ec))
            if (e.is_regular_file()) {
                sounds += gzipped_bytes(e.path());
                ++sound_files;
            }
        budgets.check(table, "web sounds, gzipped, all of them",
                      fmt::format("{:.1f} KB in {} files", sounds / 1e3, sound_files), "< 150 KB", sounds < 150e3,
                      sounds / 1e3, 150, "KB");
        json["web_sounds_gzipped_bytes"] = sounds;
        json["web_gzipped_bytes"] = *web;
        json["web_files_gzipped"] = web_files;
    } else {
        budgets.not_measured(table, "web build's first start, gzipped", "not built (make web builds build/web)",
                             "< 150 KB");
    }

    json["budgets"] = budgets.list;
    table.print(fmt::format("Crossroads, measured ({} runs of each program; medians)", runs));
    // Within is what is left of the list: with 14 budgets, 1 over and 2 not measured, 11 are
    // within.
    fmt::print("{} budgets within, {} over, {} not measured\n",
               budgets.list.size() - static_cast<std::size_t>(budgets.over + budgets.unmeasured), budgets.over,
               budgets.unmeasured);
    std::ofstream(out) << json.dump(2) << "\n";
    fmt::print("figures written to {}\n", out.string());
    // Budgets that could not be measured do not count here.
    return budgets.over ? 1 : 0;
}

// ---- the peers --------------------------------------------------------------

// A peer's own copy of its project, with the sprite and font put in.
fs::path project_copy(const Paths& paths, const fs::path& work, const std::string& peer, const std::string& into = "") {
    // The peers run on copies in the work folder, so nothing they or this function write ends up
    // in the source tree. The argument into names a subfolder for the sprite and font, for a
    // program that looks for its files there.
    const fs::path dir = work / peer;
    fs::create_directories(dir);
    // Several contenders can share a folder, as the Godot ones do, so the copy may already be
    // there; overwriting makes it harmless to do again.
    fs::copy(paths.source / "bench/peers" / peer, dir,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path assets = dir / into;
    const std::string png =
        fmt::format("{} {} --png {}", quoted(paths.floor_bin), quoted(paths.sprite), quoted(assets / "walker.png"));
    // The floor program draws the SVG into a PNG. The empty path is tested first, so that no
    // command without a program is run. A failure is a warning only, and the peer is still
    // measured.
    if (paths.floor_bin.empty() || std::system(png.c_str()) != 0)
        fmt::print(stderr, "crossroads_measure: no walker.png for {} (the floor draws it)\n", peer);
    if (!paths.font.empty()) fs::copy_file(paths.font, assets / "DejaVuSans.ttf", fs::copy_options::overwrite_existing);
    return dir;
}

// Builds the contender for an installed program. What differs between programs is passed in: argv
// makes the command line from the binary and the project folder, and extra_env switches on caps
// and modes.
Contender peer(const Paths& paths, const fs::path& work, const std::string& name, const std::string& program,
               const std::string& folder,
               std::function<std::vector<std::string>(const std::string&, const fs::path&)> argv,
               const std::string& into = "", std::vector<std::string> extra_env = {}) {
    Contender c{name, {}, {}};
    const std::string bin = find_program(program);
    // Returns before anything is copied, with plan and walk left empty. The measuring functions
    // skip a contender with missing set, so neither is called.
    if (bin.empty()) {
        c.missing = fmt::format("not installed (no `{}`)", program);
        return c;
    }
    const fs::path dir = project_copy(paths, work, folder, into);
    // A home of its own keeps the user's settings and saved games out of the figures, and keeps
    // the program from writing to them.
    const fs::path home = work / (folder + "-home");
    fs::create_directories(home);
    // Everything is captured by copy, as the contender outlives this call. The project learns from
    // BENCH_VARIANT whether to run as "normal", "idle" or "walk".
    const auto plan = [bin, dir, home, argv, extra_env](const std::string& variant) {
        RunPlan s;
        s.argv = argv(bin, dir);
        s.env = {"SDL_AUDIODRIVER=dummy", "HOME=" + home.string(), "BENCH_VARIANT=" + variant};
        s.env.insert(s.env.end(), extra_env.begin(), extra_env.end());
        return s;
    };
    c.plan = [plan](bool idle) { return plan(idle ? "idle" : "normal"); };
    // The drawing frame is measured as a game ships: at its 60 fps cap.
    const bool capped = std::any_of(extra_env.begin(), extra_env.end(),
                                    [](const std::string& e) { return e.rfind("BENCH_CAP=", 0) == 0; });
    if (capped) c.walk = [plan] { return plan("walk"); };
    return c;
}

// Here a program's figure is divided by Crossroads': 30 ms to 12 ms is "2.50×". That is the
// opposite way round from paired_ratio below, which puts Crossroads on top. Nothing can be divided
// by zero, so a positive value then shows "(to 0)" and zero shows nothing.
std::string ratio_text(double value, double to) {
    if (to <= 0) return value > 0 ? "(to 0)" : "";
    return fmt::format("{:.2f}×", value / to);
}

int peers_command(const Paths& paths, int runs, const fs::path& out) {
    // mkdtemp writes the folder's name over the X's, so this has to be an array that can be
    // changed and not a pointer to a literal.
    char tmpl[] = "/tmp/crossroads-peers-XXXXXX";
    const fs::path work = ::mkdtemp(tmpl);
    // Crossroads must stay first: figures[0] and drawing[0] are what all others are compared with.
    std::vector<Contender> all{crossroads_window(paths), floor_program(paths)};
    // Each peer uncapped (under Xvfb, which ignores vsync, it draws as fast
    // as it can), and as a game would ship: at most 60 frames a second, and
    // Godot redrawing only what changed (its low-processor mode).
    const auto love = [](const std::string& bin, const fs::path& dir) {
        return std::vector<std::string>{bin, dir.string()};
    };
    const auto godot = [](const std::string& bin, const fs::path& dir) {
        return std::vector<std::string>{bin, "--path", dir.string()};
    };
    all.push_back(peer(paths, work, "LÖVE, uncapped", "love", "love", love));
    all.push_back(peer(paths, work, "LÖVE, 60 fps cap", "love", "love", love, "", {"BENCH_CAP=60"}));
    all.push_back(peer(paths, work, "Godot 3, uncapped", "godot3", "godot", godot));
    all.push_back(peer(paths, work, "Godot 3, 60 fps cap", "godot3", "godot", godot, "", {"BENCH_CAP=60"}));
    all.push_back(peer(paths, work, "Godot 3, 60 fps cap, low-processor mode", "godot3", "godot", godot, "",
                       {"BENCH_CAP=60", "BENCH_LOW_PROCESSOR=1"}));
    // The sprite and font go into the subfolder "game" of the project, while the program is given
    // the folder above it.
    all.push_back(peer(
        paths, work, "Ren'Py", "renpy", "renpy",
        [](const std::string& bin, const fs::path& dir) {
            return std::vector<std::string>{bin, dir.string()};
        },
        "game"));

    // Has to live through both rounds of measuring, the second of which comes after the first
    // table has been printed.
    VirtualDisplay display;
    if (!display.ok()) {
        fmt::print(stderr, "crossroads_measure: {}\n", display.problem());
        return 1;
    }
    fmt::print(stderr, "the same minimal level in every program, under Xvfb...\n");
    // As many idle runs as normal ones, unlike in bench_command: idle CPU is compared as a paired
    // ratio here and needs its pairs.
    const std::vector<Figures> figures = measure_all(all, runs, runs);

    const Figures& game = figures[0];
    const double first = median(game.first_ms), pss = median(game.pss_mib), cpu = median(game.idle_cpu);
    // The columns without a title hold the ratio for the column before them, and the last one the
    // verdict. The cell numbers 2, 4, 6 and 7 used below follow from this.
    Table table({"program", "start to first frame", "", "peak memory: PSS (RSS)", "", "idle CPU (one core)", "", ""});
    Json json = Json::object();
    // Counts comparisons not won, over both tables, so one program can add two. Anything above 0
    // makes the command return 1.
    int behind = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Figures& f = figures[i];
        // Programs that are missing or never started get a note, stay out of the comparisons and
        // do not add to behind.
        if (!all[i].missing.empty() || !f.measured()) {
            const std::string why = !all[i].missing.empty() ? all[i].missing : "did not start: " + f.problem;
            table.note(all[i].name, why + "; left out of the ratios");
            json[all[i].name] = {{"problem", why}};
            continue;
        }
        const double pf = median(f.first_ms), pp = median(f.pss_mib), pr = median(f.rss_mib), pc = median(f.idle_cpu);
        std::vector<std::string> cells{
            all[i].name, fmt::format("{:.0f} ms", pf), "", fmt::format("{:.1f} MiB ({:.1f})", pp, pr),
            "",          fmt::format("{:.2f} %", pc),  "", ""};
        Json j = figures_json(f);
        // The first row is Crossroads itself and has nothing to be compared with. If it was not
        // measured, the others still get their figures, without ratios or verdicts.
        if (i > 0 && game.measured()) {
            cells[2] = ratio_text(pf, first);
            cells[4] = ratio_text(pp, pss);
            cells[6] = ratio_text(pc, cpu);
            const bool floor = all[i].name.rfind("floor", 0) == 0;
            // Ours to theirs over the paired runs. Against the floor, within
            // 10 % on every figure; against a peer, ahead on every figure:
            // each only when the whole confidence interval says so.
            const char* names[] = {"start", "memory", "idle CPU"};
            const Ratio r[] = {paired_ratio(game.first_ms, f.first_ms), paired_ratio(game.pss_mib, f.pss_mib),
                               paired_ratio(game.idle_cpu, f.idle_cpu)};
            // Two lists of figures: those the interval shows to be lost, and those it cannot
            // decide.
            std::string over, unsure;
            for (int k = 0; k < 3; ++k) {
                // An interval has three outcomes. Against the floor, 1.02 to 1.15 is not within,
                // as the top is above 1.1, but not clearly over either, as the bottom is below it,
                // so it is unsure. Against a peer, 0.4 to 0.6 is ahead, 1.2 to 1.5 is behind and
                // 0.9 to 1.1 is unsure.
                const bool within = floor ? r[k].measured() && r[k].hi <= 1.1 : r[k].measured() && r[k].hi < 1;
                const bool clearly_not = floor ? r[k].lo > 1.1 : r[k].lo >= 1;
                // Each name goes in with ", " before it, and substr(2) below takes off the first:
                // ", start, memory" becomes "behind on start, memory".
                if (!within) (clearly_not ? over : unsure) += (std::string(", ") + names[k]);
                j[std::string("ours_to_theirs_") + names[k]] = ratio_json(r[k]);
            }
            if (over.empty() && unsure.empty()) cells[7] = floor ? "Crossroads within 10 %" : "Crossroads ahead";
            else
                cells[7] = (over.empty() ? "" : (floor ? "over 1.1× on " : "behind on ") + over.substr(2)) +
                           (over.empty() || unsure.empty() ? "" : "; ") +
                           (unsure.empty() ? "" : "not told apart (CI) on " + unsure.substr(2));
            // A result that is only unsure counts as not won too.
            behind += over.empty() && unsure.empty() ? 0 : 1;
        }
        table.row(cells);
        json[all[i].name] = j;
    }
    table.print(
        fmt::format("The minimal level side by side ({} runs of each, taking turns; medians; ratios: the "
                    "program's figure to Crossroads'; verdicts: Crossroads' to the program's over the paired "
                    "runs, with 95 % confidence intervals)",
                    runs));

    // The drawing frame: the walker walking, every frame drawn, each program
    // at its 60 fps cap. Crossroads is to draw a frame at or below the
    // floor's cost, and below every peer's.
    fmt::print(stderr, "the walker walking in every program that caps its frames...\n");
    // Runs after the first table is out, so those figures are on the screen before this longer
    // part begins.
    const std::vector<Drawing> drawing = measure_all_drawing(all, runs);
    Table walk({"program", "CPU a frame drawn", "", "frames a second", "CPU (one core)", "verdict"});
    const Drawing& ours = drawing[0];
    Json walk_json = Json::object();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Leaves out contenders that do not walk: the uncapped variants, Ren'Py, and peers that
        // are not installed, which the first table has already noted.
        if (!all[i].walk) continue;
        const Drawing& d = drawing[i];
        if (!all[i].missing.empty() || !d.measured()) {
            const std::string why = !all[i].missing.empty() ? all[i].missing : "did not draw: " + d.problem;
            walk.note(all[i].name, why + "; left out of the ratios");
            walk_json[all[i].name] = {{"problem", why}};
            continue;
        }
        const double us = median(d.us_per_frame);
        std::vector<std::string> cells{all[i].name,
                                       fmt::format("{:.0f} µs", us),
                                       "",
                                       fmt::format("{:.1f}", median(d.fps)),
                                       fmt::format("{:.2f} %", median(d.cpu)),
                                       ""};
        Json j = drawing_json(d);
        if (i > 0 && ours.measured()) {
            cells[2] = ratio_text(us, median(ours.us_per_frame));
            const Ratio r = paired_ratio(ours.us_per_frame, d.us_per_frame);
            const bool floor = all[i].name.rfind("floor", 0) == 0;
            // The floor is held to the same rule as in the bench command; against a peer the whole
            // interval has to be below 1.
            const bool within = floor ? drawing_within_floor(r) : r.measured() && r.hi < 1;
            cells[5] = fmt::format("{}: {}",
                                   within ? (floor ? "at or below the floor" : "Crossroads cheaper")
                                          : (floor ? "OVER the floor" : "not cheaper"),
                                   r.text());
            behind += within ? 0 : 1;
            j["ours_to_theirs"] = ratio_json(r);
        }
        walk.row(cells);
        walk_json[all[i].name] = j;
    }
    json["drawing_frame"] = walk_json;
    // The peers' projects are in this folder, so it can go only once the drawing runs are done.
    fs::remove_all(work);
    walk.print(
        fmt::format("A drawing frame: the walker walking, at a 60 fps cap ({} runs of each, taking turns; "
                    "CPU from 1 s to 5 s per frame drawn; verdicts: Crossroads' to the program's over the "
                    "paired runs; the floor's budget {})",
                    runs, kDrawingFloorBudget));
    std::ofstream(out) << json.dump(2) << "\n";
    fmt::print("figures written to {}\n", out.string());
    return behind ? 1 : 0;
}

}  // namespace
}  // namespace cr::bench

int main(int argc, char** argv) {
    using namespace cr::bench;
    // Wrong usage exits with 2, which a caller can tell from the 1 of a missed budget or a failed
    // run.
    if (argc < 2 || (std::string(argv[1]) != "bench" && std::string(argv[1]) != "peers")) {
        std::fprintf(stderr, "usage: %s bench|peers [--runs N] [--out FILE]\n", argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    Paths paths;
    // Has to be set before a command starts, as the contenders take copies of paths.
    paths.font = find_font();
    int runs = 5;
    std::filesystem::path out = paths.source / (command == "bench" ? "bench/results.json" : "bench/peers/results.json");
    // Options come in pairs of name and value, so the loop steps by two and stops when no value is
    // left. The number of runs is held to at least 1, which also covers text that atoi reads as 0.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (opt == "--out") out = argv[i + 1];
    }
    // Failures thrown further down, such as a benchmark program that fails or a file that cannot
    // be copied, end here as one line on standard error and exit status 1.
    try {
        return command == "bench" ? bench_command(paths, runs, out) : peers_command(paths, runs, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "crossroads_measure: %s\n", e.what());
        return 1;
    }
}
