// The Python module primecheck: the library's calls with Python's ints of any size in and out,
// bad input as ValueError with the library's message, the GIL released while the engine works,
// and Ctrl-C as KeyboardInterrupt within about 50 ms of the signal: the engine's progress is
// told on the calling thread, which takes the GIL back each time to run Python's signal handlers
// and, when one raised, stops the engine.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "background_call.hpp"
#include "primecheck/primecheck.hpp"

namespace py = pybind11;

namespace primecheck::python {

namespace {

// PyLong_FromString returns a new reference, so it is stolen rather than borrowed; borrowing would
// leak one int a call. Needs the GIL, like everything here that makes a Python object.
py::int_ pythonInt(const std::string& digits) {
  return py::reinterpret_steal<py::int_>(PyLong_FromString(digits.c_str(), nullptr, 10));
}

// Goes through decimal text because counts may pass 64 bits. The qualified name is needed: the
// decimalText of this namespace, which takes a Python int, hides the library's.
py::int_ pythonInt(uint128 value) { return pythonInt(primecheck::decimalText(value)); }

std::string textOf(py::handle value) { return py::str(value).cast<std::string>(); }

// A Python int's decimal digits; ValueError for a negative one.
std::string decimalText(const py::int_& value, const char* name) {
  std::string digits = textOf(value);
  if (digits.starts_with('-')) throw std::invalid_argument(std::string(name) + " must be ≥ 0");
  return digits;
}

uint128 wideOf(const py::int_& value, const char* name) {
  const std::string digits = decimalText(value, name);
  // Python writes an int without leading zeros, so 22 digits reach at most 10^22 - 1. Testing the
  // length first also keeps the loop below far from overflowing 128 bits.
  if (digits.size() > 22) throw std::invalid_argument(std::string(name) + " must be below 10^22");
  uint128 wide = 0;
  // "407" builds up as 4, 40, 407.
  for (const char digit : digits) wide = wide * 10 + static_cast<unsigned>(digit - '0');
  return wide;
}

std::uint64_t uint64Of(const py::int_& value, const char* name) {
  const uint128 wide = wideOf(value, name);
  // 2^64 - 1 still passes. Values of more than 22 digits have already failed in wideOf, with the
  // message that names 10^22.
  if (wide > ~std::uint64_t{0})
    throw std::invalid_argument(std::string(name) + " must be below 2^64");
  return static_cast<std::uint64_t>(wide);
}

unsigned unsignedOf(const py::int_& value, const char* name) {
  const uint128 wide = wideOf(value, name);
  // Guards the narrowing to 32 bits, nothing more: 2^32 would otherwise turn into 0. Whether the
  // value makes sense as a modulus or residue is left to the library.
  if (wide > 0xFFFF'FFFFu) throw std::invalid_argument(std::string(name) + " is too large");
  return static_cast<unsigned>(wide);
}

// Runs call(control) without the GIL; a KeyboardInterrupt (or any error of a signal handler)
// raised meanwhile stops it and is raised in its place.
template <typename Call>
auto interruptible(const Call& call) {
  std::stop_source stop;
  // Empty until a signal handler raises. Constructing an error_already_set takes over Python's
  // pending error, so it can be made at that moment and not in advance.
  std::optional<py::error_already_set> raised;
  Control control;
  control.stop = stop.get_token();
  // Python runs signal handlers on its main thread, so the check has an effect when the engine
  // reports progress on the thread that made the call and that thread is the main one.
  control.progress = [&](double) {
    py::gil_scoped_acquire gil;
    // Once an error is held, later progress calls skip the check, so the first error is the one
    // raised while the engine is still winding down.
    if (!raised && PyErr_CheckSignals() != 0) {
      // Moves the error out of Python's indicator into raised. The engine goes on for a while
      // after the stop is asked, and no error may stay pending meanwhile.
      raised.emplace();
      stop.request_stop();
    }
  };
  try {
    // Destroyed when the try block is left, by return or by exception, so the GIL is held again in
    // the handler below and in the caller, which turns the result into Python objects. Until then
    // call must not touch a Python object.
    py::gil_scoped_release released;
    return call(control);
  } catch (const Stopped&) {
    // Stopped is only the engine's way out; the caller gets the signal handler's own error. A
    // Stopped without such an error goes on unchanged.
    if (raised) throw std::move(*raised);
    throw;
  }
}

// The two vectors run in parallel: counts[i] belongs to residues[i], and counts must be at least
// as long. For q = 3, residues {1, 2} and counts {a, b} give {1: a, 2: b}.
py::dict countsByResidue(const std::vector<unsigned>& residues,
                         const std::vector<uint128>& counts) {
  py::dict byResidue;
  for (std::size_t i = 0; i < residues.size(); ++i)
    byResidue[py::int_(residues[i])] = pythonInt(counts[i]);
  return byResidue;
}

RaceSides raceSides(const py::iterable& a, const py::iterable& b, const py::int_& q) {
  RaceSides sides;
  sides.modulus = unsignedOf(q, "q");
  // Each iterable is walked once, so a generator serves as well as a set or a list. The first
  // becomes the leading side, "a" in the answers.
  for (const auto& residue : a)
    sides.leading.push_back(unsignedOf(residue.cast<py::int_>(), "a residue"));
  for (const auto& residue : b)
    sides.trailing.push_back(unsignedOf(residue.cast<py::int_>(), "a residue"));
  for (auto* side : {&sides.leading, &sides.trailing}) {
    // Sorting brings equal residues together, which unique needs to drop them: 7, 1, 7 becomes 1,
    // 7. A residue named twice thus enters its side once.
    std::sort(side->begin(), side->end());
    side->erase(std::unique(side->begin(), side->end()), side->end());
  }
  return sides;
}

// A field of a record: an int where it is a whole number, None where empty, else its text.
py::object fieldValue(const std::string& text) {
  // Has to come first: all_of is true for an empty range, so empty text would otherwise pass as a
  // whole number.
  if (text.empty()) return py::none();
  const bool whole = std::all_of(text.begin() + (text.starts_with('-') ? 1 : 0), text.end(),
                                 [](char c) { return c >= '0' && c <= '9'; });
  // A lone "-" has no characters left after its sign and so counts as whole above; it is kept as
  // text. "-17" becomes an int, "5^2*7" stays a str.
  if (whole && text != "-") return pythonInt(text);
  return py::str(text);
}

// Keeps the order it is given; the ascending order promised by factor comes from the library's
// sort.
py::list factorList(const std::vector<std::pair<std::string, unsigned>>& factors) {
  py::list list;
  for (const auto& [prime, exponent] : factors)
    list.append(py::make_tuple(pythonInt(prime), exponent));
  return list;
}

// "5^2*7" as [(5, 2), (7, 1)].
py::list factorListOfText(const std::string& text) {
  std::vector<std::pair<std::string, unsigned>> factors;
  std::size_t at = 0;
  while (at < text.size()) {
    // The last factor has no '*' after it; min then turns npos into the end of the text. "5^2*7"
    // gives 0..3 and 4..5, after which at = 6 ends the loop. Empty text gives an empty list.
    const std::size_t end = std::min(text.find('*', at), text.size());
    const std::string factor = text.substr(at, end - at);
    const std::size_t power = factor.find('^');
    // Without a '^' power is npos, and substr(0, npos) is the whole factor, with exponent 1. A
    // prime that appears twice in the text stays two entries; they are not added up.
    factors.emplace_back(factor.substr(0, power),
                         power == std::string::npos ? 1 : std::stoul(factor.substr(power + 1)));
    at = end + 1;
  }
  return factorList(factors);
}

// A str goes on unread, so forms such as "1e6" reach the engine's own reader; an int goes on as
// its digits, sign included. Other types raise TypeError rather than ValueError.
std::string boundText(const py::object& bound, const char* name) {
  if (py::isinstance<py::str>(bound)) return bound.cast<std::string>();
  if (py::isinstance<py::int_>(bound)) return textOf(bound);
  throw py::type_error(std::string(name) + " must be an int or a str");
}

// A residue from 2^31 up turns negative in the cast, 2^32 - 1 into -1 for example, and runInputs
// refuses negative residues.
SeriesRun seriesRun(const py::object& start, const py::object& end, const py::int_& residue) {
  return SeriesRun{boundText(start, "start"), boundText(end, "end"),
                   static_cast<int>(unsignedOf(residue, "residue"))};
}

// Items cross from the engine's thread as C++ values and become Python objects on Python's.

using RaceRows = BackgroundCall<RaceRow>;
using Records = BackgroundCall<SeriesRecord>;
using Lines = BackgroundCall<std::string>;

// residues must be the list for the modulus of the race, in the order of row.counts. Called
// through Converted on Python's thread, with the GIL held.
py::tuple rowObject(const RaceRow& row, const std::vector<unsigned>& residues) {
  return py::make_tuple(pythonInt(row.x), countsByResidue(residues, row.counts));
}

py::dict recordObject(const SeriesRecord& record, SeriesMode mode) {
  py::dict fields;
  fields["x"] = fieldValue(record.x);
  fields["q"] = fieldValue(record.q);
  fields["verdict"] = record.verdict;
  fields["divisor"] = fieldValue(record.divisor);
  fields["cofactor"] = fieldValue(record.cofactor);
  // A prime or a merely listed number has None here, as does a composite outside mode "factors".
  // Both branches are made py::object because the conditional operator needs one common type.
  fields["factors"] = mode == SeriesMode::Factors && record.verdict == "composite"
                          ? py::object(factorListOfText(record.factors))
                          : py::none();
  return fields;
}

// An iterator over a background call, turning each item into its Python object.
template <typename Item>
class Converted {
 public:
  // Making the iterator starts nothing: the background thread begins with the first next(), and so
  // does the work in body.
  Converted(typename BackgroundCall<Item>::Body body,
            std::function<py::object(const Item&)> convert)
      : call_(std::make_unique<BackgroundCall<Item>>(std::move(body))),
        convert_(std::move(convert)) {}
  // The wait inside call_ releases the GIL, and it is held again when convert_ builds the Python
  // object. An error of the background call is raised from here. Asked again after the end, the
  // iterator does not restart the call but raises StopIteration once more.
  py::object next() {
    auto item = call_->next();
    if (!item) throw py::stop_iteration();
    return convert_(*item);
  }

 private:
  // Held by pointer because a BackgroundCall can be neither copied nor moved, while a Converted
  // must be movable to be returned to Python. Destroying it stops the call and joins its thread.
  std::unique_ptr<BackgroundCall<Item>> call_;
  std::function<py::object(const Item&)> convert_;
};

template <typename Item>
void bindConverted(py::module_& module, const char* name, const char* doc) {
  // No constructor is bound, so Python code gets these objects from the module's functions alone.
  // __iter__ returns self: pybind11 finds the Python object already registered for it and hands
  // that back, without a copy.
  py::class_<Converted<Item>>(module, name, doc)
      .def("__iter__", [](Converted<Item>& self) -> Converted<Item>& { return self; })
      .def("__next__", &Converted<Item>::next);
}

// The match is exact and case-sensitive. Called before the iterator is made, so a wrong mode
// raises at the call to series.
SeriesMode seriesMode(const std::string& mode) {
  if (mode == "plain") return SeriesMode::Plain;
  if (mode == "factors") return SeriesMode::Factors;
  if (mode == "series") return SeriesMode::Series;
  throw std::invalid_argument("mode must be \"plain\", \"factors\" or \"series\", not \"" + mode +
                              "\"");
}

}  // namespace
}  // namespace primecheck::python

// pybind11 itself turns std::invalid_argument into ValueError, so the functions below let the
// library's errors pass without handlers of their own.
PYBIND11_MODULE(primecheck, module) {
  using namespace primecheck;
  using namespace primecheck::python;
  module.doc() =
      "Primes in residue classes, prime races, and proven verdicts and factors of whole numbers\n"
      "below 10^100, from the primecheck engine.\n\n"
      "Counts: prime_count, prime_counts. Races: race_table, first_lead, leader_changes.\n"
      "Numbers: is_prime, factor, smallest_divisor. Runs of the series Q = A + 18*X: series,\n"
      "protocol.\n\n"
      "Every call takes and gives Python ints of any size; bad input raises ValueError with a\n"
      "message that says what is wrong. The engine works without the GIL, on every core, and\n"
      "Ctrl-C stops it and raises KeyboardInterrupt.";
  module.attr("__version__") = version();
  // Each docstring opens with its own signature, in the types the stubs give.
  py::options options;
  // The setting lasts as long as options lives, so it is made before the first def and stays in
  // scope to the end of the module.
  options.disable_function_signatures();

  // The three iterator classes must be registered before race_table, series or protocol returns
  // one, or pybind11 could not convert the result.
  bindConverted<RaceRow>(module, "RaceTable", "Rows (x, {residue: count}) of a race table.");
  bindConverted<SeriesRecord>(module, "SeriesRecords", "The records of a run, one dict a number.");
  bindConverted<std::string>(module, "ProtocolLines", "The lines of a run's protocol.");

  module.def(
      "prime_count",
      [](const py::int_& x, const py::int_& q, const py::int_& a) {
        // Arguments are read before interruptible releases the GIL; the lambda given to it works
        // on plain C++ values. The same order holds in the functions below that use it.
        const uint128 wideX = wideOf(x, "x");
        const unsigned modulus = unsignedOf(q, "q"), residue = unsignedOf(a, "a");
        return pythonInt(interruptible(
            [&](const Control& control) { return primeCount(wideX, modulus, residue, control); }));
      },
      py::arg("x"), py::arg("q") = 1, py::arg("a") = 0,
      "prime_count(x, q=1, a=0) -> int\n\n"
      "pi(x), the number of primes p <= x, for q = 1; else pi(x; q, a), those with p = a mod q.\n"
      "x below 10^22; q one of 1, 2, 3, 4, 6, 8, 9, 12, 18, 24 (the moduli whose classes the\n"
      "engine counts sublinearly; other q raise ValueError); 0 <= a < q.");
  module.def(
      "prime_counts",
      [](const py::int_& x, const py::int_& q) {
        const uint128 wideX = wideOf(x, "x");
        const unsigned modulus = unsignedOf(q, "q");
        const auto counts = interruptible(
            [&](const Control& control) { return primeCounts(wideX, modulus, control); });
        // The library returns one count for each residue from 0 to q - 1, so the index is the
        // residue: q = 4 gives the keys 0, 1, 2, 3, those sharing a factor with q included.
        std::vector<unsigned> residues(counts.size());
        for (unsigned a = 0; a < residues.size(); ++a) residues[a] = a;
        return countsByResidue(residues, counts);
      },
      py::arg("x"), py::arg("q"),
      "prime_counts(x, q) -> dict[int, int]\n\n"
      "pi(x; q, a) for every residue 0 <= a < q at once, as {a: count}. A class that shares a\n"
      "factor with q holds at most one prime. x and q as for prime_count.");
  module.def(
      "race_table",
      [](const py::int_& to, const py::int_& q, const py::int_& points, const py::int_& start) {
        const uint128 last = wideOf(to, "to"), first = wideOf(start, "start");
        const unsigned modulus = unsignedOf(q, "q");
        const std::size_t count = uint64Of(points, "points");
        // Also refuses q = 0. The list is kept for the rows' keys, so that it is not computed anew
        // for each one.
        const auto residues = raceResidues(modulus);
        // Checked here, before the iterator exists: bad arguments raise at the call.
        racePoints(first, last, count);
        // raceTable makes the same test, but it first runs on the background thread at the first
        // next(), too late for an error at the call.
        if (modulus < 3 || !isCountedModulus(modulus))
          throw std::invalid_argument("the race's modulus " + std::to_string(modulus) +
                                      " is not one of 3, 4, 6, 8, 9, 12, 18, 24");
        // Both lambdas capture by copy, since they run after this function has returned. push
        // blocks while the queue is full, so a slow reader holds the engine back.
        return Converted<RaceRow>(
            [=](const RaceRows::Push& push, const Control& control) {
              raceTable(first, last, count, modulus, push, control);
            },
            [residues](const RaceRow& row) { return py::object(rowObject(row, residues)); });
      },
      py::arg("to"), py::arg("q") = 18, py::arg("points") = 100, py::arg("start") = 10,
      "race_table(to, q=18, points=100, start=10) -> Iterator[tuple[int, dict[int, int]]]\n\n"
      "The race of the classes mod q: at `points` x spaced evenly in log x from start to to\n"
      "(both included, below 10^22), the rows (x, {a: pi(x; q, a)}) over the residues a coprime\n"
      "to q, each as soon as it is counted. q one of 3, 4, 6, 8, 9, 12, 18, 24.");
  module.def(
      "first_lead",
      [](const py::iterable& aSet, const py::iterable& bSet, const py::int_& to, const py::int_& q,
         const py::object& start) -> py::object {
        const RaceSides sides = raceSides(aSet, bSet, q);
        const std::uint64_t last = uint64Of(to, "to");
        // start is taken as a plain object so that None can be told from an int; None becomes 0.
        const std::uint64_t first = start.is_none() ? 0 : uint64Of(start.cast<py::int_>(), "start");
        const auto lead = interruptible(
            [&](const Control& control) { return firstLead(sides, first, last, control); });
        // found decides, not x: start may be 0, so no value of x could serve as a sign for "no
        // lead".
        if (!lead.found) return py::none();
        return py::int_(lead.x);
      },
      py::arg("a_set"), py::arg("b_set"), py::arg("to"), py::arg("q") = 18,
      py::arg("start") = py::none(),
      "first_lead(a_set, b_set, to, q=18, start=None) -> int | None\n\n"
      "The least x, start <= x <= to, at which the primes in the classes a_set mod q outnumber\n"
      "those in b_set (a prime of a_set, or start itself when a_set leads there already); None\n"
      "when a_set takes no lead up to to. The sets: disjoint, non-empty, of residues coprime to\n"
      "q, 3 <= q <= 1000; to below 2^64. start=None starts from 0.");
  module.def(
      "leader_changes",
      [](const py::iterable& aSet, const py::iterable& bSet, const py::int_& to, const py::int_& q,
         const py::object& start) {
        const RaceSides sides = raceSides(aSet, bSet, q);
        const std::uint64_t last = uint64Of(to, "to");
        const std::uint64_t first = start.is_none() ? 0 : uint64Of(start.cast<py::int_>(), "start");
        const auto walk = interruptible(
            [&](const Control& control) { return leaderChanges(sides, first, last, control); });
        py::list changes;
        for (const auto& change : walk.changes)
          changes.append(py::make_tuple(py::int_(change.prime), change.leader > 0 ? "a" : "b"));
        py::dict answer;
        // May be negative: it is then b_set that is ahead at start.
        answer["difference_at_start"] = py::int_(walk.differenceAtFrom);
        answer["changes"] = changes;
        py::dict integers, log;
        integers["a"] = py::int_(walk.leadingIntegers);
        integers["b"] = py::int_(walk.trailingIntegers);
        integers["level"] = py::int_(walk.levelIntegers);
        log["a"] = walk.leadingLog;
        log["b"] = walk.trailingLog;
        log["level"] = walk.levelLog;
        answer["integers"] = integers;
        answer["log"] = log;
        return answer;
      },
      py::arg("a_set"), py::arg("b_set"), py::arg("to"), py::arg("q") = 18,
      py::arg("start") = py::none(),
      "leader_changes(a_set, b_set, to, q=18, start=None) -> dict\n\n"
      "Every change of leader in the race of a_set against b_set mod q over [start, to]: the\n"
      "primes at which the side not ahead comes strictly ahead. A dict:\n"
      "  'difference_at_start': primes of a_set minus those of b_set up to start (0 from 0),\n"
      "  'changes': [(prime, 'a' or 'b', the side now ahead)], ascending,\n"
      "  'integers': {'a', 'b', 'level'}: how many integers n of [max(start, 2), to] had each\n"
      "      side ahead after n, or neither,\n"
      "  'log': the same in logarithmic measure (the integral of dx/x).\n"
      "Arguments as for first_lead.");
  module.def(
      "is_prime",
      [](const py::int_& n) {
        // textOf instead of decimalText: the library refuses a minus sign itself, with its own
        // message, and n may be far beyond the 10^22 of wideOf. digits must outlive the call, as
        // isPrime takes a view of it.
        const std::string digits = textOf(n);
        return interruptible([&](const Control& control) { return isPrime(digits, control); });
      },
      py::arg("n"),
      "is_prime(n) -> bool\n\n"
      "Whether n is prime, 0 <= n < 10^100, proven: below 2^64 by Baillie-PSW (which has no\n"
      "exception there), past 2^64 with a primality certificate.");
  module.def(
      "factor",
      [](const py::int_& n) {
        const std::string digits = textOf(n);
        // interruptible has returned, with the GIL held again, before factorList makes its first
        // tuple.
        return factorList(
            interruptible([&](const Control& control) { return factor(digits, control); }));
      },
      py::arg("n"),
      "factor(n) -> list[tuple[int, int]]\n\n"
      "The prime factors of n with their exponents, ascending, 1 <= n < 10^100, each factor\n"
      "proven prime ([] for 1).");
  module.def(
      "smallest_divisor",
      [](const py::int_& n) {
        const std::string digits = textOf(n);
        return pythonInt(interruptible(
            [&](const Control& control) { return smallestDivisor(digits, control); }));
      },
      py::arg("n"),
      "smallest_divisor(n) -> int\n\n"
      "The least divisor d > 1 of n, 2 <= n < 10^100: n itself when n is prime.");
  module.def(
      "series",
      [](const py::object& start, const py::object& end, const py::int_& residue,
         const std::string& mode) {
        // Types, a negative residue and the mode are checked at the call. The bounds' text and the
        // residue's class are judged by the run itself, so an error in them is raised by the first
        // next().
        const SeriesRun run = seriesRun(start, end, residue);
        const SeriesMode chosen = seriesMode(mode);
        return Converted<SeriesRecord>(
            [=](const Records::Push& push, const Control& control) {
              // push throws Stopped when the iterator has been dropped or interrupted; that
              // exception is what brings a run waiting on a full queue to its end.
              primecheck::series(run, chosen, push, control);
            },
            [chosen](const SeriesRecord& record) {
              return py::object(recordObject(record, chosen));
            });
      },
      py::arg("start"), py::arg("end"), py::arg("residue") = 1, py::arg("mode") = "plain",
      "series(start, end, residue=1, mode='plain') -> Iterator[dict]\n\n"
      "The numbers Q = residue + 18*X for X from start to end, one dict each as it is judged,\n"
      "with the fields of the command line's --format csv: x, q, verdict ('prime',\n"
      "'composite' or 'listed'), divisor and cofactor (mode 'plain', a composite: Q's least\n"
      "divisor and Q / divisor), factors (mode 'factors', a composite: [(prime, exponent)]);\n"
      "None where a field is empty. mode 'series' lists the numbers without a check. start and\n"
      "end: ints, or texts as the command line reads them ('1e6'); Q below 10^100.");
  module.def(
      "protocol",
      [](const py::object& start, const py::object& end, const py::int_& residue, bool factors,
         bool detailed) {
        const SeriesRun run = seriesRun(start, end, residue);
        return Converted<std::string>(
            [=](const Lines::Push& push, const Control& control) {
              // The string view is copied at once, since the line may wait in the queue long after
              // the callback has returned. Capturing push by reference is enough: it is used only
              // during this call.
              primecheck::protocol(
                  run, factors, detailed, [&](std::string_view line) { push(std::string(line)); },
                  control);
            },
            [](const std::string& line) { return py::object(py::str(line)); });
      },
      py::arg("start"), py::arg("end"), py::arg("residue") = 1, py::arg("factors") = false,
      py::arg("detailed") = false,
      "protocol(start, end, residue=1, factors=False, detailed=False) -> Iterator[str]\n\n"
      "The run's protocol as the command line writes it (in Russian), one line at a time as it\n"
      "is written: the header, with detailed=True a line per number, then the summary.\n"
      "factors=True lists the prime factors of each composite. Arguments as for series.");
}
