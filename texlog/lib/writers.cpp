/*
 * Renders problems in the three formats. Each writer builds one problem's text in buffer_ and
 * hands it to the stream with a single fwrite in flush(). The caller calls begin, then write for
 * each problem, then end; only the logvane layout does anything in begin and end. gnu and logvane
 * print one position taken from locate(). json prints the source file and line as separate fields,
 * null when unknown.
 */
#include "texlog/lib/writers.h"

#include <charconv>
#include <string_view>

#include "texlog/lib/paths.h"
#include "texlog/lib/text.h"
#include "texlog/lib/text_encoding.h"

namespace texlog {

using namespace std::string_view_literals;

Location locate(const Problem& problem, const LogInfo& log, DisplayPaths& paths) {
  if (problem.line > 0 && !problem.file.empty()) return {paths.of(log.root, problem.file), problem.line};
  return {log.name, problem.logline};
}

namespace {

const char* kindname(Kind kind) {
  switch (kind) {
    case Kind::error: return "error";
    case Kind::warning: return "warning";
    case Kind::box: return "box";
  }
  return "error";
}

class StreamWriter : public Writer {
 protected:
  explicit StreamWriter(std::FILE* out) : out_(out) {}
  void flush() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    buffer_.clear();
  }
  void appendnumber(long n) {
    // 24 bytes hold any 64-bit long with its sign; to_chars writes no terminator, so only the
    // digits up to ptr are appended.
    char digits[24];
    buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
  }
  std::FILE* out_;
  std::string buffer_;
  DisplayPaths paths_;
};

// FILE:LINE: error: MESSAGE (page N) [package]
// followed by the context lines, indented by two spaces.
class GnuWriter : public StreamWriter {
 public:
  explicit GnuWriter(std::FILE* out) : StreamWriter(out) {}
  void write(const Problem& p, const LogInfo& log) override {
    Location at = locate(p, log, paths_);
    appendprintable(buffer_, at.file);
    buffer_ += ':';
    appendnumber(at.line);
    // Box problems print as warnings too; only the kind error says error.
    buffer_ += p.kind == Kind::error ? ": error: "sv : ": warning: "sv;
    appendprintable(buffer_, p.message);
    if (p.output) {
      buffer_ += " (page "sv;
      appendnumber(p.page);
      buffer_ += ')';
    }
    // The LaTeX kernel's name is left out, so "Package p Warning" ends in " [p]" and a LaTeX
    // warning in nothing.
    if (!p.package.empty() && p.package != "LaTeX") {
      buffer_ += " [";
      appendprintable(buffer_, p.package);
      buffer_ += ']';
    }
    buffer_ += '\n';
    for (const std::string& line : p.context) {
      buffer_ += "  ";
      appendprintable(buffer_, line);
      buffer_ += '\n';
    }
    flush();
  }
};

class JsonWriter : public StreamWriter {
 public:
  explicit JsonWriter(std::FILE* out) : StreamWriter(out) {}
  void write(const Problem& p, const LogInfo& log) override {
    buffer_ += "{\"kind\":\""sv;
    buffer_ += kindname(p.kind);
    buffer_ += "\",\"category\":"sv;
    appendjsonstring(buffer_, p.category);
    buffer_ += ",\"file\":"sv;
    // Unlike locate(), the source file is printed whenever it is known, even with no source line.
    if (p.file.empty())
      buffer_ += "null"sv;
    else
      appendjsonstring(buffer_, paths_.of(log.root, p.file));
    buffer_ += ",\"line\":"sv;
    if (p.line > 0)
      appendnumber(p.line);
    else
      buffer_ += "null"sv;
    buffer_ += ",\"page\":"sv;
    if (p.output)
      appendnumber(p.page);
    else
      buffer_ += "null"sv;
    buffer_ += ",\"message\":"sv;
    appendjsonstring(buffer_, p.message);
    buffer_ += ",\"context\":["sv;
    for (std::size_t i = 0; i < p.context.size(); ++i) {
      if (i > 0) buffer_ += ',';
      appendjsonstring(buffer_, p.context[i]);
    }
    buffer_ += "],\"package\":"sv;
    if (p.package.empty())
      buffer_ += "null"sv;
    else
      appendjsonstring(buffer_, p.package);
    buffer_ += ",\"log\":"sv;
    appendjsonstring(buffer_, log.name);
    buffer_ += ",\"logline\":"sv;
    // The log line is always printed as a number, while a source line of 0 above becomes null.
    appendnumber(p.logline);
    buffer_ += "}\n"sv;
    flush();
  }
};

// The classic layout: a banner, "Error FILE LINE: ! message" with the text
// of the "l.NN" line, "Warning FILE LINE:" with the first line as TeX wrote
// it, and the completion line without a final newline.
class LogvaneWriter : public StreamWriter {
 public:
  explicit LogvaneWriter(std::FILE* out) : StreamWriter(out) {}
  void begin() override {
    buffer_ += "\nLOGVANE version 1.0 (c) the logvane developers, free software\n\n";
    flush();
  }
  void write(const Problem& p, const LogInfo& log) override {
    Location at = locate(p, log, paths_);
    buffer_ += p.kind == Kind::error ? "Error " : "Warning ";
    appendprintable(buffer_, at.file);
    buffer_ += ' ';
    appendnumber(at.line);
    buffer_ += ':';
    if (p.kind == Kind::error) {
      buffer_ += ' ';
      appendprintable(buffer_, p.headline);
      buffer_ += '\n';
      // For "l.3 \foo" this adds " \foo", and the trailing space makes the second line " \foo ".
      // With no such context line, only a lone space is written.
      appendprintable(buffer_, sourcewords(p));
      buffer_ += " \n\n";
    } else {
      buffer_ += '\n';
      appendprintable(buffer_, p.headline);
      buffer_ += "\n\n";
    }
    flush();
  }
  void end() override {
    buffer_ += "\nWarning and Error ------- LOGVANE Process Completed  ------- 999999999:";
    flush();
  }

 private:
  // The words of the "l.NN" line after "l.NN", each after a space.
  static std::string sourcewords(const Problem& p) {
    std::string words;
    for (const std::string& line : p.context) {
      // Only the first context line of the form "l." plus a digit is used; runs of spaces and tabs
      // between its words collapse to one space.
      if (!startswith(line, "l.") || line.size() < 3 || !isdigit(line[2])) continue;
      std::string_view rest = line;
      std::size_t space = rest.find_first_of(" \t");
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space);
      while (!(rest = trimleft(rest)).empty()) {
        std::size_t end = rest.find_first_of(" \t");
        words += ' ';
        words.append(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
      }
      break;
    }
    return words;
  }
};

}  // namespace

std::unique_ptr<Writer> makewriter(Format format, std::FILE* out) {
  switch (format) {
    case Format::json: return std::make_unique<JsonWriter>(out);
    case Format::logvane: return std::make_unique<LogvaneWriter>(out);
    // gnu, and any value outside the enum, build the GnuWriter below.
    case Format::gnu: break;
  }
  return std::make_unique<GnuWriter>(out);
}

}  // namespace texlog
