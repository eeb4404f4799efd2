// The documents under fixtures/docs, each compiled with pdflatex, pdflatex
// -file-line-error and lualatex (fixtures/make_logs.sh): every log must
// give exactly the problems of its document's truth table (truth.tsv), in
// order, and the gnu report must equal the reviewed <log>.expected.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "texlog/tests/support.h"

namespace texlog::test {
namespace {

namespace fs = std::filesystem;

// The three logs each document folder must hold; the last check of the first test expects this
// many logs per document.
const char* const kVariants[] = {"pdftex", "pdftex-fle", "luatex"};

// Gives the first column of a truth row; any kind that is neither error nor warning is written
// "box".
std::string kindname(Kind kind) {
  return kind == Kind::error ? "error" : kind == Kind::warning ? "warning" : "box";
}

// The rows of truth.tsv that apply to one log, each as
// "kind<TAB>category<TAB>where<TAB>message".
std::vector<std::string> truthfor(const std::string& doc, const std::string& variant) {
  // The first column of a row is a comma-separated list of variants, or "*" for all. Wrapping it
  // in commas keeps "pdftex" from matching inside "pdftex-fle": the column "pdftex-fle,luatex"
  // becomes ",pdftex-fle,luatex,", which holds ",luatex," but not ",pdftex,". Empty lines and
  // lines starting with '#' are skipped.
  std::vector<std::string> rows;
  std::istringstream in(readfile(doc + "/truth.tsv"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t tab = line.find('\t');
    std::string variants = "," + line.substr(0, tab) + ",";
    if (variants == ",*," || variants.find("," + variant + ",") != std::string::npos) rows.push_back(line.substr(tab + 1));
  }
  return rows;
}

std::vector<std::string> documents() {
  std::vector<std::string> docs;
  for (const auto& entry : fs::directory_iterator(fixturesdir() + "/docs"))
    if (entry.is_directory()) docs.push_back(entry.path().string());
  // directory_iterator gives no fixed order, so sorting makes the documents come in the same order
  // on every run.
  std::sort(docs.begin(), docs.end());
  return docs;
}

// Counts lines from 1: number 3 reads three lines and returns the third, while number 0 reads
// nothing and returns an empty string.
std::string logline(const std::string& log, long number) {
  std::istringstream in(log);
  std::string line;
  for (long i = 0; i < number && std::getline(in, line);) ++i;
  return line;
}

TEST(Documents, EveryLogGivesExactlyItsTruthTable) {
  std::size_t logs = 0;
  for (const std::string& doc : documents()) {
    for (const char* variant : kVariants) {
      std::string path = doc + "/" + variant + ".log";
      SCOPED_TRACE(path);
      std::string log = readfile(path);
      // ASSERT ends the whole test at the first missing or empty log, instead of comparing every
      // problem against nothing.
      ASSERT_FALSE(log.empty());
      ++logs;
      std::vector<std::string> actual;
      for (const Problem& p : analysetext(log, doc, true)) {
        actual.push_back(kindname(p.kind) + "\t" + p.category + "\t" + where(p) + "\t" + p.message);
        // A problem pointing into the log points at the line that says it.
        if (where(p).rfind("log", 0) == 0) {
          std::string said = logline(log, p.logline);
          std::string start = p.message.substr(0, 12);
          EXPECT_NE(said.find(start), std::string::npos) << "log line " << p.logline << ": " << said;
        }
      }
      std::vector<std::string> expected = truthfor(doc, variant);
      EXPECT_EQ(actual, expected);
      if (actual != expected) {
        std::string text;
        for (const std::string& row : actual) text += row + "\n";
        ADD_FAILURE() << "actual rows in " << keepactual(fs::path(doc).filename().string() + "-" + variant + ".tsv", text);
      }
    }
  }
  // Every document must have given all three of its logs.
  EXPECT_EQ(logs, documents().size() * 3);
}

TEST(Documents, GnuReportsMatchTheReviewedOutput) {
  for (const std::string& doc : documents()) {
    for (const char* variant : kVariants) {
      std::string log = std::string(variant) + ".log";
      SCOPED_TRACE(doc + "/" + log);
      // Runs the program in the document's folder on the bare log name, with -q, exactly as the
      // .expected files were made.
      Outcome run = runtexlog({"-q", log}, "", doc);
      std::string expected = readfile(doc + "/" + variant + ".expected");
      EXPECT_EQ(run.out, expected) << "actual in "
                                   << keepactual(fs::path(doc).filename().string() + "-" + variant + ".expected", run.out);
      // The exit status must be 1 exactly when the report holds an error line, and 0 otherwise;
      // nothing may go to stderr.
      bool errors = run.out.find(": error: ") != std::string::npos;
      EXPECT_EQ(run.status, errors ? 1 : 0);
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace
}  // namespace texlog::test
