// The fixed sizes that keep texlog's memory flat on a log of any size: every
// buffer, stack and list the analysis holds is bounded by one of these.
// Input beyond a bound is still read; only what is kept of it is cut.
#pragma once
#include <cstddef>

namespace texlog {

// Bytes asked of read(2) at a time.
inline constexpr std::size_t kReadBlock = 256 * 1024;
// Bytes looked at in place (a mapped file) are taken this many more at a
// time; those read before are given back then.
inline constexpr std::size_t kViewStep = 1024 * 1024;
// A physical line longer than this is delivered in pieces, which are
// joined again like lines TeX wrapped (up to kMaxLogicalLine).
inline constexpr std::size_t kMaxPhysicalPiece = 64 * 1024;
// A logical (unwrapped) line is cut here; the rest starts a new line.
inline constexpr std::size_t kMaxLogicalLine = 1024 * 1024;
// Open files remembered by name; deeper nesting is only counted.
inline constexpr std::size_t kMaxFileDepth = 256;
// Longest file name taken from the log.
inline constexpr std::size_t kMaxNameLength = 4096;
// Candidate ends tried for one file name after "(".
inline constexpr std::size_t kMaxNameCandidates = 16;
// Existence answers remembered before the cache starts afresh.
inline constexpr std::size_t kNameCacheEntries = 4096;
// What one problem keeps: context lines, their bytes, its message.
inline constexpr std::size_t kMaxContextLines = 24;
inline constexpr std::size_t kMaxContextLineBytes = 1024;
inline constexpr std::size_t kMaxMessageBytes = 8 * 1024;
// Problems held back while the page of a box from the output routine is
// not known yet, and errors waiting for the line of a later error.
inline constexpr std::size_t kMaxHeldProblems = 64;
inline constexpr std::size_t kMaxWaitingErrors = 8;
// Lines an error's context, help text or a box text may span before the
// analysis gives up on it and reads on as ordinary log text.
inline constexpr int kMaxBlockLines = 64;

}  // namespace texlog
