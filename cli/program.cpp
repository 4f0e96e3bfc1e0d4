#include "program.hpp"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_options.hpp"
#include "locale_charset.hpp"
#include "progress_line.hpp"
#include "protocol_sink.hpp"
#include "race_program.hpp"
#include "record_output.hpp"
#include "series/calculation_run.hpp"
#include "series/checkpoint_error.hpp"
#include "series/error_box_text.hpp"
#include "series/errors.hpp"
#include "series/run_records.hpp"
#include "series/shown_text.hpp"
#include "stop_signals.hpp"
#include "terminal.hpp"
#include "write_all.hpp"

namespace cli {
namespace {

constexpr std::string_view kProgram = "primecheck-cli: ";

// Messages go to standard error in the locale's character set, one line each. A message that
// cannot be written has nowhere else to go.
class Messages {
 public:
  Messages(int fd, const LocaleCharset& charset) : fd_(fd), charset_(charset) {}
  void tell(std::string_view utf8) {
    try {
      writeAll(fd_, charset_.fromUtf8(utf8) + "\n");
    } catch (const WriteError&) {
    }
  }

 private:
  int fd_;
  const LocaleCharset& charset_;
};

// Stops the run once a signal has come or a write has failed; keeps a quiet run's waiting lines
// moving and the progress line, if any, up to date. A failed write is kept, not thrown: the
// engine may call from its task pool, which would finish its tasks before the error got out.
class RunWatch : public series::RunObserver {
 public:
  RunWatch(ProtocolSink& sink, ProgressLine* progressLine)
      : sink_(sink), progressLine_(progressLine) {}
  void progress(series::WholeNumber handled, series::WholeNumber total) override {
    if (!writeError_) {
      try {
        sink_.writeIfDue();
      } catch (const WriteError&) {
        writeError_ = std::current_exception();
      }
    }
    if (progressLine_ && total > 0) {
      progressLine_->update(static_cast<double>(handled) / static_cast<double>(total),
                            ProgressLine::Clock::now());
    }
  }
  void slowNumber(std::string_view q, double seconds) override {
    if (progressLine_) progressLine_->setSlowNumber(q, seconds);
  }
  bool stopRequested() override { return writeError_ || StopSignals::received() != 0; }
  // Throws the write error that stopped the run, if one did.
  void throwWriteError() const {
    if (writeError_) std::rethrow_exception(writeError_);
  }

 private:
  ProtocolSink& sink_;
  ProgressLine* progressLine_;
  std::exception_ptr writeError_;
};

// By default the progress shows on a terminal, unless the protocol's lines stream to the same
// screen (each would have to push it aside), or go into a pipe: its reader, a pager say, may
// draw on that terminal too, and the line would land on its screen.
bool showsProgress(const CliOptions& options, const ProgramStreams& streams) {
  if (options.progress != ProgressDisplay::Automatic)
    return options.progress == ProgressDisplay::On;
  if (!isTerminal(streams.err) || isPipe(streams.out)) return false;
  const bool linesStream = options.inputs.detailedReport || options.inputs.seriesOnly;
  return !(linesStream && isTerminal(streams.out));
}

// The lines made before an error are written before its message.
void flushBeforeMessage(ProtocolSink& sink, Messages& messages) {
  try {
    sink.flush();
  } catch (const WriteError& writeError) {
    messages.tell(std::string(kProgram) + writeError.what());
  }
}

// After a stop, when the run had no use for its checkpoint file: only a count taken from prime
// counts writes it, and a shorter range, counted number by number, leaves it as it was.
std::string nothingSavedNote(const std::string& path) {
  return std::string(kProgram) + "nothing was saved in '" + series::shownText(path) +
         "': this range is counted number by number, which --checkpoint does not save";
}

int performRun(const CliOptions& options, const ProgramStreams& streams,
               const EncoderMaker& makeEncoder, series::CountTeam* team, Messages& messages) {
  std::unique_ptr<OutputEncoder> encoder;
  try {
    encoder = makeEncoder(options.encoding);
  } catch (const std::exception& error) {
    messages.tell(std::string(kProgram) + error.what());
    return 1;
  }
  ProtocolSink sink(streams.out, *encoder, isTerminal(streams.out));
  const StopSignals signals;
  // A reader that stalls must not hold a stop up.
  sink.stopWaitingWhen([] { return StopSignals::received() != 0; });
  std::optional<ProgressLine> progressLine;
  if (showsProgress(options, streams)) {
    progressLine.emplace(streams.err, ProgressLine::Clock::now());
    sink.beforeWrite([&progressLine] { progressLine->clear(); });
  }
  RunWatch watch(sink, progressLine ? &*progressLine : nullptr);
  series::RunOptions runOptions;
  runOptions.checkpointPath = options.checkpoint;
  runOptions.threads = options.threads;
  runOptions.countTeam = team;
  // The summary is written before the checkpoint that holds the count goes.
  runOptions.flushReport = [&sink] { sink.flush(); };
  std::optional<std::string> checkpointNote;
  runOptions.tellCheckpoint = [&checkpointNote](const std::string& note) { checkpointNote = note; };
  try {
    std::optional<RecordOutput> records;
    if (options.format != OutputFormat::Protocol) records.emplace(sink, options.format);
    const series::RunOutcome outcome =
        records ? series::calculationRunRecords(options.inputs, *records, &watch, runOptions)
                : series::calculationRun(
                      options.inputs, [&sink](std::string_view line) { sink.line(line); }, &watch,
                      runOptions);
    watch.throwWriteError();
    sink.flush();
    if (progressLine) progressLine->clear();
    if (outcome == series::RunOutcome::Stopped) {
      if (!options.checkpoint.empty())
        messages.tell(checkpointNote ? std::string(kProgram) + *checkpointNote
                                     : nothingSavedNote(options.checkpoint));
      return 128 + StopSignals::received();
    }
    return 0;
  } catch (const series::CheckpointRefused& error) {
    if (progressLine) progressLine->clear();
    flushBeforeMessage(sink, messages);
    messages.tell(std::string(kProgram) + error.what());
    return 2;
  } catch (const WriteError& error) {
    if (progressLine) progressLine->clear();
    messages.tell(std::string(kProgram) + error.what());
    if (checkpointNote) messages.tell(std::string(kProgram) + *checkpointNote);
    // Stopped by a signal while the output's reader stalled: the signal's status, as any stop.
    return StopSignals::received() != 0 ? 128 + StopSignals::received() : 1;
  } catch (const std::bad_alloc&) {
    if (progressLine) progressLine->clear();
    flushBeforeMessage(sink, messages);
    messages.tell(std::string(kProgram) + "out of memory; the lines made so far are written");
    if (checkpointNote) messages.tell(std::string(kProgram) + *checkpointNote);
    return 1;
  } catch (const std::exception& error) {
    if (progressLine) progressLine->clear();
    // The lines made before the error stay, then its message as the window's box shows it.
    flushBeforeMessage(sink, messages);
    if (dynamic_cast<const series::RunError*>(&error)) {
      messages.tell(series::errorBoxText(error.what()));
    } else {
      messages.tell(std::string(kProgram) + error.what());  // out of memory, say
    }
    return 1;
  }
}

}  // namespace

std::unique_ptr<OutputEncoder> makeOutputEncoder(OutputEncoding encoding) {
  return std::make_unique<OutputEncoder>(encoding);
}

int runProgram(int argc, char** argv, const ProgramStreams& streams,
               const EncoderMaker& makeEncoder, series::CountTeam* team) {
  const LocaleCharset charset;
  Messages messages(streams.err, charset);

  // From here on every text is UTF-8.
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(charset.toUtf8(argv[i]));
  std::vector<char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  const ParseResult parsed = parseCommandLine(argc, pointers.data());
  if (!parsed.message.empty()) messages.tell(parsed.message);
  if (!parsed.options) {
    try {
      writeAll(streams.out, parsed.output);
    } catch (const WriteError& error) {
      messages.tell(std::string(kProgram) + error.what());
      return 1;
    }
    return parsed.exitStatus;
  }
  if (parsed.options->race) {
    return runRace(*parsed.options->race, parsed.options->progress, parsed.options->threads,
                   streams, [&messages](std::string_view message) { messages.tell(message); });
  }
  return performRun(*parsed.options, streams, makeEncoder, team, messages);
}

}  // namespace cli
