// The data model's tests share one process: start-up's tables (built-in
// symbols, reserved words, built-in variables such as CONVFMT) are made once
// before the first test, as the runtime makes them before loading an image.
#include <gtest/gtest.h>

#include "model/diag.h"
#include "model/node.h"
#include "runtime/start.h"

namespace {

class RuntimeTables : public ::testing::Environment {
 public:
  void SetUp() override {
    vane::progname = "vane";
    vane::runinit();
    vane::decimalpoint = '.';
  }
};

const auto* const tables = ::testing::AddGlobalTestEnvironment(new RuntimeTables);

}  // namespace
