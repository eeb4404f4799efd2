// The bare runtime: runs the image appended to its own executable.
#include "runtime/start.h"

int main(int argc, char** argv) { return vane::vanemain(argc, argv); }
