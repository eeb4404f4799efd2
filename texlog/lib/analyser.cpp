/*
 * Turns a TeX log, read one logical line at a time, into Problems handed to a ProblemSink: errors,
 * bad boxes, LaTeX and engine warnings, runs of missing characters and expl3 blocks. Analyser is a
 * state machine in which normal() recognises a message's first line and sets state_. Each state's
 * handler then either adds the line to current_ or ends the message through finishtonormal() and
 * hands the line back to normal(). Errors that have no "l.NN" yet wait in waiting_ and take the
 * file and line of the next context. Output boxes, and every problem emitted after one, stay in
 * held_ until a page mark gives them a page, so the sink sees problems in log order. joins() lets
 * the state decide whether LogicalLines may unwrap the next line, and endrun() flushes whatever is
 * still open.
 */
#include "texlog/lib/analyser.h"

#include <deque>
#include <vector>

#include "texlog/lib/event_scan.h"
#include "texlog/lib/file_names.h"
#include "texlog/lib/file_stack.h"
#include "texlog/lib/limits.h"
#include "texlog/lib/line_forms.h"
#include "texlog/lib/text.h"

namespace texlog {

namespace {

// Serves three jobs: recognising the line, letting dispatch tell whether a run continues, and
// rebuilding the merged message in releasemissing.
constexpr std::string_view kMissingCharacter = "Missing character: There is no ";

// A message loses its final period, as compilers' messages have none.
void dropperiod(std::string& message) {
  while (!message.empty() && (message.back() == ' ' || message.back() == '\t')) message.pop_back();
  // Only one final period goes, after trailing blanks: "Undefined control sequence. " becomes
  // "Undefined control sequence", while an ellipsis ending in ".." is kept whole.
  if (message.empty() || message.back() != '.' || endswith(message, "..")) return;
  message.pop_back();
  while (!message.empty() && message.back() == ' ') message.pop_back();
}

// Trimmed text is joined to the message with a single space, both bounded by kMaxMessageBytes;
// blank text adds nothing, so blank continuation lines leave no doubled spaces.
void appendword(std::string& message, std::string_view text) {
  text = trim(text);
  if (text.empty()) return;
  if (!message.empty() && message.back() != ' ') appendbounded(message, " ", kMaxMessageBytes);
  appendbounded(message, text, kMaxMessageBytes);
}

// "(NAME)" starts the lines that continue a message of NAME; "" means
// indented lines do.
std::string continuationprefix(std::string_view name) {
  // An empty prefix tells errorcontext and warningtext to fall back on indentation to find
  // continuation lines.
  return name.empty() ? std::string() : "(" + std::string(name) + ")";
}

// "pdfTeX warning (ext4): text" -> "text".
std::string_view afterlabel(std::string_view line) {
  std::size_t colon = line.find(": ");
  // Only the first ": " counts; a line without one is returned whole.
  return colon == std::string_view::npos ? line : line.substr(colon + 2);
}

// One Analyser reads one log from start to end; run() is meant to be called once, since nothing
// resets the state it leaves behind.
class Analyser {
 public:
  Analyser(LogicalLines& lines, const AnalysisOptions& options, ProblemSink& sink)
      : lines_(lines), sink_(sink), names_(options.root, options.checkfiles), scanner_(names_, files_) {}

  void run() {
    LogicalLine line;
    while (lines_.next(line, joins())) dispatch(line);
    // Lines that are still open at the end of the log still become Problems.
    endrun();
  }

 private:
  // Every state other than normal returns there through finishtonormal() or by setting state_
  // itself; most hand the ending line to normal() so the line that ends one message can open the
  // next.
  enum class State {
    normal,
    errorcontext,   // after an error line, until "l.NN"
    errorbottom,    // the line after "l.NN"
    errorhelp,      // TeX's help text, until a blank line
    boxtext,        // the text of a bad box, until " []"
    warningtext,    // continuation lines of a warning
    enginecontext,  // TeX's context after a pdfTeX warning
    enginebottom,   // the line after its "l.NN"
    runaway,        // the text of a runaway argument
    l3error,        // "!" lines of an expl3 error block
    l3warning,      // "*" lines of an expl3 warning block
    l3info,         // "." lines of an expl3 info block
  };

  // Context lines are read as TeX wrote them; a full context line is not
  // the start of a longer one.
  bool joins() const {
    switch (state_) {
      case State::errorcontext:
      case State::errorbottom:
      case State::enginecontext:
      case State::enginebottom:
      case State::runaway:
      case State::l3error:
      case State::l3info:
        return false;
      default:
        return true;
    }
  }

  void dispatch(const LogicalLine& line) {
    // A run of missing-character lines ends at the first other line, before that line is handled,
    // so the merged warning is emitted ahead of anything that line starts.
    if (!missing_.message.empty() && !startswith(line.text, kMissingCharacter)) releasemissing();
    switch (state_) {
      case State::normal: normal(line); break;
      case State::errorcontext: errorcontext(line); break;
      case State::errorbottom: errorbottom(line); break;
      case State::errorhelp: errorhelp(line); break;
      case State::boxtext: boxtext(line); break;
      case State::warningtext: warningtext(line); break;
      case State::enginecontext: enginecontext(line); break;
      case State::enginebottom: enginebottom(line); break;
      case State::runaway: runaway(line); break;
      case State::l3error: l3error(line); break;
      case State::l3warning: l3warning(line); break;
      case State::l3info: l3info(line); break;
    }
  }

  // --- ordinary log text ---------------------------------------------

  void normal(const LogicalLine& line) {
    std::string_view t = line.text;
    // Blank lines carry nothing in ordinary text.
    if (t.empty()) return;
    // Lines whose first byte startsordinarytext accepts skip the message parsers; a line that
    // opens no message still goes on to the page scan.
    if (!startsordinarytext(t[0]) && startmessage(line)) return;
    // The "**name" line echoed while no file is open is left out of the scan.
    if (t[0] == '*' && t.size() > 1 && t[1] == '*' && files_.depth() == 0) return;  // "**main.tex"
    // The scanner shares names_ and files_ and reports the first and last page marks on the line;
    // any page seen releases held problems.
    PageMarks marks = scanner_.scan(t);
    if (marks.any) seepage(marks.first, marks.last);
  }

  // Starts reading a message if the line opens one.
  bool startmessage(const LogicalLine& line) {
    std::string_view t = line.text;
    std::string_view message;
    // A '!' line that is neither an expl3 rule nor an error line returns false here, without
    // trying the other families or the file:line:error form.
    switch (t[0]) {
      case '!':
        if (iserrorrule(t)) {
          startl3error(line);
          return true;
        }
        if (parseerrorline(t, message)) {
          // A fatal remark is consumed but starts no error of its own.
          if (!isfatalremark(message)) starterror(message, {}, 0, line.number);
          return true;
        }
        return false;
      case 'R':
        if (isrunaway(t)) {
          // The header waits for the next error, which takes it and the runaway text as its first
          // context lines.
          runawayheader_.assign(trimright(t));
          state_ = State::runaway;
          return true;
        }
        break;
      case '*':
        if (iswarningrule(t)) {
          startl3warning(line);
          return true;
        }
        break;
      case '.':
        if (isinforule(t)) {
          state_ = State::l3info;
          blocklines_ = 0;
          return true;
        }
        break;
      case 'T':
        if (isbanner(t)) {
          newrun(t);
          return true;
        }
        break;
      default:
        break;
    }
    // Each family of messages starts with its own letters; the others are
    // not tried.
    switch (t[0]) {
      case 'O':
      case 'U':
      case 'T':
      case 'L':
      case 'P':
      case 'C': {
        BoxHeader box;
        // Box headers are tried only for O, U, T and L, and warnings only for L, P and C, so an
        // 'L' line is tried as a box first and then as a warning.
        if (t[0] != 'P' && t[0] != 'C' && parseboxheader(t, box)) {
          startbox(box, line.number);
          return true;
        }
        WarningHeader warning;
        if ((t[0] == 'L' || t[0] == 'P' || t[0] == 'C') && parsewarningheader(t, warning)) {
          startwarning(warning, t, line.number);
          return true;
        }
        break;
      }
      case 'M':
        if (startswith(t, kMissingCharacter)) {
          missingcharacter(t, line.number);
          return true;
        }
        break;
      default:
        break;
    }
    switch (t[0]) {
      case 'p':
      case 'w':
      case 'L':
      case 'l':
      case 'X': {
        EngineWarning engine;
        if (parseenginewarning(t, engine)) {
          startengine(engine, line.number);
          return true;
        }
        break;
      }
      default:
        break;
    }
    // Reached by every line not starting with '!' that the families above declined.
    FileLineError fle;
    if (parsefilelineerror(t, fle)) {
      if (!isfatalremark(fle.message)) starterror(fle.message, fle.file, fle.line, line.number);
      return true;
    }
    return false;
  }

  // A second run's banner: what the first run left open is closed.
  void newrun(std::string_view banner) {
    // The first banner only marks that content began; a later one, after any banner or message,
    // starts a new run.
    if (seencontent_) {
      files_.clear();
      // Held problems are released before lastpage_ is reset, so unpaged boxes of the old run get
      // its last page plus one.
      releaseheld();
      lastpage_ = 0;
    }
    seencontent_ = true;
    // The banner chooses how LogicalLines measures line length when unwrapping: LuaTeX's way,
    // characters for XeTeX, bytes otherwise.
    lines_.setengine(isluatexbanner(banner) ? LineCounting::luatex
                     : startswith(banner, "This is XeTeX") ? LineCounting::characters
                                                           : LineCounting::bytes);
  }

  void seepage(long first, long last) {
    // Output boxes held without a page take the first page on this line; for example a line "[3]
    // [4]" gives them page 3 and sets lastpage_ to 4.
    for (Problem& p : held_)
      if (p.output && p.page == 0) p.page = first;
    releaseheld();
    lastpage_ = last;
  }

  // --- errors --------------------------------------------------------

  void starterror(std::string_view message, std::string_view file, long line, long logline) {
    seencontent_ = true;
    // classifyerror supplies the category, the package, the message text and the name used for
    // continuation lines.
    ErrorOrigin origin = classifyerror(message);
    current_.clear();
    current_.kind = Kind::error;
    current_.category = origin.category;
    current_.package = origin.package;
    // An explicit file from a file:line:error line wins; otherwise the innermost open file is
    // used, except after "File ended while scanning".
    if (!file.empty())
      current_.file = file;
    else if (startswith(message, "File ended while scanning"))
      current_.file = files_.lastclosed();  // TeX closed it just before
    else
      current_.file = files_.top();
    current_.line = line;
    current_.logline = logline;
    // message keeps classifyerror's text, while headline keeps the whole "! ..." line.
    appendbounded(current_.message, origin.text, kMaxMessageBytes);
    current_.headline = "! ";
    appendbounded(current_.headline, message, kMaxMessageBytes);
    // A runaway header or text read just before belongs to this error; both are cleared so a later
    // error does not take them again.
    if (!runawaytext_.empty() || !runawayheader_.empty()) {
      addcontext(runawayheader_);
      addcontext(runawaytext_);
      runawayheader_.clear();
      runawaytext_.clear();
    }
    continuation_ = continuationprefix(origin.continuation);
    // Errors outside category "tex" that name no continuation prefix take indented lines as
    // continuation text.
    indentcontinues_ = origin.category != "tex" && origin.continuation.empty();
    messageopen_ = true;
    sawcontext_ = sawhelp_ = false;
    blocklines_ = 0;
    state_ = State::errorcontext;
  }

  // A line that ends an error still waiting for its "l.NN".
  bool interrupts(std::string_view t) {
    // Lines that plainly start something else end an error still missing its "l.NN": another
    // message, an expl3 rule, a banner, TeX's statistics, a closing ')', a page "[N", or '('
    // followed by a name names_ matches.
    if (startsmessage(t) || iswarningrule(t) || isinforule(t) || isbanner(t)) return true;
    if (startswith(t, "Here is how much of")) return true;
    if (t[0] == ')') return true;
    if (t[0] == '[' && t.size() > 1 && isdigit(t[1])) return true;
    std::string_view name;
    return t[0] == '(' && names_.match(t.substr(1), name) > 0;
  }

  void errorcontext(const LogicalLine& line) {
    std::string_view t = line.text;
    long number = 0;
    std::string_view message;
    FileLineError fle;
    // Every error waiting in waiting_ takes this error's file and the line from "l.NN".
    if (parselinecontext(t, number)) {
      current_.line = number;
      for (Problem& waiting : waiting_) {
        waiting.file = current_.file;
        waiting.line = number;
      }
      addcontext(t);
      state_ = State::errorbottom;
      return;
    }
    bool bang = parseerrorline(t, message);
    // A new error before any "l.NN": the current one is queued (the queue is released first once
    // it holds kMaxWaitingErrors) and the new one starts; the queue is emitted ahead of the error
    // that finally gets its context.
    if (bang || (t.size() > 2 && parsefilelineerror(t, fle))) {
      if (!bang) message = fle.message;
      // A fatal remark ends the current error instead of starting another.
      if (isfatalremark(message)) {
        finisherror();
        state_ = State::normal;
        return;
      }
      if (waiting_.size() >= kMaxWaitingErrors) releasewaiting();
      waiting_.push_back(std::move(current_));
      if (bang)
        starterror(message, {}, 0, line.number);
      else
        starterror(fle.message, fle.file, fle.line, line.number);
      return;
    }
    if (startswith(t, "*** (")) {
      appendfatalreason(t);
      return;
    }
    // Continuation lines extend the message only while messageopen_; any line that is not one
    // closes it.
    if (messageopen_ && !continuation_.empty() && startswith(t, continuation_)) {
      appendword(current_.message, t.substr(continuation_.size()));
      return;
    }
    if (messageopen_ && indentcontinues_ && !t.empty() && t[0] == ' ' && !isblank(t)) {
      appendword(current_.message, t);
      return;
    }
    // A blank line closes the message text; once context and then help text have both been seen,
    // the error is complete.
    if (isblank(t)) {
      messageopen_ = false;
      if (sawcontext_ && sawhelp_) finishtonormal();
      return;
    }
    if (interrupts(t)) {
      finishtonormal();
      normal(line);
      return;
    }
    messageopen_ = false;
    // Context-top lines and indented lines are context; an unindented line after context counts as
    // help text, so the next blank line finishes the error.
    if (iscontexttop(t) || t[0] == ' ') {
      addcontext(t);
      sawcontext_ = true;
    } else if (sawcontext_) {
      sawhelp_ = true;
    }
    // blocklines_ bounds how long an error without "l.NN" can run.
    if (++blocklines_ > kMaxBlockLines) finishtonormal();
  }

  // "*** (job aborted, no legal \end found)" says why TeX stopped.
  void appendfatalreason(std::string_view t) {
    // For "*** (job aborted, no legal \end found)", substr(4) gives the parenthesised reason, the
    // parentheses are stripped, and the message becomes "... (job aborted, no legal \end found)"
    // once its period is dropped.
    std::string_view reason = trim(t.substr(4));
    if (startswith(reason, "(") && endswith(reason, ")")) reason = reason.substr(1, reason.size() - 2);
    dropperiod(current_.message);
    appendbounded(current_.message, " (", kMaxMessageBytes);
    appendbounded(current_.message, reason, kMaxMessageBytes);
    appendbounded(current_.message, ")", kMaxMessageBytes);
  }

  void errorbottom(const LogicalLine& line) {
    // The state moves to errorhelp first, so a line that opens a message is passed to errorhelp,
    // which ends the error and re-reads the line normally.
    state_ = State::errorhelp;
    blocklines_ = 0;
    if (line.text.empty() || line.text[0] == ' ' || !startsmessage(line.text)) {
      addcontext(line.text);
      return;
    }
    errorhelp(line);
  }

  void errorhelp(const LogicalLine& line) {
    std::string_view t = line.text;
    // Help text is not stored; a blank line ends it, and a "*** (" reason can still be appended.
    if (isblank(t)) {
      finishtonormal();
      return;
    }
    if (startswith(t, "*** (")) {
      appendfatalreason(t);
      return;
    }
    if (interrupts(t) || ++blocklines_ > kMaxBlockLines) {
      finishtonormal();
      normal(line);
    }
  }

  void finisherror() {
    dropperiod(current_.message);
    // Waiting errors go out before the current one, keeping log order.
    releasewaiting();
    emit(std::move(current_));
    current_.clear();
  }

  void releasewaiting() {
    for (Problem& p : waiting_) {
      dropperiod(p.message);
      emit(std::move(p));
    }
    waiting_.clear();
  }

  void runaway(const LogicalLine& line) {
    std::string_view message;
    FileLineError fle;
    // Only one line after the "Runaway" header is kept as runaway text; if that line is already an
    // error, no text is kept and the header alone goes to that error.
    state_ = State::normal;
    if (parseerrorline(line.text, message) || parsefilelineerror(line.text, fle)) {
      normal(line);
      return;
    }
    runawaytext_.assign(line.text.substr(0, kMaxContextLineBytes));
  }

  // --- boxes ---------------------------------------------------------

  void startbox(const BoxHeader& box, long logline) {
    seencontent_ = true;
    current_.clear();
    current_.kind = Kind::box;
    current_.category = box.category;
    // A paragraph ending below its start ("lines 6--4") began in the file
    // closed just before TeX reported it.
    if (box.range && box.last < box.first && !files_.lastclosed().empty())
      current_.file = files_.lastclosed();
    else
      current_.file = files_.top();
    // Output boxes have no source line; their page is filled in later through held_.
    current_.line = box.output ? 0 : box.first;
    current_.output = box.output;
    current_.message.assign(box.header.substr(0, kMaxMessageBytes));
    current_.headline = current_.message;
    current_.logline = logline;
    blocklines_ = 0;
    // A header that already carries its text is emitted at once; otherwise the following lines, up
    // to " []", are its context.
    if (box.textinline) {
      emit(std::move(current_));
      current_.clear();
      return;
    }
    state_ = State::boxtext;
  }

  void boxtext(const LogicalLine& line) {
    std::string_view t = trimright(line.text);
    if (t == " []" || t.empty()) {
      finishtonormal();
      return;
    }
    if (startsmessage(t) || ++blocklines_ > kMaxBlockLines) {
      finishtonormal();
      normal(line);
      return;
    }
    addcontext(t);
  }

  // --- warnings ------------------------------------------------------

  void startwarning(const WarningHeader& warning, std::string_view t, long logline) {
    seencontent_ = true;
    current_.clear();
    current_.kind = Kind::warning;
    current_.category = warning.category;
    current_.package = warning.package;
    current_.file = files_.top();
    current_.logline = logline;
    appendbounded(current_.message, trim(warning.text), kMaxMessageBytes);
    current_.headline.assign(t.substr(0, kMaxMessageBytes));
    continuation_ = continuationprefix(warning.continuation);
    blocklines_ = 0;
    state_ = State::warningtext;
  }

  void warningtext(const LogicalLine& line) {
    std::string_view t = line.text;
    // With a "(NAME)" prefix only lines starting with it continue the warning; with none, indented
    // non-blank lines do, up to kMaxBlockLines, after which the line ends the warning and is
    // re-read normally.
    if (!continuation_.empty() && startswith(t, continuation_) && ++blocklines_ <= kMaxBlockLines) {
      appendword(current_.message, t.substr(continuation_.size()));
      return;
    }
    if (continuation_.empty() && !t.empty() && t[0] == ' ' && !isblank(t) && ++blocklines_ <= kMaxBlockLines) {
      appendword(current_.message, t);
      return;
    }
    finishwarning();
    state_ = State::normal;
    normal(line);
  }

  void finishwarning() {
    std::string_view text = current_.message;
    // When takeinputline finds a line number (greater than 0), it shortens the view; the message
    // is cut to that length and the number becomes the problem's line.
    long number = takeinputline(text);
    if (number > 0) {
      current_.line = number;
      current_.message.resize(text.size());
    }
    dropperiod(current_.message);
    // The category may change depending on the message's final text.
    current_.category = refinecategory(current_.message, current_.category);
    emit(std::move(current_));
    current_.clear();
  }

  void startengine(const EngineWarning& engine, long logline) {
    seencontent_ = true;
    current_.clear();
    current_.kind = Kind::warning;
    current_.category = engine.category;
    current_.file = files_.top();
    current_.logline = logline;
    // Any engine text starting with neither "pdfTeX" nor "XeTeX" is credited to LuaTeX.
    if (startswith(engine.text, "pdfTeX"))
      current_.package = "pdfTeX";
    else
      current_.package = startswith(engine.text, "XeTeX") ? "XeTeX" : "LuaTeX";
    std::string_view text = afterlabel(engine.text);
    appendbounded(current_.message, trim(text), kMaxMessageBytes);
    current_.headline.assign(engine.text.substr(0, kMaxMessageBytes));
    sawcontext_ = false;
    blocklines_ = 0;
    // When no context can follow, the warning is emitted at once.
    if (!engine.contextmayfollow) {
      emit(std::move(current_));
      current_.clear();
      return;
    }
    state_ = State::enginecontext;
  }

  void enginecontext(const LogicalLine& line) {
    std::string_view t = line.text;
    long number = 0;
    if (parselinecontext(t, number)) {
      current_.line = number;
      addcontext(t);
      // The length of the "l.NN ..." line is kept for enginebottom, which treats the next line up
      // to that column as context.
      bottomindent_ = t.size();
      state_ = State::enginebottom;
      return;
    }
    // Lines that do not qualify as context, or a block longer than kMaxBlockLines, end the warning
    // and are re-read normally.
    if ((iscontexttop(t) || (sawcontext_ && !t.empty() && t[0] == ' ' && !isblank(t))) &&
        ++blocklines_ <= kMaxBlockLines) {
      addcontext(t);
      sawcontext_ = true;
      return;
    }
    finishtonormal();
    normal(line);
  }

  // TeX goes on writing on the context's last line: what follows the
  // indentation there is ordinary log text ("[1] (./paper.aux)").
  void enginebottom(const LogicalLine& line) {
    finishtonormal();
    // With "l.12 foo" (8 bytes) before it, a line of eight spaces and then "[1]" leaves "[1]" for
    // the page scan.
    std::string_view rest = line.text.size() > bottomindent_ ? line.text.substr(bottomindent_) : std::string_view();
    if (!isblank(rest)) {
      PageMarks marks = scanner_.scan(rest);
      if (marks.any) seepage(marks.first, marks.last);
    }
  }

  // "Missing character: There is no X in font F!" comes once per character;
  // a run of them for one font is one warning listing the characters.
  void missingcharacter(std::string_view t, long logline) {
    std::string_view rest = t.substr(kMissingCharacter.size());
    // The font part runs from the last " in font " to the end, '!' included; a line without that
    // phrase has an empty font part.
    std::size_t in = rest.rfind(" in font ");
    if (in == std::string_view::npos) in = rest.size();
    std::string_view character = rest.substr(0, in), font = rest.substr(in);
    // "X in font a!" then "Y in font a!" become "Missing character: There is no X, Y in font a!".
    // The run continues only for the same font while the message is under kMaxMessageBytes, and
    // the "-" placeholder merely marks the run as open.
    if (!missing_.message.empty() && font == missingfont_ && missing_.message.size() < kMaxMessageBytes) {
      missingcharacters_ += ", ";
      missingcharacters_.append(character);
    } else {
      releasemissing();
      seencontent_ = true;
      missing_.kind = Kind::warning;
      missing_.category = "font";
      missing_.file = files_.top();
      missing_.logline = logline;
      missing_.headline.assign(t.substr(0, kMaxMessageBytes));
      missing_.message = "-";
      missingfont_.assign(font.substr(0, kMaxMessageBytes));
      missingcharacters_.assign(character.substr(0, kMaxMessageBytes));
    }
  }

  void releasemissing() {
    if (missing_.message.empty()) return;
    missing_.message.assign(kMissingCharacter);
    appendbounded(missing_.message, missingcharacters_, kMaxMessageBytes);
    appendbounded(missing_.message, missingfont_, kMaxMessageBytes + missingfont_.size());
    emit(std::move(missing_));
    missing_.clear();
  }

  // --- expl3 message blocks ------------------------------------------

  void startl3error(const LogicalLine& line) {
    seencontent_ = true;
    current_.clear();
    current_.kind = Kind::error;
    current_.category = "package";
    current_.file = files_.top();
    current_.logline = line.number;
    // l3header_ stays false until the block's header line has been read.
    l3header_ = false;
    continuation_.clear();
    indentcontinues_ = false;
    messageopen_ = false;
    sawcontext_ = sawhelp_ = false;
    blocklines_ = 0;
    state_ = State::l3error;
  }

  // "! fontspec error: "font-not-found"" names the package; the lines after
  // it up to "! See the ..." are the message.
  void l3error(const LogicalLine& line) {
    std::string_view t = line.text;
    FileLineError fle;
    if (!l3header_ && !t.empty() && t[0] != '!' && parsefilelineerror(t, fle)) {
      // With -file-line-error the first line names file and line.
      current_.file = fle.file;
      current_.line = fle.line;
      t = fle.message;
      l3header_ = true;
      current_.headline = "! ";
      appendbounded(current_.headline, t, kMaxMessageBytes);
      setl3package(t);
      return;
    }
    // A line not starting with '!', or one past kMaxBlockLines, ends the expl3 block and the error
    // continues in errorcontext, which reads TeX's context and "l.NN"; a "!." line is dropped, and
    // any other ending line is re-read by errorcontext.
    if (t.empty() || t[0] != '!' || startswith(t, "!.") || ++blocklines_ > kMaxBlockLines) {
      state_ = State::errorcontext;
      blocklines_ = 0;
      if (!startswith(t, "!.")) errorcontext(line);
      return;
    }
    std::string_view text = trim(t.substr(1));
    if (text.empty()) return;
    if (!l3header_) {
      l3header_ = true;
      current_.headline = "! ";
      appendbounded(current_.headline, text, kMaxMessageBytes);
      setl3package(text);
      return;
    }
    // Lines starting "See the " or "For immediate help" are left out of the message.
    if (startswith(text, "See the ") || startswith(text, "For immediate help")) return;
    appendword(current_.message, text);
  }

  // "fontspec error: "font-not-found"" names the package.
  void setl3package(std::string_view header) {
    // For 'fontspec error: "font-not-found"' the first space is followed by " error", so the
    // package becomes "fontspec"; headers without that shape leave the package unset.
    std::size_t space = header.find(' ');
    if (space != std::string_view::npos && startswith(header.substr(space), " error"))
      current_.package.assign(header.substr(0, space));
  }

  void startl3warning(const LogicalLine& line) {
    seencontent_ = true;
    current_.clear();
    current_.kind = Kind::warning;
    current_.category = "package";
    current_.file = files_.top();
    current_.logline = line.number;
    l3header_ = false;
    blocklines_ = 0;
    state_ = State::l3warning;
  }

  void l3warning(const LogicalLine& line) {
    std::string_view t = line.text;
    // The closing rule, a blank or non-'*' line, or too many lines ends the warning through
    // finishwarning; the line is re-read unless it is the rule.
    if (iswarningrule(t) || t.empty() || t[0] != '*' || ++blocklines_ > kMaxBlockLines) {
      finishwarning();
      state_ = State::normal;
      if (!iswarningrule(t)) normal(line);
      return;
    }
    std::string_view text = trim(t.substr(1));
    if (text.empty()) return;
    if (!l3header_) {
      l3header_ = true;
      current_.headline.assign(text.substr(0, kMaxMessageBytes));
      std::size_t space = text.find(' ');
      if (space != std::string_view::npos && startswith(text.substr(space), " warning"))
        current_.package.assign(text.substr(0, space));
      return;
    }
    appendword(current_.message, text);
  }

  void l3info(const LogicalLine& line) {
    std::string_view t = line.text;
    // Info blocks produce no Problem; their lines are skipped until the closing rule or a line
    // that does not start with '.'.
    if (isinforule(t)) {
      state_ = State::normal;
      return;
    }
    if (t.empty() || t[0] != '.' || ++blocklines_ > kMaxBlockLines) {
      state_ = State::normal;
      normal(line);
    }
  }

  // --- reporting -----------------------------------------------------

  void addcontext(std::string_view t) {
    t = trimright(t);
    // Lines past kMaxContextLines are dropped, and each kept line is cut to kMaxContextLineBytes.
    if (t.empty() || current_.context.size() >= kMaxContextLines) return;
    current_.context.emplace_back(t.substr(0, kMaxContextLineBytes));
  }

  // Ends the message being read, whatever it is, and reads on normally.
  void finishtonormal() {
    State was = state_;
    state_ = State::normal;
    // The state being left decides how to finish: warnings go through finishwarning, boxes and
    // engine warnings are emitted as they are, and errors release the waiting ones first; normal,
    // runaway and l3info hold nothing.
    switch (was) {
      case State::warningtext:
      case State::l3warning:
        finishwarning();
        break;
      case State::boxtext:
      case State::enginecontext:
      case State::enginebottom:
        emit(std::move(current_));
        current_.clear();
        break;
      case State::errorcontext:
      case State::errorbottom:
      case State::errorhelp:
      case State::l3error:
        finisherror();
        break;
      default:
        break;
    }
  }

  void emit(Problem&& p) {
    // An output box, or anything emitted while something is held, joins held_ so problems reach
    // the sink in log order; at kMaxHeldProblems the queue is flushed without waiting for a page.
    if (p.output || !held_.empty()) {
      held_.push_back(std::move(p));
      if (held_.size() >= kMaxHeldProblems) releaseheld();
      return;
    }
    sink_.report(p);
  }

  // Boxes whose page was not seen get the page after the last one shipped.
  void releaseheld() {
    for (Problem& p : held_) {
      // With lastpage_ at 4, an unpaged output box is reported on page 5.
      if (p.output && p.page == 0) p.page = lastpage_ + 1;
      sink_.report(p);
    }
    held_.clear();
  }

  void endrun() {
    // The open missing-character run goes first, then any open message, then waiting errors; held
    // problems go last, so anything just held is still released.
    releasemissing();
    if (state_ != State::normal) finishtonormal();
    releasewaiting();
    releaseheld();
  }

  LogicalLines& lines_;
  ProblemSink& sink_;
  NameMatcher names_;
  FileStack files_;
  EventScanner scanner_;
  State state_ = State::normal;
  Problem current_;
  Problem missing_;  // a run of missing characters; message "" when none
  std::string missingfont_, missingcharacters_;
  std::vector<Problem> waiting_;  // errors without "l.NN" before a later error
  std::deque<Problem> held_;      // problems waiting for a page number
  std::string continuation_;      // "(NAME)" prefix of continuation lines
  // Set by a "Runaway" line and the line after it, and taken by the next error.
  std::string runawayheader_, runawaytext_;
  // Last page mark seen; unpaged output boxes get one more than this.
  long lastpage_ = 0;
  // Length of an engine warning's "l.NN" line.
  std::size_t bottomindent_ = 0;
  // Lines read in the current block, checked against kMaxBlockLines.
  int blocklines_ = 0;
  bool messageopen_ = false;  // continuation lines may still extend the message
  bool indentcontinues_ = false;  // ... and indented lines are such lines
  bool sawcontext_ = false;   // an error's context lines were seen
  bool sawhelp_ = false;      // ... and help text after them
  bool l3header_ = false;
  // Set by the first banner or message, so a later banner starts a new run.
  bool seencontent_ = false;
};

}  // namespace

void analyse(LogicalLines& lines, const AnalysisOptions& options, ProblemSink& sink) {
  // Each call builds a fresh Analyser, so no state carries over from one log to the next.
  Analyser(lines, options, sink).run();
}

}  // namespace texlog
