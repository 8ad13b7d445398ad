// Random sequences of user steps on a shown grid, chosen by the input, every cell checked
// against a plain model after each step (the harness of the grid's unit tests). A difference
// prints the steps that led to it and stops the run.
#include <cstdio>
#include <cstdlib>

#include "fuzz/GridFuzzSupport.h"
#include "grid/tests/GridSequenceSupport.h"

namespace {

TGridSequence& Sequence() {
  static TGridSequence* sequence = [] {
    auto* s = new TGridSequence;
    // How much ran, for the run's log.
    std::atexit([] {
      std::fprintf(stderr, "grid sequence: %lld steps\n%s", static_cast<long long>(Sequence().StepsRun()),
                   Sequence().StateTable().c_str());
    });
    return s;
  }();
  return *sequence;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartGridApp();
  // About a hundred steps at most: a longer input adds nothing a shorter one cannot reach.
  const std::vector<uint8_t> bytes(Data, Data + std::min<size_t>(Size, 800));
  const std::string diff = Sequence().Run(bytes);
  if (!diff.empty()) {
    std::fprintf(stderr, "%s\n", diff.c_str());
    __builtin_trap();
  }
  return 0;
}
