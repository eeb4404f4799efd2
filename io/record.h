// Record input: recbuf/reclen, the three record readers chosen by RS,
// readrecord over the main input (nextinput walks ARGV, applying var=value
// operands) or a redirected stream, and every form of getline.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/node.h"

namespace vane {

class InStream;

// A record holds at most MAXRECORD bytes, the longest string a value can
// hold; recbuf has room for them and a NUL. A longer input line is a
// fatal error, never cut into several records.
constexpr size_t MAXRECORD = 65535;
constexpr size_t RECSIZE = MAXRECORD + 1;
extern char recbuf[RECSIZE];
extern size_t reclen;
// Length of $0's text (up to its first NUL byte), found on first need after
// each change of the record. Saves substr a scan of the record per call.
constexpr size_t RECTEXT_UNKNOWN = SIZE_MAX;
extern size_t rectext;
inline size_t recordtextlen() {
  if (rectext == RECTEXT_UNKNOWN) rectext = strnlen(recbuf, reclen);
  return rectext;
}
// Every writer of recbuf or reclen calls this: it forgets what was found
// out about the old record (its text length, its classification).
void recordchanged();
extern InStream* curinput;

// 1 = record stored, 0 = end of input, -1 = read error on a redirected
// stream. A null stream means the main input.
int readrecord(char* buf, size_t* len, InStream* stream);
InStream* nextinput();
Node* evalgetline(Node* node);
// Selects the record reader from RS's new value.
void selectreader(const char* rs, size_t len);
// Empties $0 (BEGIN and END passes).
void clearrecord();

}  // namespace vane
